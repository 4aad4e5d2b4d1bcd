/*
 * Shows chat tiles in a two-column grid and turns mouse activity over them into hover highlighting
 * and right-click selection. Each tile is a QFrame built from the ChatItem form, and its children
 * ignore the mouse so the tile itself receives the events. The widget filters events from itself
 * and every tile, maps their positions into its own coordinates and hit-tests tile geometry. The
 * order of the tile list is the grid order.
 */
#include "ui/chat_list_ui.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>

#include "core/log_sink.h"
#include "ui_chat_item.h"

namespace prunko {
namespace {

constexpr int kColumns = 2;
// The skin colours a tile by its "hot" property.
void SetHot(QWidget* tile, bool hot) {
  // An unchanged value skips the restyle. Unpolish followed by polish makes the style sheet look
  // at the property again.
  if (tile->property("hot").toBool() == hot) return;
  tile->setProperty("hot", hot);
  tile->style()->unpolish(tile);
  tile->style()->polish(tile);
}

}  // namespace

CChatListUI::CChatListUI(QWidget* parent) : QWidget(parent), grid_(new QGridLayout(this)) {
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setSpacing(4);
  grid_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  setMouseTracking(true);
  installEventFilter(this);
}

void CChatListUI::ClearChatItems() {
  qDeleteAll(tiles_);
  tiles_.clear();
  selected_ = -1;
}

void CChatListUI::AddChatItem(ChatKind kind, const QString& name, const QString& pid_line) {
  // The first tile logs a different message; the flag changes nothing else.
  LogPrint(loaded_template_ ? u"直接创建聊天列表Item" : u"先加载聊天列表XML模板，再创建聊天列表");
  loaded_template_ = true;
  auto* tile = new QFrame(this);
  Ui::ChatItem item;
  item.setupUi(tile);
  LogPrint(u"将%s“%s”显示在列表上", ChatKindName(kind), name);
  item.btn_chat_client->setText(ChatKindName(kind));
  item.btn_chat_client->setProperty("client",
                                    kind == ChatKind::kWeChat ? QStringLiteral("wechat") : QStringLiteral("qq"));
  item.label_tile_name->setText(name.left(kNameChars));
  item.label_tile_pid->setText(pid_line);
  tile->setProperty("hot", false);
  tile->setMouseTracking(true);
  tile->installEventFilter(this);
  // The children ignore the mouse, so presses and moves land on the tile, which the event filter
  // watches.
  for (QWidget* child : tile->findChildren<QWidget*>()) {
    child->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  tiles_.append(tile);
  // Row and column come from the new tile's index: the fifth tile (index 4) goes to row 2, column
  // 0.
  grid_->addWidget(tile, static_cast<int>(tiles_.size() - 1) / kColumns,
                   static_cast<int>(tiles_.size() - 1) % kColumns);
}

void CChatListUI::RemoveChatItem(int index) {
  if (index < 0 || index >= tiles_.size()) return;
  // The selection is reset because every index after the removed tile shifts down.
  delete tiles_.takeAt(index);
  selected_ = -1;
  Relayout();
}

void CChatListUI::Relayout() {
  // Every tile leaves the grid and is re-added, so positions follow the list again. Removing index
  // 1 of three tiles puts the former third tile at row 0, column 1.
  for (QFrame* tile : tiles_) grid_->removeWidget(tile);
  for (int i = 0; i < tiles_.size(); ++i) grid_->addWidget(tiles_[i], i / kColumns, i % kColumns);
}

int CChatListUI::TileAt(const QPoint& pos) const {
  for (int i = 0; i < tiles_.size(); ++i) {
    if (tiles_[i]->geometry().contains(pos)) return i;
  }
  return -1;
}

void CChatListUI::Highlight(int hot) {
  // A tile is hot while hovered or while it is the selection; -1 hovers nothing and leaves only
  // the selection lit.
  for (int i = 0; i < tiles_.size(); ++i) SetHot(tiles_[i], i == hot || i == selected_);
}

void CChatListUI::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::RightButton || !isEnabled()) {
    QWidget::mousePressEvent(event);
    return;
  }
  // A right click between tiles gives -1, which clears the selection and emits no menu request.
  selected_ = TileAt(event->position().toPoint());
  Highlight(selected_);
  if (selected_ >= 0) emit MenuRequested(event->globalPosition().toPoint());
}

bool CChatListUI::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget) return false;
  if (event->type() == QEvent::MouseMove) {
    // Positions reported by a tile are mapped into this widget's coordinates, the space that tile
    // geometry uses.
    const QPoint pos = widget->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint());
    Highlight(TileAt(pos));
  } else if (event->type() == QEvent::Leave && watched == this) {
    Highlight(-1);
  } else if (event->type() == QEvent::MouseButtonPress && watched != this) {
    auto* press = static_cast<QMouseEvent*>(event);
    // A press on a tile is re-sent as this widget's own press at the mapped position, then
    // consumed so the tile does not handle it as well.
    QMouseEvent mapped(press->type(), widget->mapTo(this, press->position().toPoint()), press->globalPosition(),
                       press->button(), press->buttons(), press->modifiers());
    mousePressEvent(&mapped);
    return true;
  }
  return false;
}

}  // namespace prunko
