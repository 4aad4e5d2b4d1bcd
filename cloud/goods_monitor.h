#pragma once

#include <QList>
#include <QString>

#include <array>
#include <atomic>
#include <mutex>
#include <thread>

#include "cloud/feeds.h"
#include "core/clock.h"
#include "goods/goods_manager.h"

namespace prunko {

// What the monitor tells the goods store panel; both calls are posted (the
// monitor never waits for the UI).
class MonitorListener {
 public:
  virtual ~MonitorListener() = default;
  // The panel's status line.
  virtual void ShowMonitorStatus(const QString& text) = 0;
  // The collection groups, once they are known: a check box each.
  virtual void ShowGroups(const QList<CollectionGroup>& groups) = 0;
};

// The filter box's texts as conditions: the numbers read as the C library
// does ("12abc" is 12, no digits 0), the words split at spaces.
GoodsFilter ConditionsFromTexts(bool tmall_only, const QString& min_sales, const QString& min_price,
                                const QString& filter_words);

// The goods store's collection: a thread that keeps pulling goods from the
// checked feeds (every 35 minutes) and collection groups (every minute, at
// most 7 a pass, 5 s apart) into the pool through the filter box's
// conditions, and the thread that lists the groups once. The check states
// and conditions are set from the UI thread at any time.
class GoodsMonitor {
 public:
  static constexpr qint64 kFeedPassMs = 2100000;
  static constexpr qint64 kGroupPassMs = 60000;
  static constexpr qint64 kWaitMs = 60000;
  static constexpr qint64 kGroupPauseMs = 5000;
  static constexpr qint64 kBadGroupPauseMs = 3000;
  static constexpr int kGroupsPerPass = 7;

  explicit GoodsMonitor(GoodsManager& goods);
  // Stops both threads and waits for them.
  ~GoodsMonitor();
  GoodsMonitor(const GoodsMonitor&) = delete;
  GoodsMonitor& operator=(const GoodsMonitor&) = delete;

  // Not owned; set before anything starts.
  void SetListener(MonitorListener* listener) { listener_ = listener; }

  // The feeds' check boxes (all three but the last start checked).
  void SetFeedChecked(int feed, bool checked) { feed_checked_[feed] = checked; }
  bool FeedChecked(int feed) const { return feed_checked_[feed]; }
  // A group's check box, by its place in the list.
  void SetGroupChecked(int group, bool checked);
  QList<CollectionGroup> Groups() const;
  // The filter box's conditions, taken at the start of each pass.
  void SetConditions(const GoodsFilter& conditions);

  // The start button: a monitor that has not yet seen a stop goes on.
  void Start();
  // The stop button: the thread ends at its next wait.
  void Stop() { stop_.Set(); }
  bool running() const { return running_; }
  // Waits until the monitor thread has ended (after Stop).
  void JoinMonitor();

  // The groups-list thread, once per program start.
  void StartGroupsList();
  void JoinGroupsList();

  // One pass: the conditions, the feeds and the groups when due, the
  // status. The pass times are tick counts (0: never).
  void RunPass(qint64& last_feed_pass, qint64& last_group_pass);

 private:
  void ThreadMonitor();
  void ListGroups();
  void FetchFeeds(const GoodsFilter& conditions);
  void FetchGroups();
  // Status line and log.
  template <typename... Args>
  void Report(QStringView format, const Args&... args);

  GoodsManager& goods_;
  std::atomic<MonitorListener*> listener_{nullptr};
  std::array<std::atomic<bool>, 3> feed_checked_{true, true, false};

  mutable std::mutex mutex_;  // the groups, their checks and the conditions
  QList<CollectionGroup> groups_;
  QList<bool> group_checked_;
  GoodsFilter conditions_;

  std::mutex thread_mutex_;  // starting and joining the monitor
  Event stop_{EventReset::kManual};
  std::atomic<bool> running_{false};
  std::thread monitor_;
  std::thread groups_list_;
};

}  // namespace prunko
