// The whole way: the cloud's feed into the pool, then the send thread takes
// the goods through the real services (the stand-ins) to two WeChat groups
// and one QQ group on the simulated desktop.

#include <QFile>

#include <latch>

#include "chat/chat_discovery.h"
#include "cloud/feeds.h"
#include "goods/goods_manager.h"
#include "goods/goods_picture.h"
#include "send/send_engine.h"
#include "send_fixture.h"
#include "text/text_fixture.h"

namespace prunko::test {
namespace {

class SendEndToEnd : public TextFixture {
 protected:
  void SetUp() override {
    TextFixture::SetUp();
    SetAlimamaMember(sandbox::AlimamaStandIn::kMemberId, QString::fromUtf8(sandbox::AlimamaStandIn::kNick));
    UpdateConfig([](AppConfig& c) {
      c.mode = 2;
      c.copytext_delay = 1;
      c.interval_time = 5;
      c.chat_pids = {{QStringLiteral("淘客二群"), QStringLiteral("mm_12345678_1001_2003"), QStringLiteral("【二群专享】")}};
    });
    scene_.wechat.Start();
    scene_.wechat.OpenChat(L"淘客一群");
    scene_.wechat.OpenChat(L"淘客二群");
    scene_.qq.OpenChat(L"QQ Deals");
    RefreshChats(chats_, nullptr);
    ASSERT_EQ(chats_.size(), 3);
  }

  SimScene scene_;
  GoodsManager goods_;
  ChatList chats_;
  RecordingSendListener listener_;
};

TEST_F(SendEndToEnd, TheFeedGoesToEveryGroupUntilStopped) {
  HttpResponse feed;
  ASSERT_TRUE(FetchFeed(kFeedSources[0], 0, 0, 0, feed));
  ASSERT_TRUE(goods_.ParseGoodsList(feed.body_text, true, false));
  const QList<GoodsItem> pool = goods_.WithPool([](GoodsPool& p) { return p.Snapshot(); });
  ASSERT_GE(pool.size(), 3);

  SendEngine engine(goods_, chats_);
  engine.SetListener(&listener_);
  engine.LoadHistory();
  // Stop in the pause after the second item's last chat: the thread ends
  // there, before the wait for the next item.
  std::atomic<int> waits{0};
  scene_.clock.SetWaitHook([&](qint64) { ++waits; });
  scene_.clock.SetSleepHook([&](qint64 ms) {
    scene_.desktop.NoteSleep(ms);
    // The pause after a chat (not the log's, which holds the log); the QQ
    // chat is in front, then the two WeChat chats with two messages each.
    if (ms == 3000 && waits == 1 && scene_.wechat.Delivered().size() == 8) engine.StopSending();
  });
  ASSERT_TRUE(engine.StartSending());
  ASSERT_TRUE(WaitUntil([&] { return engine.Finished(); }, std::chrono::seconds(60)));
  scene_.clock.SetSleepHook(nullptr);
  scene_.clock.SetWaitHook(nullptr);
  EXPECT_EQ(waits, 2);

  const QList<ChatTarget> chats = chats_.Snapshot();
  const QList<GoodsItem> after = goods_.WithPool([](GoodsPool& p) { return p.Snapshot(); });
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const GoodsItem& goods = after[i];
    EXPECT_EQ(listener_.StatusKeys()[i], goods.pool_key);
    EXPECT_EQ(goods.send_status, GoodsItem::kSent);
    EXPECT_EQ(goods.send_status_text, QStringLiteral("发送成功"));
    const QString picture = PictureFile(Paths().temp_dir, PictureUrl(goods));
    EXPECT_TRUE(QFile::exists(picture));
    QStringList texts;
    for (const ChatTarget& chat : chats) {
      const QString* rendered = engine.pipeline_state().render_cache.Find(chat.kind, chat.pid, goods.item_id,
                                                                          goods.activity_id);
      ASSERT_NE(rendered, nullptr) << chat.name.toStdString();
      const QString text = chat.tail.isEmpty() ? *rendered : *rendered + u'\r' + chat.tail;
      texts.append(text);
      const std::vector<SimMessage> messages =
          chat.kind == ChatKind::kQq ? scene_.qq.Delivered() : scene_.wechat.Delivered();
      std::vector<SimMessage> to_chat;
      for (const SimMessage& m : messages) {
        if (m.chat == chat.hwnd) to_chat.push_back(m);
      }
      if (chat.kind == ChatKind::kQq) {
        ASSERT_EQ(to_chat.size(), 2u);
        // The chat goes by its lowered title.
        EXPECT_EQ(to_chat[i], (SimMessage{chat.hwnd, QStringLiteral("QQ Deals"), {picture}, QStringLiteral("\r\n") + text}));
      } else {
        ASSERT_EQ(to_chat.size(), 4u);
        EXPECT_EQ(to_chat[2 * i], (SimMessage{chat.hwnd, chat.name, {picture}, QString()}));
        EXPECT_EQ(to_chat[2 * i + 1], (SimMessage{chat.hwnd, chat.name, {}, text}));
      }
    }
    // Each PID has its own links.
    EXPECT_NE(texts[0], texts[1]);
    EXPECT_TRUE(texts[1].endsWith(QStringLiteral("\r【二群专享】")) || texts[0].endsWith(QStringLiteral("\r【二群专享】")));
  }
  for (int i = 2; i < after.size(); ++i) EXPECT_EQ(after[i].send_status, GoodsItem::kWaiting) << i;
  EXPECT_EQ(ReadAll(SendHistoryFile(QStringLiteral("2018-1-5"))),
            QByteArray::number(after[0].item_id) + '|' + QByteArray::number(after[1].item_id) + '|');
  EXPECT_EQ(listener_.Records().size(), 6u);
  EXPECT_EQ(listener_.StatusKeys().size(), 2u);
}

}  // namespace
}  // namespace prunko::test
