#include "ui/panel_goods_store.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QMenu>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <optional>

#include "core/log_file.h"
#include "core/log_sink.h"
#include "core/prompt.h"
#include "goods/goods_manager.h"
#include "goods/goods_texts.h"
#include "platform/shell.h"
#include "ui/on_ui_thread.h"
#include "ui_panel_goods_store.h"

namespace prunko {
namespace {

constexpr int kSourceRowHeight = 32;

// The tile boxes hold two check boxes a row.
void SizeSourceBox(QWidget* box, int count) { box->setFixedHeight((count / 2 + count % 2) * kSourceRowHeight); }

}  // namespace

CPanelGoodsStoreUI::CPanelGoodsStoreUI(GoodsManager& goods, GoodsMonitor& monitor, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::CPanelGoodsStoreUI>()), goods_(goods), monitor_(monitor) {
  ui_->setupUi(this);
  QTableView* list = ui_->list_goods;
  list->setModel(&model_);
  list->verticalHeader()->hide();
  list->verticalHeader()->setDefaultSectionSize(24);
  list->setWordWrap(false);
  QHeaderView* header = list->horizontalHeader();
  const int widths[kGoodsColumns] = {50, 40, 0, 50, 60, 60, 110};
  for (int column = 0; column < kGoodsColumns; ++column) {
    if (widths[column]) list->setColumnWidth(column, widths[column]);
  }
  header->setSectionResizeMode(2, QHeaderView::Stretch);
  const auto digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this);
  ui_->edit_condition_sales->setValidator(digits);
  ui_->edit_condition_min_price->setValidator(digits);
  // The floating boxes lie over the list.
  ui_->box_goods_condition->raise();
  ui_->box_source_goods_detail->raise();
  ConnectControls();
}

CPanelGoodsStoreUI::~CPanelGoodsStoreUI() = default;

void CPanelGoodsStoreUI::InitControl() {
  menu_ = new QMenu(this);
  const std::pair<int, const char16_t*> commands[] = {{kShowDetail, u"查看详情"},
                                                      {kOpenItemPage, u"打开商品页"},
                                                      {kSendFirst, u"优先发送"},
                                                      {kSendAgain, u"再次发送"},
                                                      {kDelete, u"删除"}};
  for (const auto& [command, name] : commands) {
    menu_->addAction(QString::fromUtf16(name))->setData(command);
  }
  for (int i = 0; i < static_cast<int>(std::size(kFeedSources)); ++i) {
    QCheckBox* box = AddSourceCheckBox(ui_->box_cloud_stores, i, QString::fromUtf16(kFeedSources[i].display_name),
                                       monitor_.FeedChecked(i));
    connect(box, &QCheckBox::toggled, this, [this, i](bool checked) { monitor_.SetFeedChecked(i, checked); });
  }
  SizeSourceBox(ui_->box_cloud_stores, static_cast<int>(std::size(kFeedSources)));
  ui_->btn_start_monitor_stores->setEnabled(true);
  ui_->btn_stop_monitor_stores->setEnabled(false);
  ui_->box_source_goods_detail->hide();
  ui_->box_goods_condition->hide();
  monitor_.StartGroupsList();
}

QCheckBox* CPanelGoodsStoreUI::AddSourceCheckBox(QWidget* box, int index, const QString& text, bool checked) {
  auto* check = new QCheckBox(text, box);
  check->setFixedSize(165, 17);
  check->setChecked(checked);
  static_cast<QGridLayout*>(box->layout())->addWidget(check, index / 2, index % 2);
  return check;
}

void CPanelGoodsStoreUI::ConnectControls() {
  connect(ui_->btn_start_monitor_stores, &QPushButton::clicked, this, &CPanelGoodsStoreUI::StartMonitor);
  connect(ui_->btn_stop_monitor_stores, &QPushButton::clicked, this, &CPanelGoodsStoreUI::StopMonitor);
  connect(ui_->btn_save_source_goods, &QPushButton::clicked, this, [this] {
    goods_.SavePool();
    CurrentPrompt().Show({QStringLiteral("保存已选商品完成！"), QStringLiteral("保存"), PromptIcon::kInformation, true});
  });
  connect(ui_->btn_batcch_remove_source_goods, &QPushButton::clicked, this, &CPanelGoodsStoreUI::RemoveSelected);
  connect(ui_->btn_clear_source_goods, &QPushButton::clicked, this, &CPanelGoodsStoreUI::ClearPool);
  connect(ui_->btn_close_source_goods_detail_box, &QPushButton::clicked, ui_->box_source_goods_detail, &QWidget::hide);
  connect(ui_->btn_show_goods_condition, &QPushButton::clicked, this, [this] {
    ui_->box_goods_condition->show();
    ui_->box_goods_condition->raise();
  });
  connect(ui_->btn_close_goods_condition_box, &QPushButton::clicked, ui_->box_goods_condition, &QWidget::hide);
  connect(ui_->btn_switch_list_goods_pool, &QPushButton::clicked, this, [this] {
    ui_->control_stores_container->setVisible(stores_hidden_);
    stores_hidden_ = !stores_hidden_;
  });
  connect(ui_->btn_save_goods_detail, &QPushButton::clicked, this, &CPanelGoodsStoreUI::SaveDetail);
  connect(ui_->list_goods, &QWidget::customContextMenuRequested, this, &CPanelGoodsStoreUI::ShowMenu);
  connect(ui_->list_goods, &QAbstractItemView::doubleClicked, this, [this] { RunCommand(kShowDetail); });
  connect(ui_->checkbox_condition_tmall, &QCheckBox::toggled, this, &CPanelGoodsStoreUI::UpdateConditions);
  for (QLineEdit* edit : {ui_->edit_condition_sales, ui_->edit_condition_min_price, ui_->edit_condition_filt_words}) {
    connect(edit, &QLineEdit::textChanged, this, &CPanelGoodsStoreUI::UpdateConditions);
  }
}

void CPanelGoodsStoreUI::UpdateConditions() {
  monitor_.SetConditions(ConditionsFromTexts(ui_->checkbox_condition_tmall->isChecked(),
                                             ui_->edit_condition_sales->text(), ui_->edit_condition_min_price->text(),
                                             ui_->edit_condition_filt_words->text()));
}

void CPanelGoodsStoreUI::StartMonitor() {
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

// --- The pool's and the monitor's posts.

void CPanelGoodsStoreUI::OnGoodsAdded(const GoodsItem& item, bool at_front) {
  bool first = false;
  {
    std::lock_guard lock(pending_mutex_);
    first = pending_.isEmpty();
    pending_.append({item, at_front});
  }
  // One drain shows a whole batch of a feed.
  if (first) RunOnUiThread(this, Delivery::kPost, [this] { ShowPendingRows(); });
}

void CPanelGoodsStoreUI::ShowPendingRows() {
  QList<GoodsPoolModel::Added> added;
  {
    std::lock_guard lock(pending_mutex_);
    added.swap(pending_);
  }
  if (added.isEmpty()) return;
  if (std::any_of(added.begin(), added.end(), [](const auto& a) { return a.at_front; })) {
    ui_->list_goods->clearSelection();
  }
  model_.Add(added);
  ShowPoolCount();
}

void CPanelGoodsStoreUI::ShowPoolStatus(const QString& text) {
  RunOnUiThread(this, Delivery::kPost, [this, text] { SetStatus(text); });
}

void CPanelGoodsStoreUI::ShowMonitorStatus(const QString& text) { ShowPoolStatus(text); }

void CPanelGoodsStoreUI::ShowGroups(const QList<CollectionGroup>& groups) {
  RunOnUiThread(this, Delivery::kPost, [this, groups] {
    for (int i = 0; i < groups.size(); ++i) {
      QCheckBox* box = AddSourceCheckBox(ui_->box_cloud_gather_group, i, groups[i].name, false);
      connect(box, &QCheckBox::toggled, this, [this, i](bool checked) { monitor_.SetGroupChecked(i, checked); });
    }
    SizeSourceBox(ui_->box_cloud_gather_group, static_cast<int>(groups.size()));
  });
}

// --- The list.

int CPanelGoodsStoreUI::CurrentRow() const {
  const int row = ui_->list_goods->currentIndex().row();
  return row >= 0 && row < model_.rowCount() ? row : -1;
}

void CPanelGoodsStoreUI::ShowMenu(const QPoint& at) {
  // The row under the pointer becomes the current one first.
  const QModelIndex index = ui_->list_goods->indexAt(at);
  if (!index.isValid()) return;
  ui_->list_goods->setCurrentIndex(index);
  window()->activateWindow();
  if (const QAction* chosen = menu_->exec(ui_->list_goods->viewport()->mapToGlobal(at))) {
    RunCommand(chosen->data().toInt());
  }
}

void CPanelGoodsStoreUI::RunCommand(int command) {
  ShowPendingRows();
  const int row = CurrentRow();
  if (row < 0) return;
  const qint64 key = model_.KeyAt(row);
  // The pool's entry of the row, changed by `edit` under pool_lock.
  const auto with_item = [&](const std::function<void(GoodsPool&, qsizetype)>& edit) -> std::optional<GoodsItem> {
    return goods_.WithPool([&](GoodsPool& pool) -> std::optional<GoodsItem> {
      const qsizetype i = pool.IndexOfKey(key);
      if (i < 0) return std::nullopt;
      const GoodsItem before = pool.at(i);
      if (!edit) return before;
      edit(pool, i);
      const qsizetype after = pool.IndexOfKey(key);
      return after >= 0 ? pool.at(after) : before;
    });
  };
  switch (command) {
    case kShowDetail:
      if (const auto item = with_item(nullptr)) ShowDetail(*item);
      break;
    case kOpenItemPage:
      if (const auto item = with_item(nullptr)) OpenWithDefaultHandler(item->item_url);
      break;
    case kSendFirst:
      if (const auto item = with_item([](GoodsPool& pool, qsizetype i) {
            GoodsItem moved = pool.at(i);
            pool.RemoveAt(i);
            pool.Insert(std::move(moved), true);
          })) {
        model_.RemoveRow(row);
        ui_->list_goods->clearSelection();
        model_.Add({{*item, true}});
        ShowPoolCount();
      }
      break;
    case kSendAgain:
      if (const auto item = with_item([](GoodsPool& pool, qsizetype i) {
            pool.SetSendStatus(i, GoodsItem::kQueuedAgain, QStringLiteral("等待再次发送"));
          })) {
        model_.Refill(row, *item);
      }
      break;
    case kDelete:
      if (with_item([](GoodsPool& pool, qsizetype i) { pool.RemoveAt(i); })) {
        model_.RemoveRow(row);
        ShowPoolCount();
      }
      break;
    default:
      break;
  }
}

void CPanelGoodsStoreUI::RemoveSelected() {
  ShowPendingRows();
  QList<int> rows;
  for (const QModelIndex& index : ui_->list_goods->selectionModel()->selectedRows()) rows.append(index.row());
  if (rows.size() <= 1) {
    CurrentPrompt().Show(
        {QStringLiteral("按住CTRL键可以在列表中批量选中商品哦！"), QStringLiteral("多选提示"), PromptIcon::kInformation, true});
    return;
  }
  std::sort(rows.begin(), rows.end(), std::greater<>());
  QList<qint64> keys;
  for (int row : rows) keys.append(model_.KeyAt(row));
  goods_.WithPool([&](GoodsPool& pool) {
    for (qint64 key : keys) {
      const qsizetype i = pool.IndexOfKey(key);
      if (i >= 0) pool.RemoveAt(i);
    }
  });
  for (int row : rows) model_.RemoveRow(row);
  ui_->list_goods->clearSelection();
  ShowPoolCount();
}

void CPanelGoodsStoreUI::ClearPool() {
  const int answer = CurrentPrompt().Show({QStringLiteral("确认清空所有已选商品吗？"), QStringLiteral("清空"),
                                           PromptIcon::kQuestion, true, PromptButtons::kYesNo});
  if (answer != kPromptYes) return;
  ShowPendingRows();
  goods_.WithPool([](GoodsPool& pool) { pool.Clear(); });
  model_.Clear();
  ShowPoolCount();
}

void CPanelGoodsStoreUI::RepaintSendStatus(int pool_index) {
  try {
    ShowPendingRows();
    if (pool_index < 0 || pool_index >= model_.rowCount()) return;
    const std::optional<GoodsItem> item = goods_.WithPool([&](GoodsPool& pool) -> std::optional<GoodsItem> {
      if (pool_index >= pool.size()) return std::nullopt;
      return pool.at(pool_index);
    });
    if (item) model_.MarkStatus(model_.RowOfKey(item->pool_key), *item);
  } catch (...) {
    const QString what = QStringLiteral("CPanelGoodsStoreUI::HandleCustomMessage::WM_USER_SHOW_GOODS_SEND_STATUS发生一个异常");
    WriteError(what);
    LogPrint(u"【×】%s", what);
  }
}

// --- The detail box.

void CPanelGoodsStoreUI::ShowDetail(const GoodsItem& goods) {
  detail_item_ = goods;
  const QString picture =
      goods.local_pic_path.isEmpty() ? QStringLiteral(":/skin/Other/img_blank.png") : goods.local_pic_path;
  ui_->control_goods_detail_pic->setPixmap(QPixmap(picture));
  ui_->edit_goods_detail_title->setText(goods.title);
  ui_->edit_goods_detail_intro->setPlainText(goods.desc);
  const GoodsDetailTexts texts = DetailTexts(goods);
  ui_->label_goods_detail_shop->setText(texts.shop);
  ui_->label_goods_detail_price->setText(texts.price);
  ui_->label_goods_detail_coupon->setText(texts.coupon);
  ui_->label_goods_detail_send_status->setText(texts.send_status);
  ui_->box_source_goods_detail->show();
  ui_->box_source_goods_detail->raise();
}

void CPanelGoodsStoreUI::SaveDetail() {
  detail_item_.title = ui_->edit_goods_detail_title->text();
  detail_item_.desc = ui_->edit_goods_detail_intro->toPlainText();
  if (goods_.UpdateByKey(detail_item_) != -1) model_.Refill(model_.RowOfKey(detail_item_.pool_key), detail_item_);
  ui_->box_source_goods_detail->hide();
}

}  // namespace prunko
