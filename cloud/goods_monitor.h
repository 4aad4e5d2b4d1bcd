#pragma once

#include <QList>
#include <QString>

#include <array>
#include <atomic>
#include <mutex>

#include "cloud/feeds.h"
#include "core/background_task.h"
#include "core/worker_loop.h"
#include "goods/goods_manager.h"

namespace prunko {

// What the monitor tells the goods store panel, from its threads; both
// calls are posted (the monitor never waits for the UI).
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
// conditions, and the thread that lists the groups once.
//
// Threads: everything may be called from any thread and none of it waits
// for the monitor's threads (the UI thread sets the check states and the
// conditions at any time); the listener hears from those threads.
class GoodsMonitor {
 public:
  static constexpr qint64 kFeedPassMs = 2100000;
  static constexpr qint64 kGroupPassMs = 60000;
  static constexpr qint64 kWaitMs = 60000;
  static constexpr qint64 kGroupPauseMs = 5000;
  static constexpr qint64 kBadGroupPauseMs = 3000;
  static constexpr int kGroupsPerPass = 7;

  explicit GoodsMonitor(GoodsManager& goods);
  // Stops both threads and joins them: see WorkerLoop::Join.
  ~GoodsMonitor() = default;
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
  void Start() { loop_.Start(); }
  // The stop button: the thread ends at its next wait, and the pauses of a
  // pass in progress end at once.
  void Stop() { loop_.Stop(); }
  bool running() const { return loop_.running(); }
  // The monitor thread has ended, or never started.
  bool Finished() const { return loop_.Finished(); }

  // The groups-list thread, once per program start.
  void StartGroupsList();
  bool GroupsListFinished() const { return groups_list_.Finished(); }

  // One pass: the conditions, the feeds and the groups when due, the
  // status. The pass times are tick counts (0: never).
  void RunPass(qint64& last_feed_pass, qint64& last_group_pass);

 private:
  void ListGroups();
  void PollFeeds(const GoodsFilter& conditions);
  void PollGroups();
  // Sleeps unless a stop comes first; true when it did.
  bool Pause(qint64 ms);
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

  // The monitor's pass times (tick counts, 0: never), its thread's alone.
  qint64 last_feed_pass_ = 0;
  qint64 last_group_pass_ = 0;
  // Last: ended and joined first.
  BackgroundTask groups_list_;
  WorkerLoop loop_;
};

}  // namespace prunko
