#include "send/send_engine.h"

#include <latch>

#include "core/date_util.h"
#include "send_fixture.h"

namespace prunko::test {
namespace {

class SendEngineTest : public SendFixture {
 protected:
  void SetUp() override {
    SendFixture::SetUp();
    SkipCommissionAndCoupon();
    UpdateConfig([](AppConfig& c) { c.interval_time = 1; });
  }
  // A sent item's wait with interval_time 1: a minute from its start, but
  // 30 s at least.
  static bool SentWait(qint64 wait) { return wait >= 30000 && wait < 60000; }
  QString Status() const { return engine_.StatusText().section(QStringLiteral("]  "), 1); }
  void At(int hour, int minute) { scene_.clock.SetLocalNow(QDateTime(QDate(2018, 1, 5), QTime(hour, minute))); }
};

// interval_time counts from the item's start, but at least 30 s pass; a
// rejected item is followed by 10 s.
TEST_F(SendEngineTest, TheWaitAfterAnItem) {
  Pool({Goods(1), Goods(2), Goods(3)});
  calls_.download = [](const QString& url, const QString& file) {
    CurrentClock().Sleep(url.endsWith(u"/1.jpg") ? 50000 : 1000);  // a slow picture
    QFile f(file);
    return !url.endsWith(u"/3.jpg") && f.open(QIODevice::WriteOnly) && f.write("JPEG") == 4;
  };
  EXPECT_EQ(engine_.RunCycle(), 30000);
  EXPECT_EQ(Status(), QStringLiteral("30 秒后发送下一个商品"));

  UpdateConfig([](AppConfig& c) { c.interval_time = 5; });
  const qint64 before = scene_.clock.TickCount();
  const qint64 wait = engine_.RunCycle();
  // Counted from the copy of the item, a few log lines after the turn began.
  const qint64 turn = scene_.clock.TickCount() - before;
  EXPECT_GE(wait, 300000 - turn);
  EXPECT_LE(wait, 300000 - turn + 4 * LogSink::kPauseMs);

  EXPECT_EQ(engine_.RunCycle(), 10000);  // the picture could not be had
  EXPECT_EQ(PoolAt(2).send_status_text, QStringLiteral("未发送，图片下载失败"));
  EXPECT_TRUE(LogHas(QStringLiteral("变更商品状态为：(-1)未发送，图片下载失败")));
  EXPECT_EQ(listener_.StatusKeys(), KeysAt({0, 1, 2}));

  EXPECT_EQ(engine_.RunCycle(), 15000);
  EXPECT_EQ(Status(), QStringLiteral("商品已发完，等待添加新商品..."));
}

// A large interval is computed in 64 bits: it never wraps into a short wait.
TEST_F(SendEngineTest, ALargeIntervalDoesNotOverflow) {
  UpdateConfig([](AppConfig& c) { c.interval_time = 40000; });
  Pool({Goods(1)});
  EXPECT_GT(engine_.RunCycle(), qint64(2147483647));
}

TEST_F(SendEngineTest, TimeWindows) {
  UpdateConfig([](AppConfig& c) { c.timers = {{9, 22}}; });
  Pool({Goods(1), Goods(2)});
  engine_.SetTimerActive(true);
  At(21, 59);
  EXPECT_TRUE(SentWait(engine_.RunCycle()));
  At(22, 0);
  EXPECT_EQ(engine_.RunCycle(), 5000);
  EXPECT_EQ(Status(), QStringLiteral("定时计划已启用，现在未达到定时计划指定时间，等待中."));
  At(8, 59);
  EXPECT_EQ(engine_.RunCycle(), 5000);
  engine_.SetTimerActive(false);  // the check box, not the list, switches them on
  EXPECT_TRUE(SentWait(engine_.RunCycle()));

  Pool({Goods(3)});
  UpdateConfig([](AppConfig& c) { c.timers.clear(); });
  engine_.SetTimerActive(true);
  At(12, 0);
  EXPECT_EQ(engine_.RunCycle(), 5000);
  EXPECT_EQ(PoolAt(2).send_status, GoodsItem::kWaiting);
}

// Items sent in the last filt_repeat_days are skipped with status 2 (the
// goods store hears of each); items queued again go out all the same.
TEST_F(SendEngineTest, TheRepeatFilter) {
  UpdateConfig([](AppConfig& c) { c.filt_repeat_days = 3; });
  QDir().mkpath(Paths().cached_dir);
  WriteAll(SendHistoryFile(QStringLiteral("2018-1-5")), "11|");
  WriteAll(SendHistoryFile(QStringLiteral("2018-1-3")), "|12||13|");
  WriteAll(SendHistoryFile(QStringLiteral("2018-1-2")), "14|");  // too old
  engine_.LoadHistory();
  EXPECT_TRUE(LogHas(QStringLiteral("读取到 2018-1-3 的发群历史记录：2条")));

  Pool({Goods(11), Goods(12), Goods(14), Goods(13)});
  SetPoolStatus(3, GoodsItem::kQueuedAgain);
  EXPECT_TRUE(SentWait(engine_.RunCycle()));
  EXPECT_EQ(PoolAt(0).send_status, GoodsItem::kSkippedRepeat);
  EXPECT_EQ(PoolAt(0).send_status_text, QStringLiteral("未发送, 近3天发过"));
  EXPECT_EQ(PoolAt(1).send_status, GoodsItem::kSkippedRepeat);
  EXPECT_EQ(PoolAt(2).send_status, GoodsItem::kSent);
  EXPECT_EQ(listener_.StatusKeys(), KeysAt({0, 1, 2}));

  EXPECT_TRUE(SentWait(engine_.RunCycle()));  // the queued-again 13
  EXPECT_EQ(PoolAt(3).send_status, GoodsItem::kSent);
  EXPECT_EQ(engine_.RunCycle(), 15000);
  EXPECT_EQ(ReadAll(SendHistoryFile(QStringLiteral("2018-1-5"))), QByteArray("11|14|"));  // 13 was in it already
}

TEST_F(SendEngineTest, TheRepeatFilterSwitchedOff) {
  UpdateConfig([](AppConfig& c) { c.filt_repeat_days = 0; });
  Pool({Goods(21), Goods(21)});
  EXPECT_TRUE(SentWait(engine_.RunCycle()));
  EXPECT_TRUE(SentWait(engine_.RunCycle()));
  EXPECT_EQ(PoolAt(1).send_status, GoodsItem::kSent);
}

TEST_F(SendEngineTest, AnItemThatReachedNoChatComesAgain) {
  for (const ChatTarget& chat : chats_.Snapshot()) scene_.desktop.CloseWindow(chat.hwnd);
  Pool({Goods(31), Goods(32)});
  EXPECT_TRUE(SentWait(engine_.RunCycle()));
  EXPECT_EQ(PoolAt(0).send_status, GoodsItem::kWaiting);
  EXPECT_TRUE(SentWait(engine_.RunCycle()));
  EXPECT_EQ(calls_.coupon_lookups.size(), 0u);
  EXPECT_EQ(listener_.Records().size(), 4u);
  EXPECT_EQ(listener_.StatusKeys(), KeysAt({0, 0}));  // the same item both times
}

// The chat list and the settings are read as a copy for each item: a chat
// removed meanwhile still gets the item in progress, not the next.
TEST_F(SendEngineTest, TheChatListIsACopyPerItem) {
  Pool({Goods(41), Goods(42)});
  calls_.render = [this](ChatKind kind, const QString& pid, QString& text, QString&) {
    text = pid;
    if (kind == ChatKind::kWeChat) chats_.RemoveAt(0);
    return true;
  };
  EXPECT_TRUE(SentWait(engine_.RunCycle()));
  EXPECT_EQ(listener_.Records().size(), 2u);
  EXPECT_TRUE(SentWait(engine_.RunCycle()));
  EXPECT_EQ(listener_.Records().size(), 3u);
}

TEST_F(SendEngineTest, HistoryAcrossMidnight) {
  Pool({Goods(51), Goods(52)});
  At(23, 59);
  EXPECT_TRUE(SentWait(engine_.RunCycle()));
  At(0, 1);
  scene_.clock.SetLocalNow(QDateTime(QDate(2018, 1, 6), QTime(0, 1)));
  EXPECT_TRUE(SentWait(engine_.RunCycle()));
  EXPECT_EQ(engine_.history().days().size(), 1);
  EXPECT_EQ(engine_.history().days()[0].date, QStringLiteral("2018-1-5"));
  EXPECT_EQ(ReadAll(SendHistoryFile(QStringLiteral("2018-1-5"))), QByteArray("51|"));
  EXPECT_EQ(ReadAll(SendHistoryFile(QStringLiteral("2018-1-6"))), QByteArray("51|52|"));
}

TEST_F(SendEngineTest, LoadingWithoutACacheFolderCreatesIt) {
  UpdateConfig([](AppConfig& c) { c.filt_repeat_days = 3; });
  ASSERT_FALSE(QDir(Paths().cached_dir).exists());
  SendHistory history;
  history.LoadHistory(3);
  EXPECT_TRUE(QDir(Paths().cached_dir).exists());
  WriteAll(SendHistoryFile(QStringLiteral("2018-1-4")), "7|abc|8");
  history.LoadHistory(3);
  EXPECT_TRUE(history.IsInHistory(0));  // what is not a number loads as 0
  EXPECT_TRUE(history.IsInHistory(8));
  ASSERT_EQ(history.days().size(), 2);
  EXPECT_EQ(history.days()[1].ids, (QList<qint64>{7, 0, 8}));
}

// Today's file is written again after every item: one that holds anything
// but ids is kept aside first, and every id in it still counts.
TEST_F(SendEngineTest, TodaysDamagedHistoryIsKeptAsideAndItsIdsStillCount) {
  UpdateConfig([](AppConfig& c) { c.filt_repeat_days = 2; });
  QDir().mkpath(Paths().cached_dir);
  const QByteArray damaged("11|12\0\0\0\0|13|\xFF|14", 17);
  WriteAll(SendHistoryFile(QStringLiteral("2018-1-5")), damaged);
  WriteAll(SendHistoryFile(QStringLiteral("2018-1-4")), "21|x|");  // read only, never written: left as it is
  SendHistory history;
  history.LoadHistory(2);
  for (qint64 id : {11, 12, 13, 14, 21}) EXPECT_TRUE(history.IsInHistory(id)) << id;

  const QStringList copies =
      QDir(Paths().cached_dir).entryList({QStringLiteral("send_history_2018-1-5.damaged-*.txt")}, QDir::Files);
  ASSERT_EQ(copies.size(), 1);
  EXPECT_EQ(ReadAll(Paths().cached_dir + copies[0]), damaged);
  EXPECT_EQ(ReadAll(SendHistoryFile(QStringLiteral("2018-1-5"))), QByteArray("11|12|13|0|14|"));
  EXPECT_EQ(ReadAll(SendHistoryFile(QStringLiteral("2018-1-4"))), QByteArray("21|x|"));
  const QString told = QStringLiteral("今天的发群历史记录文件已损坏，原文件已另存为%1，读出的5条记录已写入新文件")
                           .arg(Paths().cached_dir + copies[0]);
  EXPECT_TRUE(LogHas(told));
  ASSERT_EQ(scene_.prompt.Shown().size(), 1u);
  EXPECT_EQ(scene_.prompt.Shown()[0].text, told);

  history.AddToHistory(15);
  SendHistory next_start;
  next_start.LoadHistory(2);
  EXPECT_TRUE(next_start.IsInHistory(15));
  EXPECT_EQ(QDir(Paths().cached_dir).entryList({QStringLiteral("*.damaged-*")}, QDir::Files).size(), 1);
  EXPECT_EQ(scene_.prompt.Shown().size(), 1u);
}

TEST_F(SendEngineTest, StartChecksInOrder) {
  struct Case {
    bool authorised;
    bool chats;
    bool pids;
    const char16_t* text;  // null: starts
    const char16_t* title;
  };
  const Case cases[] = {
      {false, true, true, kNotAuthorisedText, kNotAuthorisedTitle},
      {true, false, true, kNoChatsText, kNoChatsTitle},
      {true, true, false, kNoPidText, kNoPidTitle},
      {true, true, true, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? QString::fromUtf16(c.text).toStdString() : "starts");
    SetAlimamaLoggedIn(c.authorised);
    QList<ChatTarget> saved = chats_.Snapshot();
    if (!c.chats) chats_.Clear();
    UpdateConfig([&](AppConfig& cfg) {
      cfg.wx_default_pid = c.pids ? "mm_12345678_1_1" : "";
      cfg.qq_default_pid = "";
    });
    const size_t shown = scene_.prompt.Shown().size();
    scene_.desktop.ClearJournal();
    EXPECT_EQ(engine_.StartSending(), c.text == nullptr);
    if (c.text) {
      ASSERT_EQ(scene_.prompt.Shown().size(), shown + 1);
      EXPECT_EQ(scene_.prompt.Shown().back(),
                (PromptBox{QString::fromUtf16(c.text), QString::fromUtf16(c.title), PromptIcon::kInformation, true}));
      EXPECT_FALSE(engine_.running());
    }
    if (!c.chats) {
      EXPECT_EQ(chats_.size(), 2);  // found again on the desktop
    }
    chats_.Replace(saved);
  }
  EXPECT_TRUE(engine_.running());
  // Kept awake (the send thread journals its own calls beside these).
  const std::vector<std::string> journal = scene_.desktop.Journal();
  const std::vector<std::string> keep_awake{
      "GetScreenSaverActive()", "SetScreenSaverActive(0)",
      "SetThreadExecutionState(ES_CONTINUOUS|ES_SYSTEM_REQUIRED|ES_DISPLAY_REQUIRED)"};
  EXPECT_NE(std::search(journal.begin(), journal.end(), keep_awake.begin(), keep_awake.end()), journal.end());
  EXPECT_FALSE(scene_.desktop.ScreenSaverActive());
  EXPECT_TRUE(LogHas(QStringLiteral("取消休眠设置")));
  engine_.StopSending();
  WaitForTheSendThread();
  EXPECT_EQ(scene_.desktop.ExecutionState(), win::ES_CONTINUOUS);
  EXPECT_FALSE(engine_.running());
  EXPECT_EQ(Status(), QStringLiteral("已暂停发送！"));
  EXPECT_TRUE(LogHas(QStringLiteral("退出发群线程")));
}

// The Taobao authorisation alone is enough to start.
TEST_F(SendEngineTest, TaobaoAuthorisationIsEnoughToStart) {
  SetAlimamaLoggedIn(false);
  SetTaobaoAuthState(TaobaoAuth::kAuthorised);
  EXPECT_TRUE(engine_.StartSending());
  engine_.StopSending();
}

// A stop cuts the item's pauses short. Pressed during the commission
// step's five minutes (which here last until it comes), it ends them at
// once: the item keeps its status, as it would after the pause, the
// interval Alimama is asked at is raised, and the thread ends at its next
// wait without another item.
TEST_F(SendEngineTest, StopCutsTheFiveMinutePauseShort) {
  Pool({Goods(61), Goods(62)});
  std::latch pausing(1);
  scene_.clock.SetPauseHook([&](const Event& stop, qint64 ms) {
    if (ms < 300000) return;
    pausing.count_down();
    EXPECT_TRUE(stop.WaitSetFor(10000));
  });
  calls_.apply = [](qint64, CommissionCampaign&) { return kAlimamaDenied; };
  UsePrivilegeMode(PrivilegeMode::kOldInterface);

  ASSERT_TRUE(engine_.StartSending());
  pausing.wait();
  engine_.StopSending();
  WaitForTheSendThread();
  scene_.clock.SetPauseHook(nullptr);
  EXPECT_FALSE(engine_.running());
  EXPECT_EQ(calls_.applied, std::vector<qint64>{61});
  EXPECT_EQ(PoolAt(0).send_status, GoodsItem::kWaiting);
  EXPECT_EQ(engine_.pipeline_state().throttle_count, 1);
  EXPECT_EQ(Status(), QStringLiteral("已暂停发送！"));
  EXPECT_TRUE(LogHas(QStringLiteral("退出发群线程")));
}

// A stop in the pause after a chat leaves the chats after it without the
// item: what was sent is kept (the item counts as sent), nothing more is
// pasted.
TEST_F(SendEngineTest, StopBetweenChatsLeavesTheRestUnsent) {
  Pool({Goods(81)});
  scene_.clock.SetPauseHook([this](const Event&, qint64 ms) {
    if (ms == 3000) engine_.StopSending();  // after the WeChat chat, before the QQ one
  });
  ASSERT_TRUE(engine_.StartSending());
  WaitForTheSendThread();
  scene_.clock.SetPauseHook(nullptr);
  ASSERT_EQ(listener_.Records().size(), 1u);
  EXPECT_EQ(listener_.Records()[0].kind, ChatKind::kWeChat);
  EXPECT_TRUE(scene_.qq.Delivered().empty());
  EXPECT_EQ(PoolAt(0).send_status, GoodsItem::kSent);
  EXPECT_EQ(listener_.StatusKeys(), KeysAt({0}));
}

// An exception in a turn is logged and the loop goes on.
TEST_F(SendEngineTest, AnExceptionAbandonsTheTurn) {
  Pool({Goods(71)});
  int calls = 0;
  calls_.download = [&](const QString&, const QString& file) -> bool {
    if (calls++ == 0) throw std::runtime_error("disk");
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write("JPEG") == 4;
  };
  std::atomic<int> waits{0};
  scene_.clock.SetWaitHook([&](qint64) {
    if (++waits == 2) engine_.StopSending();
  });
  ASSERT_TRUE(engine_.StartSending());
  WaitForTheSendThread();
  scene_.clock.SetWaitHook(nullptr);
  EXPECT_TRUE(LogHas(QStringLiteral("【×】CPanelSendUI::ThreadSend中发生一个异常")));
  EXPECT_EQ(PoolAt(0).send_status, GoodsItem::kSent);
}

}  // namespace
}  // namespace prunko::test

namespace prunko::test {
namespace {

// The UI thread edits the pool, the chat list and the settings while the
// send thread works through them (run under ThreadSanitizer).
TEST_F(SendEngineTest, TheUiChangesEverythingWhileTheThreadSends) {
  for (int i = 0; i < 20; ++i) Pool({Goods(100 + i)});
  ASSERT_TRUE(engine_.StartSending());
  for (int round = 0; round < 200; ++round) {
    // Keep pace with the thread, so the two really overlap.
    if (round % 20 == 0) {
      ASSERT_TRUE(WaitUntil([&] { return listener_.Records().size() > size_t(round / 20); }));
    }
    ASSERT_TRUE(goods_.AddGoods(Goods(1000 + round), false, false, round % 2 == 0));
    goods_.WithPool([&](GoodsPool& pool) {
      if (pool.size() > 5) pool.RemoveAt(round % 5);
    });
    if (round % 3 == 0) {
      chats_.RemoveAt(0);
    } else {
      chats_.Append({ChatKind::kQq, 0, QStringLiteral("work group"), QStringLiteral("mm_12345678_1_2"), QString()});
    }
    chats_.EditAll([&](ChatTarget& t) { t.tail = QString::number(round); });
    UpdateConfig([&](AppConfig& c) {
      c.interval_time = round % 4;
      c.mode = round % 3;
    });
    engine_.SetTimerActive(round % 7 == 0);
    static_cast<void>(engine_.StatusText());
  }
  engine_.StopSending();
  WaitForTheSendThread();
  EXPECT_FALSE(engine_.running());
  EXPECT_FALSE(listener_.Records().empty());
}

}  // namespace
}  // namespace prunko::test
