/*
 * Polls the simulated demo world once a second while visible and shows what each chat received.
 * Refresh takes only the messages delivered after the count already taken and files them per chat.
 * It appends them to the list when that chat is shown and rewrites every chat row with its count.
 * Selecting a row rebuilds the message list from the stored messages.
 */
#include "ui/demo_chats_wnd.h"

#include <QIcon>
#include <QImageReader>
#include <QPixmap>

#include "chat/chat_target.h"
#include "ui_demo_chats_wnd.h"

namespace prunko {

namespace {

constexpr int kThumbnail = 96;

// A picture scaled down as it is read, or the blank image.
QIcon Thumbnail(const QString& path) {
  QImageReader reader(path);
  QSize size = reader.size();
  // The image is read already scaled to fit 96 x 96 with its aspect kept, so a 400 x 200 picture
  // reads as 96 x 48. An unreadable file falls back to the blank skin image.
  if (size.isValid()) {
    size.scale(kThumbnail, kThumbnail, Qt::KeepAspectRatio);
    reader.setScaledSize(size);
  }
  const QImage image = reader.read();
  return QIcon(image.isNull() ? QPixmap(QStringLiteral(":/skin/Other/img_blank.png")) : QPixmap::fromImage(image));
}

}  // namespace

CDemoChatsWnd::CDemoChatsWnd(const SimDemoWorld& world, QWidget* parent)
    : QWidget(parent, Qt::Window), ui_(std::make_unique<Ui::CDemoChatsWnd>()), world_(world) {
  ui_->setupUi(this);
  // The rows are fixed here in the map's iteration order, and Refresh and SelectChat index them by
  // row.
  for (const auto& [chat, demo_chat] : world_.chats()) {
    rows_.push_back(chat);
    ui_->list_demo_chats->addItem(ChatRowText(chat));
  }
  connect(ui_->list_demo_chats, &QListWidget::currentRowChanged, this, &CDemoChatsWnd::SelectChat);
  connect(&refresh_, &QTimer::timeout, this, &CDemoChatsWnd::Refresh);
  refresh_.setInterval(kRefreshMs);
}

CDemoChatsWnd::~CDemoChatsWnd() = default;

QString CDemoChatsWnd::ChatRowText(WindowHandle chat) const {
  const SimDemoChat& demo_chat = world_.chats().at(chat);
  const auto received = received_.find(chat);
  return QStringLiteral("%1  %2（%3条）")
      .arg(ChatKindName(demo_chat.kind), QString::fromStdWString(demo_chat.name))
      .arg(received == received_.end() ? 0 : received->second.size());
}

void CDemoChatsWnd::Refresh() {
  // Delivered is asked from the count already taken. taken_ advances by everything returned,
  // including messages for unknown chats, which are skipped.
  const std::vector<SimMessage> arrived = world_.Delivered(taken_);
  taken_ += arrived.size();
  for (const SimMessage& message : arrived) {
    if (!world_.chats().contains(message.chat)) continue;
    received_[message.chat].push_back(message);
    if (message.chat == shown_chat_) AddMessageRow(message);
  }
  for (size_t row = 0; row < rows_.size(); ++row) {
    ui_->list_demo_chats->item(static_cast<int>(row))->setText(ChatRowText(rows_[row]));
  }
}

void CDemoChatsWnd::SelectChat(int row) {
  ui_->list_demo_messages->clear();
  // A row outside the list, such as -1 when the selection is cleared, shows no chat.
  shown_chat_ = row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[row] : 0;
  if (!shown_chat_) return;
  ui_->label_demo_chat_title->setText(QString::fromStdWString(world_.chats().at(shown_chat_).name));
  for (const SimMessage& message : received_[shown_chat_]) AddMessageRow(message);
}

void CDemoChatsWnd::AddMessageRow(const SimMessage& message) {
  // The clients' line ends (CR, or CR LF) as lines of the list.
  QString text = message.text.trimmed();
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  // A message without text shows a picture placeholder; only its first picture gets a thumbnail.
  auto* row = new QListWidgetItem(text.isEmpty() ? QStringLiteral("[图片]") : text);
  if (!message.pictures.isEmpty()) row->setIcon(Thumbnail(message.pictures.front()));
  ui_->list_demo_messages->addItem(row);
  ui_->list_demo_messages->scrollToBottom();
}

void CDemoChatsWnd::showEvent(QShowEvent* event) {
  // Refreshing before the timer starts shows the current counts at once, and the first row is
  // chosen if none is.
  Refresh();
  if (ui_->list_demo_chats->currentRow() < 0 && !rows_.empty()) ui_->list_demo_chats->setCurrentRow(0);
  refresh_.start();
  QWidget::showEvent(event);
}

void CDemoChatsWnd::hideEvent(QHideEvent* event) {
  // The timer stops while hidden; later deliveries are taken in by the next Refresh.
  refresh_.stop();
  QWidget::hideEvent(event);
}

}  // namespace prunko
