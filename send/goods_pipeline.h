#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "chat/chat_target.h"
#include "core/app_config.h"
#include "core/clock.h"
#include "goods/goods_item.h"
#include "send/pipeline_calls.h"
#include "send/send_history.h"
#include "send/send_listener.h"
#include "send/send_status_line.h"
#include "text/copy_text.h"

namespace prunko {

// A campaign applied for, good for the day it was obtained on.
struct CachedCommission {
  CommissionCampaign campaign;
  QString date;
};

// What the send panel keeps for the whole run: the renderings, the
// campaigns applied for (never pruned) and how often Alimama refused for
// asking too often (never reset). Send thread only.
struct PipelineState {
  static constexpr qsizetype kCommissionRoom = 30000;
  PipelineState() { commission_cache.reserve(kCommissionRoom); }

  CopyTextCache render_cache;
  QHash<qint64, CachedCommission> commission_cache;
  int throttle_count = 0;
};

// How the pipeline meets a service's refusal (its tables are in
// goods_pipeline.cpp).
struct Refusal;

// How a step of the pipeline, or the whole pipeline, ended: the item went
// on (for the whole: the chat loop was reached), or it stopped there.
enum class StepResult { kPassed, kFailed };

// Takes one goods item to the chats: its picture, the best commission, a
// coupon still valid, then chat by chat the copy text with the chat's PID,
// the message, its record and a pause. Every step is reported on the status
// line and in the log.
//
// The pauses (after a chat, after a service's refusal, up to five minutes)
// end early when `stop` is set, and a stop ends the chat loop before the
// next chat: the item's outcome so far is kept, nothing further is pasted.
//
// Threads: the send thread only; the listener's calls come from it.
class GoodsPipeline {
 public:
  GoodsPipeline(PipelineState& state, SendHistory& history, SendStatusLine& status, const PipelineCalls& calls,
                const Event& stop)
      : state_(state), history_(history), status_(status), calls_(calls), stop_(stop) {}

  void SetListener(SendListener* listener) { listener_ = listener; }

  // Writes send_status and its text, the coupon and the campaign into
  // `goods`.
  StepResult RunGoodsPipeline(GoodsItem& goods, const QList<ChatTarget>& chats);

  // The steps.
  StepResult FetchPicture(GoodsItem& goods, QString& picture_file);
  StepResult ApplyCommission(GoodsItem& goods, const AppConfig& config);
  StepResult CheckCoupon(GoodsItem& goods, const AppConfig& config);

 private:
  // Both the status line and the log.
  template <typename... Args>
  void Report(QStringView format, const Args&... args);
  // Sleeps unless a stop comes first; true when it did.
  bool Pause(qint64 ms);
  // Commission by the cloud (2, and 3 with the old interface behind it).
  StepResult ApplyCloudCommission(GoodsItem& goods, const AppConfig& config, bool fall_back);
  bool RateTooLow(GoodsItem& goods, float rate, const AppConfig& config);
  // A service refused a step: `refusal` says how it is reported, what
  // becomes of the item and how long the pipeline pauses.
  StepResult Refuse(GoodsItem& goods, const Refusal& refusal, AlimamaResult result);
  // One chat's message, its record and the pause after it.
  void SendToChat(GoodsItem& goods, const ChatTarget& chat, const QString& picture_file, const AppConfig& config,
                  bool& uploaded);
  void ShowRecord(const SendRecord& record);

  PipelineState& state_;
  SendHistory& history_;
  SendStatusLine& status_;
  const PipelineCalls& calls_;
  const Event& stop_;
  SendListener* listener_ = nullptr;
};

}  // namespace prunko
