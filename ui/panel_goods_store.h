#pragma once

#include <QList>
#include <QWidget>

#include <memory>
#include <optional>

#include "cloud/feeds.h"
#include "goods/goods_item.h"

class QCheckBox;
class QMenu;

namespace prunko {

namespace Ui {
class CPanelGoodsStoreUI;
}

class AppServices;
class GoodsManager;
class GoodsMonitor;
class GoodsPoolModel;
class ServiceEvents;

// "采集商品": the feeds and collection groups with the monitor's buttons on
// the left, the pool as a list on the right with its menu, the detail box
// and the filter box. Its buttons and menu ask the goods manager and the
// monitor; the list follows the pool's events. UI thread only.
class CPanelGoodsStoreUI final : public QWidget {
  Q_OBJECT
 public:
  // The list's menu commands.
  enum Command { kShowDetail = 3054, kOpenItemPage = 3055, kSendFirst = 3056, kSendAgain = 3057, kDelete = 3058 };

  CPanelGoodsStoreUI(AppServices& services, ServiceEvents& events, QWidget* parent = nullptr);
  ~CPanelGoodsStoreUI() override;

  // The frame calls it once: the menu, the feeds' check boxes, the buttons.
  void InitControl();

  // A command of the list's menu on the current row.
  void RunCommand(int command);

 private:
  void ConnectControls();
  QCheckBox* AddSourceCheckBox(QWidget* box, int index, const QString& text, bool checked);
  void ShowGroups(const QList<CollectionGroup>& groups);
  void SetStatus(const QString& text);
  void ShowPoolCount();
  // The pool_key of the current row, when there is one.
  std::optional<qint64> CurrentKey() const;
  void ShowDetail(const GoodsItem& goods);
  void SaveDetail();
  void StartMonitor();
  void StopMonitor();
  void RemoveSelected();
  void UpdateConditions();
  void ShowMenu(const QPoint& at);

  std::unique_ptr<Ui::CPanelGoodsStoreUI> ui_;
  GoodsManager& goods_;
  GoodsMonitor& monitor_;
  GoodsPoolModel& model_;
  QMenu* menu_ = nullptr;
  GoodsItem detail_item_;
  bool stores_hidden_ = false;
};

}  // namespace prunko
