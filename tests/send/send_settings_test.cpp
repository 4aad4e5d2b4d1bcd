/*
 * Checks the helpers that turn typed settings into config and chat changes: finding a PID in
 * pasted text, refusing one from another Alimama member, default and per-chat PIDs, send settings
 * pulled into range, timer windows and log rows. The ScopedProcessState member is declared first,
 * so it is built before config_ and chats_ and restored after them, and every test starts from a
 * fresh process.
 */
#include "send/send_settings.h"

#include <gtest/gtest.h>

#include "support/process_state.h"

namespace prunko {
namespace {

class SendSettings : public ::testing::Test {
 protected:
  // Chat 0 is a WeChat chat and chat 2 a QQ chat, neither with a PID; chat 1, a QQ chat, has its
  // own PID, so the tests can tell a chat's own PID from a default given to it.
  void SetUp() override {
    chats_.Append({ChatKind::kWeChat, 1, QStringLiteral("家人群"), QString(), QString()});
    chats_.Append({ChatKind::kQq, 2, QStringLiteral("work group"), QStringLiteral("mm_7_7_7"), QString()});
    chats_.Append({ChatKind::kQq, 3, QStringLiteral("qq2"), QString(), QString()});
  }
  test::ScopedProcessState state_;
  AppConfig config_;
  ChatList chats_;
};

// A PID pasted inside a whole link is kept alone.
TEST_F(SendSettings, PidsInText) {
  // The member id is the first number after mm_, and a PID needs three numbers, so mm_123_456
  // below matches nothing.
  const PidMatch m = MatchPid(QStringLiteral("https://s.click.taobao.com/t?e=x&pid=mm_12345678_1001_2001&unid=9"));
  EXPECT_TRUE(m.found);
  EXPECT_EQ(m.pid, QStringLiteral("mm_12345678_1001_2001"));
  EXPECT_EQ(m.member_id, 12345678);
  EXPECT_FALSE(MatchPid(QStringLiteral("mm_123_456")).found);
  EXPECT_FALSE(PidRefused(m, 0));  // nobody logged in to Alimama
  EXPECT_FALSE(PidRefused(m, 12345678));
  EXPECT_TRUE(PidRefused(m, 87654321));
}

TEST_F(SendSettings, DefaultPids) {
  struct Case {
    const char* wx;
    const char* qq;
    const char* tip;
    const char* wx_after;
    const char* qq_after;
  };
  // The logged-in member is 1 and the config starts with mm_1_1_1 and mm_1_1_2. Whenever either
  // typed PID is refused, for its format or for its member, neither default changes. A PID with
  // pid= in front is read out of its text, and an empty WeChat field keeps the old default.
  const Case cases[] = {
      {"", "", "请填写微信或QQ的默认PID！", "mm_1_1_1", "mm_1_1_2"},
      {"mm_1_2", "", "微信推广位PID格式错误，不能保存！", "mm_1_1_1", "mm_1_1_2"},
      {"", "pid=mm_1_1_9", "保存成功！", "mm_1_1_1", "mm_1_1_9"},  // the WeChat default stays
      {"mm_1_5_5", "mm_2_5_5", "你设置的PID和您登录的阿里妈妈账户不符！", "mm_1_1_1", "mm_1_1_2"},
      {"mm_2_5_5", "mm_1_5_5", "你设置的PID和您登录的阿里妈妈账户不符！", "mm_1_1_1", "mm_1_1_2"},
      {"mm_1_5_5", "bad", "QQ推广位PID格式错误，不能保存！", "mm_1_1_1", "mm_1_1_2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tip);
    AppConfig config;
    config.wx_default_pid = "mm_1_1_1";
    config.qq_default_pid = "mm_1_1_2";
    const PidOutcome outcome = ApplyDefaultPids(QString::fromUtf8(c.wx), QString::fromUtf8(c.qq), 1, config, chats_);
    EXPECT_EQ(outcome.tip, QString::fromUtf8(c.tip));
    EXPECT_EQ(outcome.saved, std::string_view(c.tip) == "保存成功！");
    // A refused default never takes effect, not even in memory.
    EXPECT_EQ(config.wx_default_pid, QString::fromUtf8(c.wx_after));
    EXPECT_EQ(config.qq_default_pid, QString::fromUtf8(c.qq_after));
  }
}

TEST_F(SendSettings, DefaultsGoToChatsWithoutAPid) {
  config_.chat_pids = {{QStringLiteral("qq2"), QString(), QStringLiteral("尾巴")}};
  // Member 0 means no Alimama login, so mm_0_1_1 and mm_9_1_2 are both taken even though their
  // member ids differ.
  EXPECT_EQ(ApplyDefaultPids(QStringLiteral("mm_0_1_1"), QStringLiteral("mm_9_1_2"), 0, config_, chats_).tip,
            QStringLiteral("保存成功！"));
  const QList<ChatTarget> chats = chats_.Snapshot();
  EXPECT_EQ(chats[0].pid, QStringLiteral("mm_0_1_1"));
  EXPECT_EQ(chats[1].pid, QStringLiteral("mm_7_7_7"));  // its own
  EXPECT_EQ(chats[2].pid, QStringLiteral("mm_9_1_2"));
  // Only the chats that got a default appear here. The existing qq2 entry is filled in place and
  // keeps its tail and its position, 家人群 is appended after it, and the chat with its own PID gets
  // no entry.
  EXPECT_EQ(config_.chat_pids,
            (QList<ChatPidEntry>{{QStringLiteral("qq2"), QStringLiteral("mm_9_1_2"), QStringLiteral("尾巴")},
                                 {QStringLiteral("家人群"), QStringLiteral("mm_0_1_1"), QString()}}));
}

TEST_F(SendSettings, AChatsOwnPid) {
  // Chat 0 is the WeChat chat. The logged-in member is 4, so mm_5_1_1 is refused even though it is
  // well formed.
  EXPECT_EQ(ApplyChatPid(0, QString(), QString(), 0, config_, chats_).tip, QStringLiteral("请填写推广位PID！"));
  EXPECT_EQ(ApplyChatPid(0, QStringLiteral("mm_x"), QString(), 0, config_, chats_).tip,
            QStringLiteral("推广位PID格式错误，不能保存！"));
  const PidOutcome refused = ApplyChatPid(0, QStringLiteral("mm_5_1_1"), QString(), 4, config_, chats_);
  EXPECT_EQ(refused.tip, QStringLiteral("你设置的PID和您登录的阿里妈妈账户不符！"));
  EXPECT_FALSE(refused.saved);
  const PidOutcome saved =
      ApplyChatPid(0, QStringLiteral(" mm_4_1_1 "), QStringLiteral("【专享】"), 4, config_, chats_);
  EXPECT_EQ(saved.tip, QStringLiteral("保存成功！"));
  EXPECT_TRUE(saved.saved);
  EXPECT_EQ(chats_.Snapshot()[0].pid, QStringLiteral("mm_4_1_1"));
  EXPECT_EQ(chats_.Snapshot()[0].tail, QStringLiteral("【专享】"));
  EXPECT_EQ(config_.wx_default_pid, QStringLiteral("mm_4_1_1"));  // it had none
  EXPECT_TRUE(config_.qq_default_pid.isEmpty());
  EXPECT_EQ(config_.chat_pids,
            (QList<ChatPidEntry>{{QStringLiteral("家人群"), QStringLiteral("mm_4_1_1"), QStringLiteral("【专享】")}}));
}

TEST_F(SendSettings, SendSettingsRepairedIntoTheirRanges) {
  struct Case {
    SendSettingsInput in;
    int rate, interval, days, delay, pause;
    bool show_switch;
  };
  // Each row holds rate, interval, repeat days, copy delay and pause as typed, then two ints that
  // are stored unchanged. Every row saves. Row two shows the fallbacks 10, 1, 3, 3, 3 for values
  // out of range, row four the end values that are kept (99, 720, 0, 60, 0), and row five reads
  // "1x" as 1 and empty text as 1. show_hide_switch is false only in the row whose two ints are
  // both 0.
  const Case cases[] = {
      {{"20", "5", "3", "3", "3", 1, 2}, 20, 5, 3, 3, 3, true},
      {{"0", "0", "365", "0", "61", 0, 0}, 10, 1, 3, 3, 3, false},
      {{"100", "-3", "-1", "61", "-1", 0, 1}, 10, 1, 3, 3, 3, true},
      {{"99", "720", "0", "60", "0", 0, 2}, 99, 720, 0, 60, 0, true},
      {{"1x", "", "364", "1", "60", 0, 2}, 1, 1, 364, 1, 60, true},
  };
  for (const Case& c : cases) {
    AppConfig config;
    const SendSettingsOutcome out = ApplySendSettings(c.in, config);
    EXPECT_EQ(out.tip, QStringLiteral("保存成功！"));
    EXPECT_EQ(out.show_hide_switch, c.show_switch);
    EXPECT_EQ((std::vector<int>{config.min_commission_rate, config.interval_time, config.filt_repeat_days,
                                config.copytext_delay, config.every_chat_interval_time}),
              (std::vector<int>{c.rate, c.interval, c.days, c.delay, c.pause}))
        << c.in.min_commission_rate.toStdString();
    EXPECT_EQ(config.qq_keyboard, c.in.qq_keyboard);
    EXPECT_EQ(config.mode, c.in.mode);
  }
}

TEST_F(SendSettings, TimerWindows) {
  QList<TimerWindow> timers;
  // A window is refused when its start is after its end, when a number is negative or when the end
  // is past 24, and a refused window is never appended. A start equal to its end is taken.
  EXPECT_FALSE(AddTimerWindow(QStringLiteral("22"), QStringLiteral("8"), timers).added);
  EXPECT_EQ(AddTimerWindow(QStringLiteral("-1"), QStringLiteral("8"), timers).box_title,
            QStringLiteral("时间格式不正确"));
  EXPECT_FALSE(AddTimerWindow(QStringLiteral("9"), QStringLiteral("25"), timers).added);
  EXPECT_TRUE(AddTimerWindow(QStringLiteral("9"), QStringLiteral("24"), timers).added);
  EXPECT_TRUE(AddTimerWindow(QStringLiteral("9"), QStringLiteral("9"), timers).added);
  EXPECT_TRUE(AddTimerWindow(QStringLiteral("x"), QStringLiteral("y"), timers).added);  // both read as 0
  EXPECT_EQ(timers, (QList<TimerWindow>{{9, 24}, {9, 9}, {0, 0}}));
  EXPECT_EQ(TimerRowText(1, timers[0]), QStringLiteral(" [定时计划1]   9 时 - 24 时 "));
}

TEST_F(SendSettings, SendLogRows) {
  EXPECT_EQ(SendLogRow({ChatKind::kWeChat, QStringLiteral("保温杯"), true, QString()}, QStringLiteral("09:00:01")),
            (QStringList{QStringLiteral(" 微信"), QStringLiteral("保温杯"), QStringLiteral(" 成功"),
                         QStringLiteral("09:00:01")}));
  // A failed send puts its reason text, as given, in the third column, where a success shows its
  // result.
  EXPECT_EQ(SendLogRow({ChatKind::kQq, QStringLiteral("T恤"), false, QStringLiteral(" 您关掉了群")}, QString())[2],
            QStringLiteral(" 您关掉了群"));
}

}  // namespace
}  // namespace prunko
