#pragma once

#include <QList>
#include <QString>

#include <atomic>
#include <optional>

#include "chat/chat_list.h"
#include "core/worker_loop.h"
#include "goods/goods_manager.h"
#include "send/goods_pipeline.h"
#include "send/pipeline_calls.h"
#include "send/send_history.h"
#include "send/send_listener.h"
#include "send/send_status_line.h"

namespace prunko {

inline constexpr char16_t kNotAuthorisedText[] = u"您还登录淘宝联盟授权，请点击左上角的头像，进行登录授权！";
inline constexpr char16_t kNotAuthorisedTitle[] = u"未登录联盟授权";
inline constexpr char16_t kNoChatsText[] = u"没有找到聊天群，请先将需要发单的聊天群单独拖出来！";
inline constexpr char16_t kNoChatsTitle[] = u"未找到聊天群";
inline constexpr char16_t kNoPidText[] = u"你还没有设置推广位PID，请先填写一个阿里妈妈推广位PID再发送！";
inline constexpr char16_t kNoPidTitle[] = u"未设置PID";

// The send engine: a thread of its own that takes the due goods items of
// the pool one at a time through the pipeline to the chats, writes each
// outcome back into the pool and pauses in between; its start and stop, the
// daily time windows, the repeat filter with its history and the status
// line. The thread never holds pool_lock while it reports or sends, and it
// reads the chat list and the settings as a copy per item, so the UI may
// change them meanwhile.
//
// Threads: StartSending and LoadHistory are the UI thread's (they may show
// a message box and refresh the chat tiles); StopSending, the setters and
// the getters any thread's. None of them waits for the send thread. The
// listener hears from the send thread, which waits for the UI thread for
// the records and the goods statuses.
class SendEngine {
 public:
  SendEngine(GoodsManager& goods, ChatList& chats, const PipelineCalls& calls = ServicePipelineCalls());
  // Stops the thread and joins it: see WorkerLoop::Join.
  ~SendEngine();
  SendEngine(const SendEngine&) = delete;
  SendEngine& operator=(const SendEngine&) = delete;

  // Not owned; set before sending starts.
  void SetListener(SendListener* listener);
  void SetChatListView(ChatListView* view) { chat_view_ = view; }
  // "checkbox_timer_active": whether the time windows gate the sending.
  void SetTimerActive(bool active) { timer_active_ = active; }

  // The send panel's initialisation: the history files of the last days.
  void LoadHistory();

  // The start button. False, after telling the user why, when nothing
  // could start; a thread still finishing an item carries on.
  bool StartSending();
  // The stop button: the thread ends at its next wait, and the pauses of
  // the item in progress end at once.
  void StopSending();
  // The send thread runs (until it saw the stop).
  bool running() const { return loop_.running(); }
  // The send thread has ended, or never started.
  bool Finished() const { return loop_.Finished(); }

  // The status line's text.
  QString StatusText() const { return status_.Text(); }

  // One turn of the send loop: the time to wait before the next, in ms.
  qint64 RunCycle();

  const SendHistory& history() const { return history_; }
  PipelineState& pipeline_state() { return pipeline_state_; }
  GoodsPipeline& pipeline() { return pipeline_; }

 private:
  bool InTimeWindow(const AppConfig& config) const;

  GoodsManager& goods_;
  ChatList& chats_;
  ChatListView* chat_view_ = nullptr;
  std::atomic<SendListener*> listener_{nullptr};
  std::atomic<bool> timer_active_{false};

  SendStatusLine status_;
  SendHistory history_;
  PipelineState pipeline_state_;
  WorkerLoop loop_;
  GoodsPipeline pipeline_;
};

// The first due item of the pool: one waiting (status 0) that the repeat
// filter lets through, or one queued again (status 3). Waiting items sent
// in the last `filt_repeat_days` get status 2 on the way; their keys go to
// `skipped`. None when no item is due. Under pool_lock.
std::optional<qsizetype> PickNextGoods(GoodsPool& pool, int filt_repeat_days, const SendHistory& history,
                                       QList<qint64>& skipped);

}  // namespace prunko
