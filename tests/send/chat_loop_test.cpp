/*
 * Runs GoodsPipeline::RunGoodsPipeline through the chat list with the commission and coupon steps
 * skipped, so only the per-chat sending is exercised on the simulated desktop from SendFixture.
 * Each test then reads back several results: the messages each chat received, the SendRecords and
 * progress lines the listener collected, the goods status, the day's history, and the sleeps the
 * fake clock logged. SetChat edits chats_ in place, and Run snapshots the list when it is called,
 * so edits must come first. ChatPauses and Statuses filter the raw sleeps and progress lines down
 * to what the tests compare.
 */
#include "send/goods_pipeline.h"

#include "send_fixture.h"

namespace prunko::test {
namespace {

// The pipeline's turn through the chats, with the real senders on the
// simulated desktop (mode 2) and the commission and coupon steps passed.
class ChatLoop : public SendFixture {
 protected:
  void SetUp() override {
    SendFixture::SetUp();
    SkipCommissionAndCoupon();
  }
  // chats_ is snapshotted at the moment of the call; a SetChat made later does not reach that run.
  StepResult Run(GoodsItem& goods) { return engine_.pipeline().RunGoodsPipeline(goods, chats_.Snapshot()); }
  // The pauses after the chats: what was slept but the senders' own waits
  // and the log's pacing.
  std::vector<qint64> ChatPauses() const {
    std::vector<qint64> pauses;
    for (qint64 ms : Sleeps()) {
      // For example, sleeps of {1000, 3000, 500, 3000} leave {3000, 3000}.
      if (ms >= 2000) pauses.push_back(ms);  // the senders wait 1000 at most
    }
    return pauses;
  }
  // EditAll visits the chats in order while i counts them, and only the chat at index changes. The
  // tail defaults to empty, so a call also clears any earlier tail, and an index past the end
  // changes nothing.
  void SetChat(int index, const QString& pid, const QString& tail = QString()) {
    int i = 0;
    chats_.EditAll([&](ChatTarget& t) {
      if (i++ == index) {
        t.pid = pid;
        t.tail = tail;
      }
    });
  }
  QStringList Statuses() const {
    QStringList texts;
    // Keeps the text after the first "]  " separator (two spaces); a line without that separator
    // yields an empty string.
    for (const QString& line : listener_.Progress()) texts.append(line.section(QStringLiteral("]  "), 1));
    return texts;
  }
  // Ignores its argument and reads the first picture of the first delivered message, so at least
  // one message must have been delivered.
  QString PictureOf(const GoodsItem&) const { return scene_.desktop.Delivered().front().pictures.value(0); }
};

TEST_F(ChatLoop, EveryChatGetsItsOwnTextAndARecord) {
  // Only the second chat gets its own PID and a tail; the first keeps mm_12345678_1_1.
  SetChat(1, QStringLiteral("mm_12345678_1_2"), QStringLiteral("【群专享】"));
  GoodsItem goods = Goods(8001, "保温杯");
  EXPECT_EQ(Run(goods), StepResult::kPassed);

  const QString picture = PictureOf(goods);
  EXPECT_TRUE(picture.startsWith(Paths().temp_dir));
  // The WeChat chat gets the picture and the text as two separate messages. The QQ chat gets one
  // message holding both, its text opening with "\r\n" and ending with "\r" and the tail.
  EXPECT_EQ(scene_.wechat.Delivered(),
            (std::vector<SimMessage>{{102, QStringLiteral("家人群"), {picture}, QString()},
                                     {102, QStringLiteral("家人群"), {}, QStringLiteral("文案 mm_12345678_1_1")}}));
  EXPECT_EQ(scene_.qq.Delivered(),
            (std::vector<SimMessage>{{103, QStringLiteral("work group"), {picture},
                                      QStringLiteral("\r\n文案 mm_12345678_1_2\r【群专享】")}}));
  EXPECT_EQ(listener_.Records(),
            (std::vector<SendRecord>{{ChatKind::kWeChat, QStringLiteral("保温杯"), true, QString()},
                                     {ChatKind::kQq, QStringLiteral("保温杯"), true, QString()}}));
  EXPECT_EQ(goods.send_status, GoodsItem::kSent);
  EXPECT_EQ(goods.send_status_text, QStringLiteral("发送成功"));
  EXPECT_TRUE(engine_.history().IsInHistory(8001));
  // The day file holds each sent id followed by '|'.
  EXPECT_EQ(ReadAll(SendHistoryFile(QStringLiteral("2018-1-5"))), QByteArray("8001|"));
  EXPECT_TRUE(LogHas(QStringLiteral("已添加记录进今日发送历史")));
  EXPECT_TRUE(Statuses().contains(QStringLiteral("将优惠信息发至“work group”")));
  EXPECT_EQ(Statuses().back(), QStringLiteral("本商品的发送任务执行完毕"));
  // One 3000 ms pause follows each of the two chats.
  EXPECT_EQ(ChatPauses(), (std::vector<qint64>{3000, 3000}));
}

TEST_F(ChatLoop, ARenderFailureGoesOnToTheNextChatAtOnce) {
  // The rendered text is the PID itself; rendering fails only for WeChat.
  calls_.render = [](ChatKind kind, const QString& pid, QString& text, QString&) {
    text = pid;
    return kind != ChatKind::kWeChat;
  };
  GoodsItem goods = Goods(8002, "保温杯");
  EXPECT_EQ(Run(goods), StepResult::kPassed);
  EXPECT_EQ(listener_.Records(),
            (std::vector<SendRecord>{{ChatKind::kWeChat, QStringLiteral("保温杯"), false, QStringLiteral("转链失败")},
                                     {ChatKind::kQq, QStringLiteral("保温杯"), true, QString()}}));
  EXPECT_TRUE(Statuses().contains(QStringLiteral("发送失败:转链失败")));
  // Only the QQ chat is followed by a pause; the failed WeChat chat moves on without one.
  EXPECT_EQ(ChatPauses(), std::vector<qint64>{3000});
  EXPECT_TRUE(scene_.wechat.Delivered().empty());
}

// A chat whose PID is not of the logged-in Alimama member earns nothing:
// the user is warned and given 30 s, and the message still goes out.
TEST_F(ChatLoop, PidWarnings) {
  struct Case {
    qint64 member_id;
    const char* pid;
    const char16_t* warning;  // null: none
  };
  const Case cases[] = {
      {12345678, "mm_12345678_1_1", nullptr},
      {12345678, "", u"警告：您的群“家人群”还没有设置推广位PID，将无法申请高佣"},
      {12345678, "mm_999_1_1", u"警告：您的群“家人群”设置的PID(mm_999_1_1)与您登录的阿里妈妈账号ID(12345678)不符合，将无法申请高佣"},
      {0, "mm_12345678_1_1", u"警告：您的群“家人群”设置的PID(mm_12345678_1_1)与您登录的阿里妈妈账号ID(0)不符合，将无法申请高佣"},
      {0, "mm_1230_1_1", nullptr},  // memberId 0 is found in any PID holding a 0
  };
  // With a single chat, a warning's 30000 ms pause can occur at most once per run.
  chats_.RemoveAt(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pid);
    SetAlimamaMember(c.member_id, QString());
    SetChat(0, QString::fromUtf8(c.pid));
    listener_.Clear();
    // Only the sleeps added by this case are counted.
    const std::vector<qint64> before = Sleeps();
    GoodsItem goods = Goods(8003);
    EXPECT_EQ(Run(goods), StepResult::kPassed);
    EXPECT_EQ(goods.send_status, GoodsItem::kSent);
    const std::vector<qint64> after = Sleeps();
    const bool paused = std::count(after.begin() + before.size(), after.end(), 30000) == 1;
    EXPECT_EQ(paused, c.warning != nullptr);
    if (c.warning) {
      EXPECT_TRUE(Statuses().contains(QString::fromUtf16(c.warning)));
      EXPECT_TRUE(LogHas(QString::fromUtf16(c.warning)));
    }
  }
}

TEST_F(ChatLoop, TheSummarySiteGetsTheItemOnceFromADefaultPid) {
  UpdateConfig([](AppConfig& c) { c.upload_to_huizong = 1; });
  // A third chat with the same PID as the first, so two chats could trigger the upload.
  chats_.Append({ChatKind::kWeChat, 0, QStringLiteral("另一个群"), QStringLiteral("mm_12345678_1_1"), QString()});
  GoodsItem goods = Goods(8004);
  EXPECT_EQ(Run(goods), StepResult::kPassed);
  // Two chats share the default PID, yet the Tao password is uploaded once.
  EXPECT_EQ(calls_.uploads, std::vector<QString>{QStringLiteral("￥AbCd1234￥")});

  // A chat with its own PID never uploads; one without a Tao password
  // does not count as the upload.
  calls_.uploads.clear();
  SetChat(0, QStringLiteral("mm_12345678_9_9"));
  // The QQ chat's Tao password lacks the ￥ marks, so it is rejected for upload and the next chat
  // supplies it.
  calls_.render = [](ChatKind kind, const QString& pid, QString& text, QString& tao) {
    text = pid;
    tao = kind == ChatKind::kQq ? QStringLiteral("没有口令") : QStringLiteral("￥Zz99￥");
    return true;
  };
  GoodsItem again = Goods(8005);
  EXPECT_EQ(Run(again), StepResult::kPassed);
  EXPECT_TRUE(LogHas(QStringLiteral("未生成淘口令，不能上传到汇总网站")));
  EXPECT_EQ(calls_.uploads, std::vector<QString>{QStringLiteral("￥Zz99￥")});  // from the third chat
}

TEST_F(ChatLoop, ClosedChatsLeaveTheStatusAsItWas) {
  for (const ChatTarget& chat : chats_.Snapshot()) scene_.desktop.CloseWindow(chat.hwnd);
  GoodsItem goods = Goods(8006, "保温杯");
  // Nothing was sent, so this earlier status must survive the run.
  goods.send_status = GoodsItem::kQueuedAgain;
  EXPECT_EQ(Run(goods), StepResult::kPassed);
  EXPECT_EQ(goods.send_status, GoodsItem::kQueuedAgain);
  EXPECT_EQ(
      listener_.Records(),
      (std::vector<SendRecord>{{ChatKind::kWeChat, QStringLiteral("保温杯"), false, QStringLiteral(" 您关掉了群")},
                               {ChatKind::kQq, QStringLiteral("保温杯"), false, QStringLiteral(" 您关掉了群")}}));
  EXPECT_TRUE(Statuses().contains(QStringLiteral("没有找到聊天窗口“家人群”")));
  // A goods item that reached no chat is not added to history.
  EXPECT_FALSE(engine_.history().IsInHistory(8006));
}

TEST_F(ChatLoop, WeChatNotRunningFailsItsChatsAndTellsTheUserForEach) {
  scene_.wechat.Quit();
  chats_.Append({ChatKind::kWeChat, 0, QStringLiteral("另一个群"), QStringLiteral("mm_12345678_1_1"), QString()});
  UpdateConfig([](AppConfig& c) { c.every_chat_interval_time = 61; });
  GoodsItem goods = Goods(8007, "保温杯");
  EXPECT_EQ(Run(goods), StepResult::kPassed);
  // One prompt for each of the two WeChat chats.
  EXPECT_EQ(scene_.prompt.Shown().size(), 2u);
  const std::vector<SendRecord> records = listener_.Records();
  // The records follow chat order: the first WeChat chat, the QQ chat, then the appended WeChat
  // chat.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].remark, QStringLiteral(" 失败"));
  EXPECT_TRUE(records[1].success);
  EXPECT_EQ(records[2].remark, QStringLiteral(" 失败"));
  EXPECT_TRUE(Statuses().contains(QStringLiteral("发送失败")));
  const std::vector<qint64> sleeps = Sleeps();
  EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 2000), 3);  // above 60 s: 2 s
}

}  // namespace
}  // namespace prunko::test
