/*
 * Checks and applies the send panel's settings, and formats the texts the panel shows. A PID is
 * found by MatchPid and refused when its member number differs from the logged-in session's. Only
 * then is it written into AppConfig and, through ChatList::EditAll, into the chats, with each
 * chat's PID also kept in config.chat_pids. The numeric send settings are parsed and forced into
 * fixed ranges. Timer windows are checked before they are appended. Every apply function returns
 * the tip the panel shows.
 */
#include "send/send_settings.h"

#include <QRegularExpression>

#include "core/format.h"
#include "core/log_sink.h"
#include "core/no_destructor.h"
#include "core/text_convert.h"

namespace prunko {
namespace {

constexpr char16_t kSaved[] = u"保存成功！";
constexpr char16_t kNotYourPid[] = u"你设置的PID和您登录的阿里妈妈账户不符！";

// Stores (name, PID, tail) in chat_pids: an entry of that name is replaced.
void RememberChatPid(QList<ChatPidEntry>& chat_pids, const QString& name, const QString& pid, const QString* tail) {
  // The first entry whose name matches is updated and the search stops. A null tail leaves that
  // entry's tail as it was.
  for (ChatPidEntry& entry : chat_pids) {
    if (entry.chat_name == name) {
      entry.pid = pid;
      if (tail) entry.tail = *tail;
      return;
    }
  }
  // With no matching entry a new one is appended, with an empty tail when none was given.
  chat_pids.append({name, pid, tail ? *tail : QString()});
}

// Both bounds are inclusive, and a value outside them takes the fallback rather than the nearer
// bound. For example, InRange("150", 1, 99, 10) and InRange("0", 1, 99, 10) both give 10.
int InRange(const QString& text, int low, int high, int otherwise) {
  const int value = WideToLong(text);
  return value < low || value > high ? otherwise : value;
}

}  // namespace

PidMatch MatchPid(const QString& text) {
  // The expression is built once and searched for anywhere in the text. For "x mm_123_45_67 y",
  // captured(0) is "mm_123_45_67" and captured(1) is "123", the member id.
  static const NoDestructor<QRegularExpression> pattern(QStringLiteral(R"(mm_(\d+)_\d+_\d+)"));
  const QRegularExpressionMatch m = pattern->match(text);
  if (!m.hasMatch()) return {};
  return {true, m.captured(0), m.captured(1).toLongLong()};
}

bool PidRefused(const PidMatch& pid, qint64 session_member_id) {
  // A session member id of 0 or less accepts every PID.
  return session_member_id > 0 && pid.member_id != session_member_id;
}

PidOutcome ApplyDefaultPids(const QString& wx_text, const QString& qq_text, qint64 session_member_id, AppConfig& config,
                            ChatList& chats) {
  // Both are checked before either takes effect.
  PidMatch wx;
  // The WeChat box is checked first, so its format or ownership error is reported before the check
  // that both boxes are empty.
  if (!wx_text.isEmpty()) {
    wx = MatchPid(wx_text);
    if (!wx.found) return {QStringLiteral("微信推广位PID格式错误，不能保存！")};
    if (PidRefused(wx, session_member_id)) return {QString::fromUtf16(kNotYourPid)};
  }
  if (wx_text.isEmpty() && qq_text.isEmpty()) return {QStringLiteral("请填写微信或QQ的默认PID！")};
  PidMatch qq;
  if (!qq_text.isEmpty()) {
    qq = MatchPid(qq_text);
    if (!qq.found) return {QStringLiteral("QQ推广位PID格式错误，不能保存！")};
    if (PidRefused(qq, session_member_id)) return {QString::fromUtf16(kNotYourPid)};
  }
  // Both boxes have passed by this point. An empty box leaves its current default unchanged.
  if (wx.found) config.wx_default_pid = wx.pid;
  if (qq.found) config.qq_default_pid = qq.pid;
  // Chats that already have a PID keep it. Each chat that is filled is recorded in chat_pids with
  // a null tail, so a tail stored earlier survives.
  chats.EditAll([&](ChatTarget& chat) {
    if (!chat.pid.isEmpty()) return;
    chat.pid = DefaultPid(config, chat.kind);
    RememberChatPid(config.chat_pids, chat.name, chat.pid, nullptr);
  });
  return {QString::fromUtf16(kSaved), true};
}

PidOutcome ApplyChatPid(int index, const QString& pid_text, const QString& tail, qint64 session_member_id,
                        AppConfig& config, ChatList& chats) {
  if (pid_text.isEmpty()) return {QStringLiteral("请填写推广位PID！")};
  const PidMatch pid = MatchPid(pid_text);
  if (!pid.found) return {QStringLiteral("推广位PID格式错误，不能保存！")};
  if (PidRefused(pid, session_member_id)) return {QString::fromUtf16(kNotYourPid)};
  bool saved = false;
  int i = 0;
  // EditAll visits every chat, and the counter picks the one at `index`. An index past the end
  // edits nothing and returns an empty tip with saved false.
  chats.EditAll([&](ChatTarget& chat) {
    if (i++ != index) return;
    // This is a reference into config, so a kind with no default yet takes this chat's PID as its
    // default.
    QString& kind_default = DefaultPid(config, chat.kind);
    if (kind_default.isEmpty()) kind_default = pid.pid;
    chat.pid = pid.pid;
    chat.tail = tail;
    // The tail goes in by pointer, so the stored tail is overwritten even when the new tail is
    // empty.
    RememberChatPid(config.chat_pids, chat.name, chat.pid, &tail);
    saved = true;
  });
  return {saved ? QString::fromUtf16(kSaved) : QString(), saved};
}

SendSettingsOutcome ApplySendSettings(const SendSettingsInput& in, AppConfig& config) {
  // The interval has a floor of 1 and no ceiling. For example, "-5" becomes 1 and "600" stays 600.
  config.interval_time = qMax(1, static_cast<int>(WideToLong(in.interval_time)));
  config.min_commission_rate = InRange(in.min_commission_rate, 1, 99, 10);
  config.filt_repeat_days = InRange(in.filt_repeat_days, 0, 364, 3);
  config.copytext_delay = InRange(in.copytext_delay, 1, 60, 3);
  config.every_chat_interval_time = InRange(in.every_chat_interval_time, 0, 60, 3);
  config.qq_keyboard = in.qq_keyboard;
  config.mode = in.mode;
  // The hide switch is offered for every mode except the foreground one.
  return {QString::fromUtf16(kSaved), SendModeOf(config.mode) != SendMode::kForeground};
}

TimerOutcome AddTimerWindow(const QString& start_text, const QString& end_text, QList<TimerWindow>& timers) {
  const int start = WideToLong(start_text);
  const int end = WideToLong(end_text);
  // The window is accepted when 0 <= start <= end <= 24. For example, 9 and 22 pass, 0 and 0 pass,
  // and 22 and 9 are refused.
  if (end < start || start < 0 || end > 24) {
    return {false, QStringLiteral("您所填写的时间格式不正确，请重新填写。\r\n\r\n比如早上9点到晚上22点，那么请填写9和22"),
            QStringLiteral("时间格式不正确")};
  }
  timers.append({start, end});
  LogPrint(u"添加定时计划:%d - %d\n", start, end);
  return {true, QString(), QString()};
}

QString TimerRowText(int number, const TimerWindow& timer) {
  // The plan number comes from the caller; nothing here derives it from the list position.
  return FormatString(u" [定时计划%d]   %d 时 - %d 时 ", number, timer.start_hour, timer.end_hour);
}

QStringList SendLogRow(const SendRecord& record, const QString& time) {
  // A failed send shows its remark in the third column instead of the success text.
  return {FormatString(u" %s", ChatKindName(record.kind)), record.title,
          record.success ? QStringLiteral(" 成功") : record.remark, time};
}

}  // namespace prunko
