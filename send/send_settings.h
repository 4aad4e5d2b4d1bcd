#pragma once

#include <QList>
#include <QString>

#include "chat/chat_list.h"
#include "core/app_config.h"
#include "send/send_listener.h"

namespace prunko {

// The rules behind the send panel's boxes; each returns what the box shows.
// UI thread (they edit the chat list's PIDs).

// A PID found anywhere in a text ("mm_<member>_<site>_<adzone>"), with the
// member id it belongs to.
struct PidMatch {
  bool found = false;
  QString pid;
  qint64 member_id = 0;
};
PidMatch MatchPid(const QString& text);
// Whether the PID belongs to another Alimama member than the one logged in
// (`session_member_id` 0: nobody is, and any PID is taken).
bool PidRefused(const PidMatch& pid, qint64 session_member_id);

// What a PID box shows after its save, and whether it saved.
struct PidOutcome {
  QString tip;
  bool saved = false;
};

// "设置默认推广位PID": the two defaults, checked, then given to every chat
// without a PID of its own (remembered in chat_pids). A default takes
// effect only once it passed every check.
PidOutcome ApplyDefaultPids(const QString& wx_text, const QString& qq_text, qint64 session_member_id, AppConfig& config,
                            ChatList& chats);

// "设置分群推广位PID" for the chat at `index`: its PID and tail, remembered
// in chat_pids; the chat's kind's default when there is none yet.
PidOutcome ApplyChatPid(int index, const QString& pid_text, const QString& tail, qint64 session_member_id,
                        AppConfig& config, ChatList& chats);

// "发群设置": the edits' numbers repaired into their ranges.
struct SendSettingsInput {
  QString min_commission_rate;
  QString interval_time;
  QString filt_repeat_days;
  QString copytext_delay;
  QString every_chat_interval_time;
  int qq_keyboard = 0;
  int mode = 2;
};
struct SendSettingsOutcome {
  QString tip;
  bool show_hide_switch = true;  // only the background modes may hide the chats
};
SendSettingsOutcome ApplySendSettings(const SendSettingsInput& input, AppConfig& config);

// "定时计划": a window of whole hours, start <= end, within 0..24.
struct TimerOutcome {
  bool added = false;
  QString box_text;  // the message box when refused
  QString box_title;
};
TimerOutcome AddTimerWindow(const QString& start_text, const QString& end_text, QList<TimerWindow>& timers);
QString TimerRowText(int number, const TimerWindow& timer);

// A send log row: 发送对象, 内容, 备注, 时间.
QStringList SendLogRow(const SendRecord& record, const QString& time);

}  // namespace prunko
