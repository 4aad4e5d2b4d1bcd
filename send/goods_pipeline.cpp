/*
 * Takes one goods item through the send steps: its picture, a commission application chosen by the
 * privilege mode, the coupon check, then per chat the copy text, a PID check, at most one upload,
 * the send and its record. A failed step ends the item's run. A refusal from Alimama is looked up
 * in a Refusal table that sets the texts, the item's status, the pause and the request interval.
 * state_ holds the per-day commission cache, the render cache and the refusal count across items,
 * and pauses end early once stop_ is set.
 */
#include "send/goods_pipeline.h"

#include <QDir>
#include <QFile>

#include "alimama/alimama_session.h"
#include "cloud/account_session.h"
#include "core/app_paths.h"
#include "core/date_util.h"
#include "core/file_util.h"
#include "core/log_sink.h"
#include "goods/goods_picture.h"

namespace prunko {

// What the pipeline does when a service refuses a step: the log's text and
// the status line's (null: the log's; "%d" is the result's number), what
// becomes of the item (a status text: it is not sent again in this run;
// null: it keeps its status and comes again), the pause, and how Alimama is
// asked from then on: as before, with one refusal more counted and the
// interval raised, or at the interval of the refusals counted so far.
struct Refusal {
  enum class Throttle { kNone, kRaise, kApply };
  AlimamaResult result;
  const char16_t* log;
  const char16_t* status;
  const char16_t* goods_text;
  qint64 pause_ms;
  Throttle throttle = Throttle::kNone;
};

namespace {

using Throttle = Refusal::Throttle;

constexpr qint64 kMinuteMs = 60000;
constexpr qint64 kPidWarningMs = 30000;
constexpr qint64 kBadCouponDataMs = 20000;
// A per-chat interval above 60 seconds becomes 2 seconds: 90 gives 2000 ms, 30 gives 30000 ms.
constexpr qint64 kLongestChatPauseSeconds = 60;
constexpr qint64 kChatPauseAboveLongestMs = 2000;

// The old interface's application for the highest commission.
constexpr Refusal kCommissionRefusals[] = {
    {kAlimamaNetworkError, u"申请佣金失败，网络错误！", nullptr, nullptr, kMinuteMs},
    {kAlimamaNoResult, u"该商品已经下架，不发送！", nullptr, u"商品已下架", kMinuteMs},
    {kAlimamaNotLoggedIn, u"申请佣金失败，阿里妈妈登录失效，软件将等待1分钟再自动发送！", nullptr, nullptr, kMinuteMs},
    {kAlimamaTokenExpired, u"申请佣金失败，令牌失效！", nullptr, nullptr, kMinuteMs},
    {kAlimamaBusy, u"申请佣金失败，阿里妈妈服务器繁忙，1分钟后将自动重试！", nullptr, nullptr, kMinuteMs},
    {kAlimamaDenied, u"申请佣金失败，访问阿里妈妈请求数据过于频繁，被阿里妈妈限制访问，软件将等待5分钟再自动发送！",
     u"访问阿里妈妈过于频繁，限制访问，等待5分钟后自动继续", nullptr, 5 * kMinuteMs, Throttle::kRaise},
    {kAlimamaNotVerified, u"您还没有在阿里妈妈进行身份认证哦，请前往淘宝联盟认证，等待2分钟后自动继续！",
     u"您还没有在阿里妈妈进行身份认证哦，请前往淘宝联盟认证，等待2分钟后自动继续", u"未在阿里妈妈身份认证",
     2 * kMinuteMs},
    {kAlimamaRejected, u"申请最高佣金计划失败，不发送！", nullptr, u"申请佣金失败", kMinuteMs},
};
// Any other result.
constexpr Refusal kCommissionDataError{kAlimamaBadReply, u"申请最高佣金计划失败，不发送，数据错误！", nullptr,
                                       u"申请佣金失败，数据错误", kMinuteMs};

// The coupon's look-up.
constexpr Refusal kCouponRefusals[] = {
    {kAlimamaNetworkError, u"未发送，优惠券查询失败，请检查你的网络是否正常", u"优惠券查询失败，请检查你的网络是否正常",
     nullptr, kMinuteMs},
    {kAlimamaBusy, u"优惠券查询失败(%d)，阿里妈妈服务器繁忙，1分钟后将自动重试", nullptr, nullptr, kMinuteMs},
    {kAlimamaDenied, u"优惠券查询失败(%d)，访问阿里妈妈过于频繁，休息3分钟", nullptr, u"未发送，优惠券数据错误",
     3 * kMinuteMs, Throttle::kApply},
};
// Used for any coupon result the table lacks, not-logged-in included; it marks the item failed and
// pauses 20 seconds.
constexpr Refusal kCouponDataError{kAlimamaBadReply, u"优惠券查询失败(%d)，阿里妈妈返回数据错误",
                                   u"优惠券查询失败(%d)，阿里妈妈返回优惠券数据错误", u"未发送，优惠券数据错误",
                                   kBadCouponDataMs};

// Linear search where the first entry with the result wins; a result absent from the table gets
// otherwise.
template <size_t N>
const Refusal& RefusalOf(const Refusal (&table)[N], AlimamaResult result, const Refusal& otherwise) {
  for (const Refusal& refusal : table) {
    if (refusal.result == result) return refusal;
  }
  return otherwise;
}

// The failed status keeps the item from being sent again in this run.
void Reject(GoodsItem& goods, const char16_t* text) {
  goods.send_status = GoodsItem::kSendFailed;
  goods.send_status_text = QString::fromUtf16(text);
}

// The interval Alimama is asked at after it refused `count` times.
void ThrottleRequests(int count) { SetRequestInterval(count * 5 + 5); }

}  // namespace

template <typename... Args>
void GoodsPipeline::Report(QStringView format, const Args&... args) {
  status_.Show(format, args...);
  LogPrint(format, args...);
}

// True when stop_ cut the sleep short, which SendToChat uses to skip the send.
bool GoodsPipeline::Pause(qint64 ms) { return CurrentClock().SleepUnless(stop_, ms); }

// The result's number fills "%d" where a text has one, and the status falls back to the log text.
// kRaise counts one refusal more and adds up to 999 ms from the tick count; kApply only re-applies
// the count. A first commission denial moves the count from 0 to 1, pauses five minutes plus that
// jitter and sets the interval to 1*5+5 = 10.
StepResult GoodsPipeline::Refuse(GoodsItem& goods, const Refusal& refusal, AlimamaResult result) {
  const QString log = FormatString(refusal.log, static_cast<int>(result));
  status_.Show(u"%s", refusal.status ? FormatString(refusal.status, static_cast<int>(result)) : log);
  LogPrint(u"%s", log);
  if (refusal.goods_text) Reject(goods, refusal.goods_text);
  qint64 pause = refusal.pause_ms;
  if (refusal.throttle == Throttle::kRaise) {
    ++state_.throttle_count;
    pause += CurrentClock().TickCount() % 1000;
  }
  Pause(pause);
  if (refusal.throttle == Throttle::kRaise) status_.Show(u"继续发送...");
  if (refusal.throttle != Throttle::kNone) ThrottleRequests(state_.throttle_count);
  return StepResult::kFailed;
}

StepResult GoodsPipeline::RunGoodsPipeline(GoodsItem& goods, const QList<ChatTarget>& chats) {
  // Read once, so a settings change mid-item takes effect with the next item.
  const AppConfig config = CurrentConfig();
  LogPrint(u"\n【准备发送商品：%s】", goods.title);
  status_.Show(u"准备发送商品：%s", goods.title);
  QString picture_file;
  if (FetchPicture(goods, picture_file) == StepResult::kFailed) return StepResult::kFailed;
  StepResult commission = StepResult::kPassed;
  // kNone skips the commission step and goes straight to the coupon.
  switch (CurrentAccount().privilege_mode) {
    case PrivilegeMode::kOldInterface:
      commission = ApplyCommission(goods, config);
      break;
    case PrivilegeMode::kNewInterface:
      commission = ApplyCloudCommission(goods, config, false);
      break;
    case PrivilegeMode::kNewThenOld:
      commission = ApplyCloudCommission(goods, config, true);
      break;
    case PrivilegeMode::kNone:
      break;
  }
  if (commission == StepResult::kFailed) return StepResult::kFailed;
  if (CheckCoupon(goods, config) == StepResult::kFailed) return StepResult::kFailed;

  bool uploaded = false;  // to the summary site, once per item
  // Stop is checked only between chats. Failed sends don't fail the item, which reports finished
  // and passes even when stopped part way.
  for (const ChatTarget& chat : chats) {
    if (stop_.IsSet()) break;
    SendToChat(goods, chat, picture_file, config, uploaded);
  }
  Report(u"本商品的发送任务执行完毕");
  return StepResult::kPassed;
}

// A failed render records the failure and returns without the per-chat pause.
void GoodsPipeline::SendToChat(GoodsItem& goods, const ChatTarget& chat, const QString& picture_file,
                               const AppConfig& config, bool& uploaded) {
  status_.Show(u"开始生成文案");
  QString text;
  QString tao_password;
  if (!calls_.render_copy_text(state_.render_cache, chat.kind, chat.pid, chat.name, goods, text, tao_password)) {
    status_.Show(u"发送失败:转链失败");
    ShowRecord({chat.kind, goods.title, false, QStringLiteral("转链失败")});
    return;
  }
  if (!chat.tail.isEmpty()) text += u'\r' + chat.tail;

  const qint64 member_id = CurrentAlimamaSession().memberId;
  // The PID must contain the member id as decimal text. A mismatch costs a 30-second warning
  // pause, then the send still follows, without any upload.
  if (!chat.pid.contains(QString::number(member_id))) {
    if (chat.pid.isEmpty()) {
      Report(u"警告：您的群“%s”还没有设置推广位PID，将无法申请高佣", chat.name);
    } else {
      Report(u"警告：您的群“%s”设置的PID(%s)与您登录的阿里妈妈账号ID(%lld)不符合，将无法申请高佣", chat.name, chat.pid,
             member_id);
    }
    if (Pause(kPidWarningMs)) return;  // stopped: nothing more is pasted
  } else if (config.upload_to_huizong && !uploaded &&
             (chat.pid == config.wx_default_pid || chat.pid == config.qq_default_pid)) {
    // Reached only for a default PID with uploads on. uploaded is set before the call, so a failed
    // upload is not retried for this item.
    if (!tao_password.contains(u'￥')) {
      LogPrint(u"未生成淘口令，不能上传到汇总网站");
    } else {
      uploaded = true;
      calls_.upload_to_summary_site(goods, tao_password);
    }
  }

  Report(u"将优惠信息发至“%s”", chat.name);
  // Stays kSendFailed for any chat kind the switch does not name.
  SendResult result = kSendFailed;
  switch (chat.kind) {
    case ChatKind::kWeChat:
      result = calls_.send_to_wechat(chat.hwnd, chat.name, picture_file, text);
      break;
    case ChatKind::kQq:
      result = calls_.send_to_qq(chat.hwnd, chat.name, picture_file, text);
      break;
  }
  SendRecord record{chat.kind, goods.title, false, QString()};
  switch (result) {
    case kSendDone:
      Report(u"发送成功");
      goods.send_status = GoodsItem::kSent;
      goods.send_status_text = QStringLiteral("发送成功");
      // Only a successful send adds the item to today's history.
      history_.AddToHistory(goods.item_id);
      LogPrint(u"已添加记录进今日发送历史");
      record.success = true;
      break;
    case kSendChatNotFound:
      Report(u"没有找到聊天窗口“%s”", chat.name);
      record.remark = QStringLiteral(" 您关掉了群");
      break;
    case kSendWeChatNotRunning:
    case kSendFailed:
      Report(u"发送失败");
      record.remark = QStringLiteral(" 失败");
      break;
  }
  ShowRecord(record);
  // This pause follows every send, whatever its result.
  const qint64 seconds = config.every_chat_interval_time;
  Pause(seconds > kLongestChatPauseSeconds ? kChatPauseAboveLongestMs : seconds * 1000);
}

void GoodsPipeline::ShowRecord(const SendRecord& record) {
  if (listener_) listener_->ShowGoodsSendRecord(record);
}

// An existing file for the URL is reused without downloading; on a failed download the partial
// file is removed and the item marked failed.
StepResult GoodsPipeline::FetchPicture(GoodsItem& goods, QString& picture_file) {
  const QString url = PictureUrl(goods);
  const QString temp_dir = Paths().temp_dir;
  picture_file = PictureFile(temp_dir, url);
  if (!FileExists(picture_file)) {
    status_.Show(u"准备下载商品的网络图片");
    LogPrint(u"准备下载网络图片：%s", url);
    QDir().mkpath(temp_dir);
    if (!calls_.download_picture(url, picture_file)) {
      Reject(goods, u"未发送，图片下载失败");
      Report(u"网络图片下载失败");
      QFile::remove(picture_file);
      return StepResult::kFailed;
    }
  }
  LogPrint(u"商品图片：%s", picture_file);
  return StepResult::kPassed;
}

// Equal passes: with a minimum of 20, a rate of 20 is sent and 19.5 is rejected.
bool GoodsPipeline::RateTooLow(GoodsItem& goods, float rate, const AppConfig& config) {
  if (static_cast<double>(config.min_commission_rate) <= static_cast<double>(rate)) return false;
  Report(u"最高佣金低于%d%%，不发送！", config.min_commission_rate);
  Reject(goods, u"未发送，佣金太低");
  return true;
}

// The PID is the WeChat default, else the QQ one. A non-OK code either falls back to the old
// interface or rejects after a minute's pause. The rate is stored before the minimum check, so a
// rejected item keeps it.
StepResult GoodsPipeline::ApplyCloudCommission(GoodsItem& goods, const AppConfig& config, bool fall_back) {
  const QString pid = config.wx_default_pid.isEmpty() ? config.qq_default_pid : config.wx_default_pid;
  float rate = 0;
  const CloudResult result = calls_.get_privilege(goods.item_id, pid, rate);
  if (result.code != CloudResult::kOk) {
    if (fall_back) {
      LogPrint(u"新接口API调用失败\n%s", result.message);
      LogPrint(u"准备调用备用的老接口");
      return ApplyCommission(goods, config);
    }
    status_.Show(u"新接口申请最高佣金计划失败，不发送！");
    LogPrint(u"申请最高佣金计划失败，不发送！\n%s", result.message);
    Reject(goods, u"申请佣金失败");
    Pause(kMinuteMs);
    return StepResult::kFailed;
  }
  goods.campaign.commission_rate = rate;
  return RateTooLow(goods, rate, config) ? StepResult::kFailed : StepResult::kPassed;
}

// Only successful applications are cached, keyed by item id and valid for today's date string, so
// a refusal asks again next time. Unlike the cloud path, goods.campaign is set only after the rate
// passes.
StepResult GoodsPipeline::ApplyCommission(GoodsItem& goods, const AppConfig& config) {
  const QString today = DateString();
  CommissionCampaign campaign;
  const auto cached = state_.commission_cache.constFind(goods.item_id);
  if (cached != state_.commission_cache.constEnd() && cached->date == today) {
    LogPrint(u"该商品在缓存中有过申请高佣金记录，无需申请");
    campaign = cached->campaign;
  } else {
    status_.Show(u"正在申请商品最高佣金...");
    const AlimamaResult result = calls_.apply_highest_commission(goods.item_id, campaign);
    if (result != kAlimamaOk)
      return Refuse(goods, RefusalOf(kCommissionRefusals, result, kCommissionDataError), result);
    status_.Show(u"最高佣金“%s”申请成功，佣金比例 %.1f %%", campaign.name, campaign.commission_rate);
    state_.commission_cache.insert(goods.item_id, {campaign, today});
  }
  if (RateTooLow(goods, campaign.commission_rate, config)) return StepResult::kFailed;
  goods.campaign = campaign;
  return StepResult::kPassed;
}

// Skipped when checking is off or the item has neither activity id nor me_code, and me_code is
// preferred. coupon_surplus and coupon_start_fee are read from the item after the call.
StepResult GoodsPipeline::CheckCoupon(GoodsItem& goods, const AppConfig& config) {
  if (!config.check_coupon || (goods.activity_id.isEmpty() && goods.me_code.isEmpty())) return StepResult::kPassed;
  status_.Show(u"正在查询优惠券数量");
  LogPrint(u"查询优惠券:%s", goods.coupon_url);
  const AlimamaResult result =
      !goods.me_code.isEmpty()
          ? calls_.check_coupon_by_me(goods.me_code, CouponFieldsOf(goods))
          : calls_.check_coupon_by_activity(goods.item_id, goods.activity_id, CouponFieldsOf(goods));
  if (result != kAlimamaOk) return Refuse(goods, RefusalOf(kCouponRefusals, result, kCouponDataError), result);
  // Sold-out and too-high start fees reject without a pause; a start fee equal to the original
  // price passes.
  if (goods.coupon_surplus == 0) {
    LogPrint(u"未发送，这张优惠券已经被抢完");
    Reject(goods, u"未发送，优惠券被抢完");
    return StepResult::kFailed;
  }
  if (config.filt_coupon_higher_than_price && goods.coupon_start_fee > goods.price_original) {
    LogPrint(u"未发送，优惠券起始价高于商品价格");
    Reject(goods, u"未发送，优惠券高于商品价格");
    return StepResult::kFailed;
  }
  LogPrint(u"优惠券剩余数量：%ld 张", goods.coupon_surplus);
  goods.coupon_count = goods.coupon_surplus;
  return StepResult::kPassed;
}

}  // namespace prunko
