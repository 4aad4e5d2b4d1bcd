#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "chat/chat_target.h"
#include "core/app_config.h"
#include "goods/goods_item.h"
#include "send/pipeline_calls.h"
#include "send/send_history.h"
#include "send/send_listener.h"
#include "send/send_status.h"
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

// Takes one goods item to the chats: its picture, the best commission, a
// coupon still valid, then chat by chat the copy text with the chat's PID,
// the message, its record and a pause. Every step is reported on the status
// line and in the log; the long waits after service errors are plain sleeps
// a stop does not cut short. Runs on the send thread.
class GoodsPipeline {
 public:
  GoodsPipeline(PipelineState& state, SendHistory& history, SendStatus& status, PipelineCalls& calls)
      : state_(state), history_(history), status_(status), calls_(calls) {}

  void SetListener(SendListener* listener) { listener_ = listener; }

  // Writes send_status and its text, the coupon and the campaign into
  // `goods`. 1 when the chat loop was reached, -1 when the item was
  // rejected or a step failed.
  int RunGoodsPipeline(GoodsItem& goods, const QList<ChatTarget>& chats);

  // The steps; 1 to go on, -1 to stop.
  int FetchPicture(GoodsItem& goods, QString& picture_file);
  int ApplyCommission(GoodsItem& goods, const AppConfig& config);
  int CheckCoupon(GoodsItem& goods, const AppConfig& config);

 private:
  // Both the status line and the log.
  template <typename... Args>
  void Report(QStringView format, const Args&... args);
  // Commission by the cloud (2, and 3 with the old interface behind it).
  int ApplyCloudCommission(GoodsItem& goods, const AppConfig& config, bool fall_back);
  bool RateTooLow(GoodsItem& goods, float rate, const AppConfig& config);
  // One chat's message; the result as the record shows it.
  void SendToChat(GoodsItem& goods, const ChatTarget& chat, const QString& picture_file, const AppConfig& config,
                  bool& uploaded);
  void ShowRecord(const SendRecord& record);

  PipelineState& state_;
  SendHistory& history_;
  SendStatus& status_;
  PipelineCalls& calls_;
  SendListener* listener_ = nullptr;
};

}  // namespace prunko
