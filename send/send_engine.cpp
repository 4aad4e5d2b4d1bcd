/*
 * Drives the send thread. StartSending checks authorisation, chats and a PID, keeps the machine
 * awake and starts the worker loop. Each turn of that loop is RunCycle: it checks the time
 * windows, copies the next due item out of the pool under the lock, runs the copy through
 * GoodsPipeline without the lock, writes it back by key and returns the wait before the next turn.
 * StopSending restores the sleep settings and stops the loop; the destructor also joins it.
 */
#include "send/send_engine.h"

#include <algorithm>

#include "alimama/alimama_session.h"
#include "chat/chat_discovery.h"
#include "cloud/taobao_auth.h"
#include "core/log_sink.h"
#include "core/prompt.h"
#include "platform/desktop.h"

namespace prunko {
namespace {

// Wait when the time windows gate the sending and the current hour is in none of them.
constexpr qint64 kOutsideWindowsWaitMs = 5000;
// Wait when no item in the pool is due.
constexpr qint64 kNoGoodsWaitMs = 15000;
// Wait after the pipeline failed for an item.
constexpr qint64 kRejectedWaitMs = 10000;
// Floor after a passed item, used even when the interval minus the time spent is smaller.
constexpr qint64 kSentFloorMs = 30000;
// Lower bound of every turn's wait, and the wait after a turn that threw.
constexpr qint64 kShortestWaitMs = 1000;

// Shows an information prompt and returns false, so the start checks can return its result
// directly.
bool Refuse(const char16_t* text, const char16_t* title) {
  CurrentPrompt().Show({QString::fromUtf16(text), QString::fromUtf16(title), PromptIcon::kInformation, true});
  return false;
}

}  // namespace

// Scans from index 0, so the earliest due item wins. An item queued again bypasses the repeat
// filter, and a filt_repeat_days of 0 disables the filter. Example with days 3 and a pool of
// [sent, waiting whose id is in the history, waiting new]: index 1 becomes kSkippedRepeat, its key
// is appended to skipped, and 2 is returned.
std::optional<qsizetype> PickNextGoods(GoodsPool& pool, int filt_repeat_days, const SendHistory& history,
                                       QList<qint64>& skipped) {
  for (qsizetype i = 0; i < pool.size(); ++i) {
    const GoodsItem& goods = pool.at(i);
    switch (goods.send_status) {
      case GoodsItem::kQueuedAgain:
        return i;
      case GoodsItem::kWaiting:
        if (filt_repeat_days == 0 || !history.IsInHistory(goods.item_id)) return i;
        pool.SetSendStatus(i, GoodsItem::kSkippedRepeat, FormatString(u"未发送, 近%d天发过", filt_repeat_days));
        skipped.append(goods.pool_key);
        break;
      case GoodsItem::kSendFailed:
      case GoodsItem::kSent:
      case GoodsItem::kSkippedRepeat:
        break;
    }
  }
  return std::nullopt;
}

// pipeline_ is declared after status_, history_, pipeline_state_ and loop_, so all of them exist
// when it takes their references and loop_'s stop event.
SendEngine::SendEngine(GoodsManager& goods, ChatList& chats, const PipelineCalls& calls)
    : goods_(goods),
      chats_(chats),
      loop_({.begin = [] { LogPrint(u"开启发群线程"); },
             // A turn that threw is abandoned (the copy is not written
             // back); the next follows after the shortest wait.
             .turn = [this] { return std::max(RunCycle(), kShortestWaitMs); },
             .end =
                 [this] {
                   status_.Show(u"已暂停发送！");
                   LogPrint(u"退出发群线程");
                 },
             .exception_text = QStringLiteral("CPanelSendUI::ThreadSend中发生一个异常"),
             .wait_after_exception_ms = kShortestWaitMs}),
      pipeline_(pipeline_state_, history_, status_, calls, loop_.stop_event()) {}

// The thread is stopped and joined before any member it uses is destroyed.
SendEngine::~SendEngine() {
  loop_.Stop();
  loop_.Join();
}

// Hands the same listener to the status line and the pipeline, so all reports of the thread go to
// one place.
void SendEngine::SetListener(SendListener* listener) {
  listener_ = listener;
  status_.SetListener(listener);
  pipeline_.SetListener(listener);
}

void SendEngine::LoadHistory() { history_.LoadHistory(CurrentConfig().filt_repeat_days); }

bool SendEngine::StartSending() {
  LogPrint(u"点了开始发送");
  // Refuses only when neither the Taobao authorisation nor an Alimama login is present.
  if (CurrentTaobaoAuth().auth_state != TaobaoAuth::kAuthorised && !CurrentAlimamaSession().loggedIn) {
    return Refuse(kNotAuthorisedText, kNotAuthorisedTitle);
  }
  if (chats_.empty()) {
    Refuse(kNoChatsText, kNoChatsTitle);
    RefreshChats(chats_, chat_view_);
    return false;
  }
  const AppConfig config = CurrentConfig();
  // At least one of the WeChat and QQ default PIDs must be set.
  if (config.wx_default_pid.isEmpty() && config.qq_default_pid.isEmpty()) return Refuse(kNoPidText, kNoPidTitle);

  Desktop& desktop = CurrentDesktop();
  if (desktop.GetScreenSaverActive()) desktop.SetScreenSaverActive(false);
  // ES_CONTINUOUS with the system and display flags keeps the machine and the screen awake until
  // StopSending resets the state to ES_CONTINUOUS alone.
  desktop.SetThreadExecutionState(win::ES_CONTINUOUS | win::ES_SYSTEM_REQUIRED | win::ES_DISPLAY_REQUIRED);
  LogPrint(u"取消休眠设置");
  loop_.Start();
  status_.Show(u"正在自动发送");
  return true;
}

void SendEngine::StopSending() {
  LogPrint(u"点了暂停发送");
  CurrentDesktop().SetThreadExecutionState(win::ES_CONTINUOUS);
  LogPrint(u"恢复休眠设置");
  // Shown before the thread is woken, so that its own "已暂停发送！" is
  // the last word however the two threads are scheduled.
  status_.Show(u"已暂停发送");
  loop_.Stop();
}

bool SendEngine::InTimeWindow(const AppConfig& config) const {
  // Windows are half-open in hours: a window of 9 to 18 matches from 9:00 through 17:59, and one
  // whose start is not below its end matches no hour.
  const int hour = CurrentClock().LocalNow().time().hour();
  return std::any_of(config.timers.begin(), config.timers.end(),
                     [hour](const TimerWindow& w) { return w.start_hour <= hour && hour < w.end_hour; });
}

qint64 SendEngine::RunCycle() {
  // Settings are copied once per turn, so a change made in the UI takes effect on the next item.
  const AppConfig config = CurrentConfig();
  if (timer_active_ && !InTimeWindow(config)) {
    status_.Show(u"定时计划已启用，现在未达到定时计划指定时间，等待中.");
    return kOutsideWindowsWaitMs;
  }
  // The listener is read once, so one turn reports to a single listener even if SetListener runs
  // meanwhile.
  SendListener* listener = listener_;
  GoodsItem goods;
  QList<qint64> skipped;
  const std::optional<qsizetype> index = goods_.WithPool([&](GoodsPool& pool) {
    const std::optional<qsizetype> i = PickNextGoods(pool, config.filt_repeat_days, history_, skipped);
    if (i) goods = pool.at(*i);
    return i;
  });
  // Skipped items are reported only after the pool lock is released.
  if (listener) {
    for (qint64 key : skipped) listener->ShowGoodsSendStatus(key);
  }
  if (!index) {
    status_.Show(u"商品已发完，等待添加新商品...");
    return kNoGoodsWaitMs;
  }

  status_.Show(u"开始自动发送");
  LogPrint(u"\n商品序号 %d", *index);
  const qint64 started = CurrentClock().TickCount();
  const StepResult result = pipeline_.RunGoodsPipeline(goods, chats_.Snapshot());
  qint64 wait = kRejectedWaitMs;
  if (result == StepResult::kPassed) {
    const qint64 elapsed = CurrentClock().TickCount() - started;
    // Example: with interval_time 2 and 40 s spent, the wait is 120000 − 40000 = 80000 ms. With
    // interval_time 0 the result is negative, so the floor of 30000 applies.
    wait = std::max(static_cast<qint64>(config.interval_time) * 60000 - elapsed, kSentFloorMs);
  }

  LogPrint(u"变更商品状态为：(%d)%s", goods.send_status, goods.send_status_text);
  // The copy goes back by its pool key rather than by the picked index, and only a non-negative
  // result is passed on as a repaint.
  if (goods_.UpdateByKey(goods) >= 0 && listener) listener->ShowGoodsSendStatus(goods.pool_key);
  status_.Show(u"%d 秒后发送下一个商品", wait / 1000);
  LogPrint(u"%d 秒后发送下一个商品", wait / 1000);
  return wait;
}

}  // namespace prunko
