/*
 * Runs the goods store's background collection. A worker loop's begin, turn and end hooks reset
 * the pass times, run one pass and then wait a minute, and a one-shot task lists the collection
 * groups. Each pass copies the conditions under the mutex, hands them to the goods manager's
 * filter, polls the checked feeds when their interval has passed, and then polls the checked
 * groups. The group list, the check states and the conditions are shared with the UI thread
 * through mutex_, while network calls run outside the lock on copies.
 */
#include "cloud/goods_monitor.h"

#include "core/log_file.h"
#include "core/log_sink.h"
#include "core/string_util.h"
#include "core/text_convert.h"

namespace prunko {

GoodsFilter ConditionsFromTexts(bool tmall_only, const QString& min_sales, const QString& min_price,
                                const QString& filter_words) {
  // Sales and price are read by WideToLong, and the words are split at spaces.
  return {tmall_only, WideToLong(min_sales), WideToLong(min_price), SplitString(filter_words, u" ")};
}

template <typename... Args>
void GoodsMonitor::Report(QStringView format, const Args&... args) {
  const QString text = FormatString(format, args...);
  // The listener is read once into a local, so a concurrent change cannot clear it between the
  // check and the call.
  if (MonitorListener* listener = listener_) listener->ShowMonitorStatus(text);
  LogPrint(u"%s", text);
}

GoodsMonitor::GoodsMonitor(GoodsManager& goods)
    : goods_(goods),
      loop_({.begin =
                 [this] {
                   LogPrint(u"开启商品库实时同步监控线程");
                   // Zeroed at each begin, so a restarted loop polls the feeds and groups at once
                   // in its first pass.
                   last_feed_pass_ = 0;
                   last_group_pass_ = 0;
                 },
             .turn =
                 [this] {
                   RunPass(last_feed_pass_, last_group_pass_);
                   // The loop waits this long before the next turn.
                   return kWaitMs;
                 },
             .end = [] { LogPrint(u"退出商品库实时同步监控线程"); },
             .exception_text = QStringLiteral("CPanelGoodsStoreUI::ThreadMonitor发生一个异常"),
             .wait_after_exception_ms = kWaitMs}) {}

// Returns true when the stop event ends the sleep early.
bool GoodsMonitor::Pause(qint64 ms) { return CurrentClock().SleepUnless(loop_.stop_event(), ms); }

void GoodsMonitor::SetGroupChecked(int group, bool checked) {
  std::lock_guard lock(mutex_);
  // A place outside the current check list is ignored.
  if (group >= 0 && group < group_checked_.size()) group_checked_[group] = checked;
}

QList<CollectionGroup> GoodsMonitor::Groups() const {
  std::lock_guard lock(mutex_);
  return groups_;
}

void GoodsMonitor::SetConditions(const GoodsFilter& conditions) {
  std::lock_guard lock(mutex_);
  conditions_ = conditions;
}

void GoodsMonitor::StartGroupsList() {
  groups_list_.Start([this] { ListGroups(); });
}

void GoodsMonitor::ListGroups() {
  LogPrint(u"开启获取精品采集群列表线程");
  QList<CollectionGroup> groups;
  QByteArray received;
  // On a bad or unreachable reply the list comes back empty, and for a bad reply the received text
  // is written out.
  const GroupsListResult result = FetchGroups(groups, &received);
  if (result == kGroupsBadReply) {
    Report(u"获取精品采集群列表JSON格式出现问题");
    WriteOutput(AnsiToWide(received));
  }
  {
    std::lock_guard lock(mutex_);
    groups_ = groups;
    // Each new list turns every check off, so the checks always match the list's size and places.
    group_checked_ = QList<bool>(groups.size(), false);
  }
  if (MonitorListener* listener = listener_) listener->ShowGroups(groups);
  LogPrint(u"精品采集群列表获取完毕");
}

void GoodsMonitor::RunPass(qint64& last_feed_pass, qint64& last_group_pass) {
  GoodsFilter conditions;
  {
    std::lock_guard lock(mutex_);
    conditions = conditions_;
  }
  goods_.SetFilter(conditions);
  Clock& clock = CurrentClock();
  // A zero pass time means never, so the first pass polls at once.
  if (last_feed_pass == 0 || clock.TickCount() - last_feed_pass > kFeedPassMs) {
    PollFeeds(conditions);
    // Timed from the end of the poll, so the interval runs from one poll's finish to the next
    // one's start.
    last_feed_pass = clock.TickCount();
  }
  if (last_group_pass == 0 || clock.TickCount() - last_group_pass > kGroupPassMs) {
    PollGroups();
    last_group_pass = clock.TickCount();
  }
  if (MonitorListener* listener = listener_) {
    listener->ShowMonitorStatus(QStringLiteral("本次同步完成，稍后将自动开始下一次同步采集..."));
  }
  LogPrint(u"本次同步商品完成，等待下一次自动同步");
}

void GoodsMonitor::PollFeeds(const GoodsFilter& conditions) {
  for (int i = 0; i < static_cast<int>(std::size(kFeedSources)); ++i) {
    if (!feed_checked_[i]) continue;
    const QString name = QString::fromUtf16(kFeedSources[i].display_name);
    Report(u"开始同步“%s”的商品", name);
    HttpResponse response;
    if (!FetchFeed(kFeedSources[i], conditions.tmall_only ? 1 : 0, conditions.min_sales, conditions.min_price,
                   response)) {
      Report(u"获取商品列表失败 %s", AnsiToWide(response.error_text));
      continue;
    }
    LogPrint(u"获取“%s”数据完成", name);
    // The parse result is dropped, and a failure in one feed does not stop the others.
    static_cast<void>(goods_.ParseGoodsList(response.body_text, true, true));
    LogPrint(u"“%s”的商品已经加入选品库", name);
  }
}

void GoodsMonitor::PollGroups() {
  QList<int> due;  // the first checked ones, by place
  QList<CollectionGroup> groups;
  {
    std::lock_guard lock(mutex_);
    groups = groups_;
    // The limit is seven checked groups taken from the front of the list, so a later checked group
    // is polled only when fewer than seven come before it.
    for (int i = 0; i < groups_.size() && due.size() < kGroupsPerPass; ++i) {
      if (group_checked_[i]) due.append(i);
    }
  }
  for (int i : due) {
    CollectionGroup& group = groups[i];
    // A stop during the five-second pause ends the poll before the fetch.
    if (Pause(kGroupPauseMs)) return;
    Report(u"接受云端采集群“%s”新消息", group.name);
    QStringList messages;
    QString error_text;
    const GroupMessagesCode code = FetchGroupMessages(group, messages, error_text);
    {
      std::lock_guard lock(mutex_);
      // The new maxid is written back only if that place still holds the same group, because the
      // list may have been replaced during the fetch.
      if (i < groups_.size() && groups_[i].uin == group.uin) groups_[i].maxid = group.maxid;
    }
    switch (code) {
      case kGroupMessagesNew:
        if (messages.isEmpty()) {
          LogPrint(u"没有新消息");
        } else {
          LogPrint(u"接受到%d条新消息", messages.size());
        }
        // Each message is converted to the ANSI code page before the goods manager reads items
        // from it.
        for (const QString& message : messages) static_cast<void>(goods_.AddFromText(WideToAnsi(message)));
        break;
      case kGroupMessagesFailed:
        Report(u"采集群“%s”新消息查询失败", group.name);
        break;
      case kGroupMessagesBadParameter:
        Report(u"采集群“%s”新消息查询传入参数错误", group.name);
        break;
      case kGroupMessagesBadReply:
        Report(u"采集群“%s”接受到的JSON格式错误", group.name);
        // A bad reply or a transport failure adds a three-second pause, which a stop also cuts
        // short.
        Pause(kBadGroupPauseMs);
        break;
      case kGroupMessagesUnreachable:
        Report(u"获取云端采集群“%s”消息失败 %s", group.name, error_text);
        Pause(kBadGroupPauseMs);
        break;
      default:
        break;
    }
  }
}

}  // namespace prunko
