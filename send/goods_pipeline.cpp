#include "send/goods_pipeline.h"

#include <QDir>
#include <QFile>

#include "alimama/alimama_session.h"
#include "cloud/account_session.h"
#include "core/app_paths.h"
#include "core/clock.h"
#include "core/date_util.h"
#include "core/file_util.h"
#include "core/log_sink.h"
#include "goods/goods_picture.h"

namespace prunko {
namespace {

constexpr qint64 kMinuteMs = 60000;
constexpr qint64 kPidWarningMs = 30000;

enum PrivilegeMode { kOldInterface = 1, kNewInterface = 2, kNewThenOld = 3 };

void Reject(GoodsItem& goods, const char16_t* text) {
  goods.send_status = GoodsItem::kSendFailed;
  goods.send_status_text = QString::fromUtf16(text);
}

void Sleep(qint64 ms) { CurrentClock().Sleep(ms); }

// The interval Alimama is asked at after it refused `count` times.
void ThrottleRequests(int count) { SetRequestInterval(count * 5 + 5); }

}  // namespace

template <typename... Args>
void GoodsPipeline::Report(QStringView format, const Args&... args) {
  status_.Show(format, args...);
  LogPrint(format, args...);
}

int GoodsPipeline::RunGoodsPipeline(GoodsItem& goods, const QList<ChatTarget>& chats) {
  const AppConfig config = CurrentConfig();
  LogPrint(u"\n【准备发送商品：%s】", goods.title);
  status_.Show(u"准备发送商品：%s", goods.title);
  QString picture_file;
  if (FetchPicture(goods, picture_file) < 0) return -1;
  switch (CurrentAccount().privilege_mode) {
    case kOldInterface:
      if (ApplyCommission(goods, config) < 0) return -1;
      break;
    case kNewInterface:
      if (ApplyCloudCommission(goods, config, false) < 0) return -1;
      break;
    case kNewThenOld:
      if (ApplyCloudCommission(goods, config, true) < 0) return -1;
      break;
    default:
      break;
  }
  if (CheckCoupon(goods, config) < 0) return -1;

  bool uploaded = false;  // to the summary site, once per item
  for (const ChatTarget& chat : chats) SendToChat(goods, chat, picture_file, config, uploaded);
  Report(u"本商品的发送任务执行完毕");
  return 1;
}

void GoodsPipeline::SendToChat(GoodsItem& goods, const ChatTarget& chat, const QString& picture_file,
                               const AppConfig& config, bool& uploaded) {
  status_.Show(u"开始生成文案");
  QString text;
  QString tao_password;
  if (!calls_.RenderCopyText(state_.render_cache, chat.kind, chat.pid, chat.name, goods, text, tao_password)) {
    status_.Show(u"发送失败:转链失败");
    ShowRecord({chat.kind, goods.title, false, QStringLiteral("转链失败")});
    return;
  }
  if (!chat.tail.isEmpty()) text += u'\r' + chat.tail;

  const qint64 member_id = CurrentAlimamaSession().memberId;
  if (!chat.pid.contains(QString::number(member_id))) {
    if (chat.pid.isEmpty()) {
      Report(u"警告：您的群“%s”还没有设置推广位PID，将无法申请高佣", chat.name);
    } else {
      Report(u"警告：您的群“%s”设置的PID(%s)与您登录的阿里妈妈账号ID(%lld)不符合，将无法申请高佣", chat.name, chat.pid,
             member_id);
    }
    Sleep(kPidWarningMs);
  } else if (config.upload_to_huizong && !uploaded &&
             (chat.pid == config.wx_default_pid || chat.pid == config.qq_default_pid)) {
    if (!tao_password.contains(u'￥')) {
      LogPrint(u"未生成淘口令，不能上传到汇总网站");
    } else {
      uploaded = true;
      calls_.UploadToSummarySite(goods, tao_password);
    }
  }

  Report(u"将优惠信息发至“%s”", chat.name);
  const SendResult result = chat.kind == ChatTarget::kWeChat
                                ? calls_.SendToWeChat(chat.hwnd, chat.name, picture_file, text)
                                : calls_.SendToQq(chat.hwnd, chat.name, picture_file, text);
  SendRecord record{chat.kind, goods.title, false, QString()};
  switch (result) {
    case kSendDone:
      Report(u"发送成功");
      goods.send_status = GoodsItem::kSent;
      goods.send_status_text = QStringLiteral("发送成功");
      history_.AddToHistory(goods.item_id);
      LogPrint(u"已添加记录进今日发送历史");
      record.success = true;
      break;
    case kSendChatNotFound:
      Report(u"没有找到聊天窗口“%s”", chat.name);
      record.remark = QStringLiteral(" 您关掉了群");
      break;
    default:
      Report(u"发送失败");
      record.remark = QStringLiteral(" 失败");
      break;
  }
  ShowRecord(record);
  Sleep(config.every_chat_interval_time > 60 ? 2000 : qint64(config.every_chat_interval_time) * 1000);
}

void GoodsPipeline::ShowRecord(const SendRecord& record) {
  if (listener_) listener_->ShowGoodsSendRecord(record);
}

int GoodsPipeline::FetchPicture(GoodsItem& goods, QString& picture_file) {
  const QString url = PictureUrl(goods);
  const QString temp_dir = Paths().temp_dir;
  picture_file = PictureFile(temp_dir, url);
  if (!FileExists(picture_file)) {
    status_.Show(u"准备下载商品的网络图片");
    LogPrint(u"准备下载网络图片：%s", url);
    QDir().mkpath(temp_dir);
    if (!calls_.Download(url, picture_file)) {
      Reject(goods, u"未发送，图片下载失败");
      Report(u"网络图片下载失败");
      QFile::remove(picture_file);
      return -1;
    }
  }
  LogPrint(u"商品图片：%s", picture_file);
  return 1;
}

bool GoodsPipeline::RateTooLow(GoodsItem& goods, float rate, const AppConfig& config) {
  if (static_cast<double>(config.min_commission_rate) <= static_cast<double>(rate)) return false;
  Report(u"最高佣金低于%d%%，不发送！", config.min_commission_rate);
  Reject(goods, u"未发送，佣金太低");
  return true;
}

int GoodsPipeline::ApplyCloudCommission(GoodsItem& goods, const AppConfig& config, bool fall_back) {
  const QString pid = config.wx_default_pid.isEmpty() ? config.qq_default_pid : config.wx_default_pid;
  float rate = 0;
  const CloudResult result = calls_.GetPrivilege(goods.item_id, pid, rate);
  if (result.code != 0) {
    if (fall_back) {
      LogPrint(u"新接口API调用失败\n%s", result.message);
      LogPrint(u"准备调用备用的老接口");
      return ApplyCommission(goods, config);
    }
    status_.Show(u"新接口申请最高佣金计划失败，不发送！");
    LogPrint(u"申请最高佣金计划失败，不发送！\n%s", result.message);
    Reject(goods, u"申请佣金失败");
    Sleep(kMinuteMs);
    return -1;
  }
  goods.campaign.commission_rate = rate;
  return RateTooLow(goods, rate, config) ? -1 : 1;
}

int GoodsPipeline::ApplyCommission(GoodsItem& goods, const AppConfig& config) {
  const QString today = DateString();
  CommissionCampaign campaign;
  const auto cached = state_.commission_cache.constFind(goods.item_id);
  if (cached != state_.commission_cache.constEnd() && cached->date == today) {
    LogPrint(u"该商品在缓存中有过申请高佣金记录，无需申请");
    campaign = cached->campaign;
  } else {
    status_.Show(u"正在申请商品最高佣金...");
    const AlimamaResult result = calls_.ApplyHighestCommission(goods.item_id, campaign);
    switch (result) {
      case kAlimamaOk:
        status_.Show(u"最高佣金“%s”申请成功，佣金比例 %.1f %%", campaign.name, campaign.commission_rate);
        state_.commission_cache.insert(goods.item_id, {campaign, today});
        break;
      case kAlimamaNetworkError:
        Report(u"申请佣金失败，网络错误！");
        Sleep(kMinuteMs);
        return -1;
      case kAlimamaNoResult:
        Report(u"该商品已经下架，不发送！");
        Reject(goods, u"商品已下架");
        Sleep(kMinuteMs);
        return -1;
      case kAlimamaNotLoggedIn:
        Report(u"申请佣金失败，阿里妈妈登录失效，软件将等待1分钟再自动发送！");
        Sleep(kMinuteMs);
        return -1;
      case kAlimamaTokenExpired:
        Report(u"申请佣金失败，令牌失效！");
        Sleep(kMinuteMs);
        return -1;
      case kAlimamaBusy:
        Report(u"申请佣金失败，阿里妈妈服务器繁忙，1分钟后将自动重试！");
        Sleep(kMinuteMs);
        return -1;
      case kAlimamaDenied:
        LogPrint(u"申请佣金失败，访问阿里妈妈请求数据过于频繁，被阿里妈妈限制访问，软件将等待5分钟再自动发送！");
        status_.Show(u"访问阿里妈妈过于频繁，限制访问，等待5分钟后自动继续");
        ++state_.throttle_count;
        Sleep(5 * kMinuteMs + CurrentClock().TickCount() % 1000);
        status_.Show(u"继续发送...");
        ThrottleRequests(state_.throttle_count);
        return -1;
      case kAlimamaNotVerified:
        LogPrint(u"您还没有在阿里妈妈进行身份认证哦，请前往淘宝联盟认证，等待2分钟后自动继续！");
        status_.Show(u"您还没有在阿里妈妈进行身份认证哦，请前往淘宝联盟认证，等待2分钟后自动继续");
        Reject(goods, u"未在阿里妈妈身份认证");
        Sleep(2 * kMinuteMs);
        return -1;
      case kAlimamaRejected:
        Report(u"申请最高佣金计划失败，不发送！");
        Reject(goods, u"申请佣金失败");
        Sleep(kMinuteMs);
        return -1;
      default:
        Report(u"申请最高佣金计划失败，不发送，数据错误！");
        Reject(goods, u"申请佣金失败，数据错误");
        Sleep(kMinuteMs);
        return -1;
    }
  }
  if (RateTooLow(goods, campaign.commission_rate, config)) return -1;
  goods.campaign = campaign;
  return 1;
}

int GoodsPipeline::CheckCoupon(GoodsItem& goods, const AppConfig& config) {
  if (!config.check_coupon || (goods.activity_id.isEmpty() && goods.me_code.isEmpty())) return 1;
  status_.Show(u"正在查询优惠券数量");
  LogPrint(u"查询优惠券:%s", goods.coupon_url);
  const AlimamaResult result = !goods.me_code.isEmpty()
                                   ? calls_.CheckCouponByMe(goods.me_code, CouponFieldsOf(goods))
                                   : calls_.CheckCouponByActivity(goods.item_id, goods.activity_id, CouponFieldsOf(goods));
  switch (result) {
    case kAlimamaOk:
      if (goods.coupon_surplus == 0) {
        LogPrint(u"未发送，这张优惠券已经被抢完");
        Reject(goods, u"未发送，优惠券被抢完");
        return -1;
      }
      if (config.filt_coupon_higher_than_price && goods.coupon_start_fee > goods.price_original) {
        LogPrint(u"未发送，优惠券起始价高于商品价格");
        Reject(goods, u"未发送，优惠券高于商品价格");
        return -1;
      }
      LogPrint(u"优惠券剩余数量：%ld 张", goods.coupon_surplus);
      goods.coupon_count = goods.coupon_surplus;
      return 1;
    case kAlimamaNetworkError:
      status_.Show(u"优惠券查询失败，请检查你的网络是否正常");
      LogPrint(u"未发送，优惠券查询失败，请检查你的网络是否正常");
      Sleep(kMinuteMs);
      return -1;
    case kAlimamaBusy:
      Report(u"优惠券查询失败(%d)，阿里妈妈服务器繁忙，1分钟后将自动重试", int(result));
      Sleep(kMinuteMs);
      return -1;
    case kAlimamaDenied:
      Report(u"优惠券查询失败(%d)，访问阿里妈妈过于频繁，休息3分钟", int(result));
      Reject(goods, u"未发送，优惠券数据错误");
      Sleep(3 * kMinuteMs);
      ThrottleRequests(state_.throttle_count);
      return -1;
    default:
      status_.Show(u"优惠券查询失败(%d)，阿里妈妈返回优惠券数据错误", int(result));
      LogPrint(u"优惠券查询失败(%d)，阿里妈妈返回数据错误", int(result));
      Reject(goods, u"未发送，优惠券数据错误");
      Sleep(20000);
      return -1;
  }
}

}  // namespace prunko
