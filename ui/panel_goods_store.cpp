/*
 * Builds the goods-collection panel: check boxes for the feeds and collection groups that steer
 * the monitor, the monitor's start and stop buttons, a filter box, and the pool's list with its
 * context menu and detail box. The list shows the GoodsPoolModel held by the service events.
 * Commands on the list go to the goods manager by pool_key, and the rows change only when the
 * model receives the pool's events. InitControl must run before the menu is used, since it creates
 * the menu.
 */
#include "ui/panel_goods_store.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QMenu>
#include <QRegularExpressionValidator>

#include <algorithm>

#include "cloud/goods_monitor.h"
#include "core/prompt.h"
#include "goods/goods_manager.h"
#include "goods/goods_texts.h"
#include "platform/shell.h"
#include "send/app_services.h"
#include "ui/goods_pool_model.h"
#include "ui/list_columns.h"
#include "ui/service_events.h"
#include "ui_panel_goods_store.h"

namespace prunko {
namespace {

// One row of two check boxes is 32 pixels high. SizeSourceBox fixes a box at ceil(count / 2) rows,
// so 5 boxes make 3 rows, 96 pixels.
constexpr int kSourceRowHeight = 32;

// The tile boxes hold two check boxes a row.
void SizeSourceBox(QWidget* box, int count) { box->setFixedHeight((count / 2 + count % 2) * kSourceRowHeight); }

}  // namespace

// Keeps references to the goods manager, the monitor and the model, which must outlive the panel.
CPanelGoodsStoreUI::CPanelGoodsStoreUI(AppServices& services, ServiceEvents& events, QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::CPanelGoodsStoreUI>()),
      goods_(services.goods()),
      monitor_(services.monitor()),
      model_(events.goods_model()) {
  ui_->setupUi(this);
  ui_->list_goods->setModel(&model_);
  SetUpListView(*ui_->list_goods, GoodsPoolModel::kColumns);
  // Only digits, or nothing, can be typed into the sales and minimum-price fields; one validator
  // parented to the panel serves both.
  const auto digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this);
  ui_->edit_condition_sales->setValidator(digits);
  ui_->edit_condition_min_price->setValidator(digits);
  // The floating boxes lie over the list.
  ui_->box_goods_condition->raise();
  ui_->box_source_goods_detail->raise();
  ConnectControls();
  // Status texts and the collection groups come through the service events, at any time after
  // construction.
  connect(&events, &ServiceEvents::GoodsStoreStatusShown, this, &CPanelGoodsStoreUI::SetStatus);
  connect(&events, &ServiceEvents::GroupsListed, this, &CPanelGoodsStoreUI::ShowGroups);
}

CPanelGoodsStoreUI::~CPanelGoodsStoreUI() = default;

void CPanelGoodsStoreUI::InitControl() {
  // Each action's data holds its Command value, which ShowMenu passes back to RunCommand.
  menu_ = new QMenu(this);
  const std::pair<int, const char16_t*> commands[] = {{kShowDetail, u"查看详情"},
                                                      {kOpenItemPage, u"打开商品页"},
                                                      {kSendFirst, u"优先发送"},
                                                      {kSendAgain, u"再次发送"},
                                                      {kDelete, u"删除"}};
  for (const auto& [command, name] : commands) {
    menu_->addAction(QString::fromUtf16(name))->setData(command);
  }
  // Feed i gets the check box at grid position i. Its first state is read from the monitor, and
  // each toggle writes back under the same index.
  for (int i = 0; i < static_cast<int>(std::size(kFeedSources)); ++i) {
    QCheckBox* box = AddSourceCheckBox(ui_->box_cloud_stores, i, QString::fromUtf16(kFeedSources[i].display_name),
                                       monitor_.FeedChecked(i));
    connect(box, &QCheckBox::toggled, this, [this, i](bool checked) { monitor_.SetFeedChecked(i, checked); });
  }
  SizeSourceBox(ui_->box_cloud_stores, static_cast<int>(std::size(kFeedSources)));
  // Monitoring starts off, so only the start button is enabled; StartMonitor and StopMonitor swap
  // the two buttons afterwards.
  ui_->btn_start_monitor_stores->setEnabled(true);
  ui_->btn_stop_monitor_stores->setEnabled(false);
  // The detail and filter boxes open only on request.
  ui_->box_source_goods_detail->hide();
  ui_->box_goods_condition->hide();
}

// Places the check box in the box's grid, two per row: index 5 goes to row 2, column 1. The box's
// layout must be a QGridLayout, because it is cast without a check.
QCheckBox* CPanelGoodsStoreUI::AddSourceCheckBox(QWidget* box, int index, const QString& text, bool checked) {
  auto* check = new QCheckBox(text, box);
  check->setFixedSize(165, 17);
  check->setChecked(checked);
  static_cast<QGridLayout*>(box->layout())->addWidget(check, index / 2, index % 2);
  return check;
}

void CPanelGoodsStoreUI::ShowGroups(const QList<CollectionGroup>& groups) {
  // Each group's check box reports to the monitor by the group's position in the list.
  for (int i = 0; i < groups.size(); ++i) {
    QCheckBox* box = AddSourceCheckBox(ui_->box_cloud_gather_group, i, groups[i].name, false);
    connect(box, &QCheckBox::toggled, this, [this, i](bool checked) { monitor_.SetGroupChecked(i, checked); });
  }
  SizeSourceBox(ui_->box_cloud_gather_group, static_cast<int>(groups.size()));
}

void CPanelGoodsStoreUI::ConnectControls() {
  connect(ui_->btn_start_monitor_stores, &QPushButton::clicked, this, &CPanelGoodsStoreUI::StartMonitor);
  connect(ui_->btn_stop_monitor_stores, &QPushButton::clicked, this, &CPanelGoodsStoreUI::StopMonitor);
  connect(ui_->btn_save_source_goods, &QPushButton::clicked, this, [this] {
    // Saves the pool on demand and reports the outcome; the reason for a failure is left to the
    // log.
    if (goods_.SavePool()) {
      CurrentPrompt().Show(
          {QStringLiteral("保存已选商品完成！"), QStringLiteral("保存"), PromptIcon::kInformation, true});
    } else {
      CurrentPrompt().Show(
          {QStringLiteral("保存已选商品失败，原因请看运行日志"), QStringLiteral("保存"), PromptIcon::kWarning, true});
    }
  });
  connect(ui_->btn_batcch_remove_source_goods, &QPushButton::clicked, this, &CPanelGoodsStoreUI::RemoveSelected);
  // Clears the whole pool without asking; the list empties when the model hears of the clear.
  connect(ui_->btn_clear_source_goods, &QPushButton::clicked, this, [this] { goods_.ClearPool(); });
  connect(ui_->btn_close_source_goods_detail_box, &QPushButton::clicked, ui_->box_source_goods_detail, &QWidget::hide);
  connect(ui_->btn_show_goods_condition, &QPushButton::clicked, this, [this] {
    ui_->box_goods_condition->show();
    ui_->box_goods_condition->raise();
  });
  connect(ui_->btn_close_goods_condition_box, &QPushButton::clicked, ui_->box_goods_condition, &QWidget::hide);
  connect(ui_->btn_switch_list_goods_pool, &QPushButton::clicked, this, [this] {
    // stores_hidden_ starts false, so the first click hides the feeds' side and later clicks
    // alternate.
    ui_->control_stores_container->setVisible(stores_hidden_);
    stores_hidden_ = !stores_hidden_;
  });
  connect(ui_->btn_save_goods_detail, &QPushButton::clicked, this, &CPanelGoodsStoreUI::SaveDetail);
  connect(ui_->list_goods, &QWidget::customContextMenuRequested, this, &CPanelGoodsStoreUI::ShowMenu);
  // A double click acts on the current row in the same way as the menu's detail command.
  connect(ui_->list_goods, &QAbstractItemView::doubleClicked, this, [this] { RunCommand(kShowDetail); });
  // A change to any of the four filter controls sends all four to the monitor again.
  connect(ui_->checkbox_condition_tmall, &QCheckBox::toggled, this, &CPanelGoodsStoreUI::UpdateConditions);
  for (QLineEdit* edit : {ui_->edit_condition_sales, ui_->edit_condition_min_price, ui_->edit_condition_filt_words}) {
    connect(edit, &QLineEdit::textChanged, this, &CPanelGoodsStoreUI::UpdateConditions);
  }
  // The list follows the pool: its count, and a row that goes in at the top
  // (added there, or sent first) clears the selection.
  connect(&model_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first) {
    if (first == 0) ui_->list_goods->clearSelection();
    ShowPoolCount();
  });
  // A move to index 0 comes from sending an entry first; the selection is dropped for the same
  // reason.
  connect(&model_, &QAbstractItemModel::rowsMoved, this,
          [this](const QModelIndex&, int, int, const QModelIndex&, int to) {
            if (to == 0) ui_->list_goods->clearSelection();
          });
  // Removal and reset only need the count refreshed.
  connect(&model_, &QAbstractItemModel::rowsRemoved, this, &CPanelGoodsStoreUI::ShowPoolCount);
  connect(&model_, &QAbstractItemModel::modelReset, this, &CPanelGoodsStoreUI::ShowPoolCount);
}

void CPanelGoodsStoreUI::UpdateConditions() {
  // Passes the raw texts; ConditionsFromTexts turns them into conditions.
  monitor_.SetConditions(ConditionsFromTexts(ui_->checkbox_condition_tmall->isChecked(),
                                             ui_->edit_condition_sales->text(), ui_->edit_condition_min_price->text(),
                                             ui_->edit_condition_filt_words->text()));
}

void CPanelGoodsStoreUI::StartMonitor() {
  // The buttons switch whatever Start does, since it returns nothing here.
  monitor_.Start();
  ui_->btn_start_monitor_stores->setEnabled(false);
  ui_->btn_stop_monitor_stores->setEnabled(true);
  SetStatus(QStringLiteral("开启启动监控同步云端产品库..."));
}

void CPanelGoodsStoreUI::StopMonitor() {
  monitor_.Stop();
  ui_->btn_start_monitor_stores->setEnabled(true);
  ui_->btn_stop_monitor_stores->setEnabled(false);
  SetStatus(QStringLiteral("已停止同步"));
}

void CPanelGoodsStoreUI::SetStatus(const QString& text) { ui_->label_monitor_status->setText(text); }

void CPanelGoodsStoreUI::ShowPoolCount() {
  ui_->label_source_goods_tips->setText(PoolCountText(model_.rowCount()));
}

// --- The list.

std::optional<qint64> CPanelGoodsStoreUI::CurrentKey() const {
  // The row is -1 when nothing is current. The upper bound also covers a row removed since it
  // became current.
  const int row = ui_->list_goods->currentIndex().row();
  if (row < 0 || row >= model_.rowCount()) return std::nullopt;
  return model_.KeyAt(row);
}

void CPanelGoodsStoreUI::ShowMenu(const QPoint& at) {
  // The row under the pointer becomes the current one first.
  const QModelIndex index = ui_->list_goods->indexAt(at);
  if (!index.isValid()) return;
  ui_->list_goods->setCurrentIndex(index);
  window()->activateWindow();
  // exec blocks until the menu closes and returns null when it is dismissed without a choice.
  if (const QAction* chosen = menu_->exec(ui_->list_goods->viewport()->mapToGlobal(at))) {
    RunCommand(chosen->data().toInt());
  }
}

void CPanelGoodsStoreUI::RunCommand(int command) {
  // Every command works on the current row's pool_key; with no current row nothing happens.
  const std::optional<qint64> key = CurrentKey();
  if (!key) return;
  switch (command) {
    case kShowDetail:
      // The detail and page commands read the item from the manager; if the key has left the pool
      // since then, nothing opens.
      if (const std::optional<GoodsItem> item = goods_.ItemByKey(*key)) ShowDetail(*item);
      break;
    case kOpenItemPage:
      if (const std::optional<GoodsItem> item = goods_.ItemByKey(*key)) OpenWithDefaultHandler(item->item_url);
      break;
    case kSendFirst:
      // These commands change the pool through the manager, and the list follows once the model
      // receives the pool's events.
      goods_.MoveToFront(*key);
      break;
    case kSendAgain:
      goods_.QueueAgain(*key);
      break;
    case kDelete:
      goods_.RemoveGoods({*key});
      break;
    default:
      break;
  }
}

void CPanelGoodsStoreUI::RemoveSelected() {
  // Keys are collected before anything is removed, so row numbers can't shift under the loop.
  QList<qint64> keys;
  for (const QModelIndex& index : ui_->list_goods->selectionModel()->selectedRows())
    keys.append(model_.KeyAt(index.row()));
  // The selection is cleared only when at least one entry was removed.
  if (goods_.RemoveSelection(keys) > 0) ui_->list_goods->clearSelection();
}

// --- The detail box.

void CPanelGoodsStoreUI::ShowDetail(const GoodsItem& goods) {
  // The stored item keeps the pool_key that SaveDetail writes to, even if its row moves while the
  // box is open.
  detail_item_ = goods;
  // An item without a local picture shows the blank image from the resources.
  const QString picture =
      goods.local_pic_path.isEmpty() ? QStringLiteral(":/skin/Other/img_blank.png") : goods.local_pic_path;
  ui_->control_goods_detail_pic->setPixmap(QPixmap(picture));
  ui_->edit_goods_detail_title->setText(goods.title);
  ui_->edit_goods_detail_intro->setPlainText(goods.desc);
  // DetailTexts computes the shop, price, coupon and status texts.
  const GoodsDetailTexts texts = DetailTexts(goods);
  ui_->label_goods_detail_shop->setText(texts.shop);
  ui_->label_goods_detail_price->setText(texts.price);
  ui_->label_goods_detail_coupon->setText(texts.coupon);
  ui_->label_goods_detail_send_status->setText(texts.send_status);
  ui_->box_source_goods_detail->show();
  ui_->box_source_goods_detail->raise();
}

void CPanelGoodsStoreUI::SaveDetail() {
  // Only the title and description are written back, under the shown item's key; what happens if
  // that item has left the pool is up to EditTexts.
  goods_.EditTexts(detail_item_.pool_key, ui_->edit_goods_detail_title->text(),
                   ui_->edit_goods_detail_intro->toPlainText());
  ui_->box_source_goods_detail->hide();
}

}  // namespace prunko
