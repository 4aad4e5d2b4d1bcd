#pragma once

#include <QList>
#include <QWidget>

#include <memory>
#include <mutex>

#include "cloud/goods_monitor.h"
#include "goods/goods_item.h"
#include "goods/pool_listener.h"
#include "ui/goods_pool_model.h"

class QCheckBox;
class QMenu;

namespace prunko {

namespace Ui {
class CPanelGoodsStoreUI;
}

class GoodsManager;

// "采集商品": the feeds and collection groups with the monitor's buttons on
// the left, the pool as a list on the right with its menu, the detail box
// and the filter box. It is the pool's listener and the monitor's; both
// only post to it.
class CPanelGoodsStoreUI final : public QWidget, public PoolListener, public MonitorListener {
  Q_OBJECT
 public:
  // The list's menu commands.
  enum Command { kShowDetail = 3054, kOpenItemPage = 3055, kSendFirst = 3056, kSendAgain = 3057, kDelete = 3058 };

  CPanelGoodsStoreUI(GoodsManager& goods, GoodsMonitor& monitor, QWidget* parent = nullptr);
  ~CPanelGoodsStoreUI() override;

  // The frame calls it once: the menu, the feeds' check boxes, the buttons,
  // the groups-list thread.
  void InitControl();

  // A command of the list's menu on the current row.
  void RunCommand(int command);
  // WM_USER_SHOW_GOODS_SEND_STATUS: the item at `pool_index` changed its
  // send status (UI thread; the send thread waits for it).
  void RepaintSendStatus(int pool_index);
  // Rows posted by the pool and not yet shown (tests wait for none).
  void ShowPendingRows();

  GoodsPoolModel& model() { return model_; }

  // PoolListener and MonitorListener: any thread; they post.
  void OnGoodsAdded(const GoodsItem& item, bool at_front) override;
  void ShowPoolStatus(const QString& text) override;
  void ShowMonitorStatus(const QString& text) override;
  void ShowGroups(const QList<CollectionGroup>& groups) override;

 private:
  void ConnectControls();
  QCheckBox* AddSourceCheckBox(QWidget* box, int index, const QString& text, bool checked);
  void SetStatus(const QString& text);
  void ShowPoolCount();
  int CurrentRow() const;
  // The pool index of a row, by its key, under pool_lock held by the caller.
  void ShowDetail(const GoodsItem& goods);
  void SaveDetail();
  void StartMonitor();
  void StopMonitor();
  void RemoveSelected();
  void ClearPool();
  void UpdateConditions();
  void ShowMenu(const QPoint& at);

  std::unique_ptr<Ui::CPanelGoodsStoreUI> ui_;
  GoodsManager& goods_;
  GoodsMonitor& monitor_;
  GoodsPoolModel model_;
  QMenu* menu_ = nullptr;
  GoodsItem detail_item_;
  bool stores_hidden_ = false;

  std::mutex pending_mutex_;  // rows the pool posted
  QList<GoodsPoolModel::Added> pending_;
};

}  // namespace prunko
