/*
 * Drives GoodsManager, which owns the goods pool. It filters and deduplicates new items, applies
 * the goods store's commands by pool_key and reports each change to a PoolListener. It also saves
 * and loads the pool file and runs background workers, including a picture downloader. Each test
 * starts from an empty pool in a temporary home with a fake clock, and reads the pool through
 * WithPool snapshots. RecordingListener logs callbacks under one mutex, so tests that change the
 * pool from several threads can replay the events and compare them with the final pool.
 */
#include "goods/goods_manager.h"

#include <gtest/gtest.h>

#include <QDir>

#include <atomic>
#include <limits>
#include <mutex>
#include <thread>

#include "core/app_paths.h"
#include "core/digest.h"
#include "core/log_sink.h"
#include "goods/goods_json.h"
#include "sandbox/cloud_stand_in.h"
#include "sandbox/embedded_files.h"
#include "support/fake_clock.h"
#include "support/process_state.h"
#include "support/recording_prompt.h"
#include "support/temp_home.h"
#include "support/test_support.h"

namespace prunko {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Hears what the manager tells the goods store, from any thread: every
// change in order, as a line ("added 7 front", "changed 7 status",
// "removed 7 9", "cleared"), and the items added.
class RecordingListener : public PoolListener {
 public:
  // Also remembers each key's item id, because removals carry only keys and are logged as item
  // ids.
  void OnGoodsAdded(const GoodsItem& item, bool at_front) override {
    std::lock_guard lock(mutex);
    added.push_back({item, at_front});
    item_of_key.insert(item.pool_key, item.item_id);
    events.append(QStringLiteral("added %1%2").arg(item.item_id).arg(at_front ? " front" : ""));
  }
  void OnGoodsChanged(const GoodsItem& item, PoolChange change) override {
    // Indexed by PoolChange cast to int, so the array assumes the values 0, 1 and 2 in the order
    // status, texts, front.
    static const char* const kChanges[] = {"status", "texts", "front"};
    std::lock_guard lock(mutex);
    changed.push_back(item);
    events.append(QStringLiteral("changed %1 %2").arg(item.item_id).arg(kChanges[static_cast<int>(change)]));
  }
  void OnGoodsRemoved(const QList<qint64>& pool_keys) override {
    std::lock_guard lock(mutex);
    QStringList ids;
    // A key never seen in an add prints as 0, since QHash::value returns a default.
    for (qint64 key : pool_keys) ids.append(QString::number(item_of_key.value(key)));
    events.append(QStringLiteral("removed ") + ids.join(u' '));
  }
  void OnPoolCleared() override {
    std::lock_guard lock(mutex);
    events.append(QStringLiteral("cleared"));
  }
  void ShowPoolStatus(const QString& text) override {
    std::lock_guard lock(mutex);
    statuses.append(text);
  }
  // Guards every container below. Tests read them without locking, but only after their threads
  // have joined.
  std::mutex mutex;
  std::vector<std::pair<GoodsItem, bool>> added;
  std::vector<GoodsItem> changed;
  QHash<qint64, qint64> item_of_key;  // of every item added
  QStringList events;
  QStringList statuses;
};

// Price, sales and shop kind are set so that the default item passes the filter cases that do not
// change them.
GoodsItem Goods(qint64 item_id, const char* title = "夏季新款纯棉短袖T恤") {
  GoodsItem g;
  g.item_id = item_id;
  g.title = U(title);
  g.price_original = 59.9f;
  g.price_discount = 39.9f;
  g.sales = 100;
  g.is_tmall = GoodsItem::kTmall;
  return g;
}

class GoodsManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The listener is attached after loading, so it records only what the test itself does.
    manager_.LoadPool();  // a start without a pool file
    manager_.SetListener(&listener_);
  }

  QList<GoodsItem> Pool() {
    // Copies the pool under the manager's lock, so the tests compare plain lists.
    return manager_.WithPool([](const GoodsPool& p) { return p.Snapshot(); });
  }
  QList<qint64> PoolIds() {
    QList<qint64> ids;
    for (const GoodsItem& g : Pool()) ids.append(g.item_id);
    return ids;
  }

  test::ScopedProcessState state_;
  test::TempHome home_;
  FakeClock clock_;
  ScopedClock use_clock_{clock_};
  RecordingListener listener_;
  // Declared last, so it is destroyed first, before the listener it calls and the home and clock
  // it uses.
  GoodsManager manager_;
};

TEST_F(GoodsManagerTest, AddingChecksDuplicatesStripsLineBreaksAndTellsTheListener) {
  // The flags, as these tests use them: check for a pooled duplicate, apply the filter, put the
  // item at the front.
  ASSERT_TRUE(manager_.AddGoods(Goods(1, "夏季\r\n新款\t纯棉"), true, false, false));
  EXPECT_FALSE(manager_.AddGoods(Goods(1), true, false, false));  // pooled already
  ASSERT_TRUE(manager_.AddGoods(Goods(1), false, false, false));  // twice without the check
  ASSERT_TRUE(manager_.AddGoods(Goods(2), true, false, true));    // at the top
  const QList<GoodsItem> pool = Pool();
  ASSERT_EQ(pool.size(), 3);
  // Item 2 went to the front; the two id-1 entries stay in the order they were added.
  EXPECT_EQ(PoolIds(), (QList<qint64>{2, 1, 1}));
  // CR, LF and the tab are all removed from the title, leaving the four words joined.
  EXPECT_EQ(pool[1].title, U("夏季新款纯棉"));
  EXPECT_NE(pool[1].pool_key, pool[2].pool_key);
  for (const GoodsItem& g : pool) EXPECT_EQ(g.send_status, GoodsItem::kWaiting);
  ASSERT_EQ(listener_.added.size(), 3u);
  EXPECT_EQ(listener_.added[2].first, pool[0]);  // the stored copy, key and all
  EXPECT_TRUE(listener_.added[2].second);
}

// An item id from outside may be the largest there is (a feed's "item_id"
// past 64 bits reads as it): its keys wrap instead of overflowing (found by
// the fuzzer).
TEST_F(GoodsManagerTest, TheLargestItemIdStillGetsKeysOfItsOwn) {
  const qint64 largest = std::numeric_limits<qint64>::max();
  ASSERT_TRUE(manager_.AddGoods(Goods(largest), false, false, false));
  ASSERT_TRUE(manager_.AddGoods(Goods(largest), false, false, false));
  const QList<GoodsItem> pool = Pool();
  // Two entries with the same largest id still get distinct keys, and UpdateByKey finds the second
  // at index 1.
  EXPECT_NE(pool[0].pool_key, pool[1].pool_key);
  GoodsItem sent = pool[1];
  sent.send_status = GoodsItem::kSent;
  EXPECT_EQ(manager_.UpdateByKey(sent), 1);
}

TEST_F(GoodsManagerTest, TheFilter) {
  // GoodsFilter, as the cases use it: only is_tmall 2, minimum sales, minimum discounted price,
  // and words that reject an item when found in its title or introduction. A price equal to the
  // minimum passes, as 10.0 against 10 shows.
  const struct {
    GoodsFilter filter;
    float price_discount;
    int is_tmall;
    const char* title;
    bool passes;
  } cases[] = {
      {{false, 0, 10, {}}, 9.9f, 2, "t", false},
      {{false, 0, 10, {}}, 10.0f, 2, "t", true},
      {{false, 0, 0, {}}, -1.0f, 2, "t", false},  // not known yet: below any minimum, 0 too
      {{true, 0, 0, {}}, 5.0f, 1, "t", false},    // a Taobao shop
      {{true, 0, 0, {}}, 5.0f, 2, "t", true},
      {{false, 101, 0, {}}, 5.0f, 2, "t", false},  // 100 sales
      {{false, 0, 0, {U("清仓"), U("X")}}, 5.0f, 2, "清仓特价", false},
      {{false, 0, 0, {U("x")}}, 5.0f, 2, "X", true},      // words are case-sensitive
      {{false, 0, 0, {U("透气")}}, 5.0f, 2, "t", false},  // the introduction counts too
  };
  for (const auto& c : cases) {
    manager_.SetFilter(c.filter);
    GoodsItem g = Goods(7, c.title);
    g.desc = U("透气舒适");
    g.price_discount = c.price_discount;
    g.is_tmall = c.is_tmall;
    EXPECT_EQ(manager_.Passes(g), c.passes) << c.title << " " << c.price_discount;
    // With the filter flag set, AddGoods agrees with Passes. The duplicate check is off, so id 7
    // is pooled again on each case that passes.
    EXPECT_EQ(manager_.AddGoods(g, false, true, false), c.passes);
  }
}

TEST_F(GoodsManagerTest, UpdateByKeyOverwritesTheWholeEntry) {
  manager_.AddGoods(Goods(1), true, false, false);
  manager_.AddGoods(Goods(2), true, false, false);
  // Item 2 is second, because both items were appended.
  GoodsItem sent = Pool()[1];
  sent.send_status = GoodsItem::kSent;
  sent.send_status_text = U("发送成功");
  // UpdateByKey returns the index of the entry it replaced, or -1 when no entry has the key.
  EXPECT_EQ(manager_.UpdateByKey(sent), 1);
  EXPECT_EQ(Pool()[1], sent);
  sent.pool_key = 12345;
  EXPECT_EQ(manager_.UpdateByKey(sent), -1);
}

// The goods store's commands, by pool_key: what each does to the pool and
// what the listener hears. An entry gone meanwhile is left alone.
TEST_F(GoodsManagerTest, TheGoodsStoresCommands) {
  test::RecordingPrompt prompt;
  ScopedPrompt use_prompt(prompt);
  for (qint64 id = 1; id <= 6; ++id) manager_.AddGoods(Goods(id), true, false, false);
  // Returns the pool_key of the first entry with this item id, or 0 when none has it.
  const auto key = [this](qint64 id) {
    for (const GoodsItem& g : Pool()) {
      if (g.item_id == id) return g.pool_key;
    }
    return qint64(0);
  };
  // Item 5 is marked sent, so the move below can show that it keeps its status and text.
  GoodsItem sent = Pool()[4];
  sent.send_status = GoodsItem::kSent;
  sent.send_status_text = U("发送成功");
  manager_.UpdateByKey(sent);
  // Cleared so that the events compared later come only from the commands below.
  listener_.events.clear();
  listener_.changed.clear();

  // "优先发送": to the top with its key, status and text.
  EXPECT_TRUE(manager_.MoveToFront(key(5)));
  // Item 5 moves from index 4 to the top; the other items keep their order.
  EXPECT_EQ(PoolIds(), (QList<qint64>{5, 1, 2, 3, 4, 6}));
  EXPECT_EQ(Pool()[0].pool_key, sent.pool_key);
  EXPECT_EQ(Pool()[0].send_status_text, U("发送成功"));
  // "再次发送": status 3 and its text.
  EXPECT_TRUE(manager_.QueueAgain(key(5)));
  EXPECT_EQ(Pool()[0].send_status, GoodsItem::kQueuedAgain);
  EXPECT_EQ(Pool()[0].send_status_text, U("等待再次发送"));
  // The detail box: the title and the introduction alone.
  EXPECT_TRUE(manager_.EditTexts(key(2), U("改过的标题"), U("改过的介绍")));
  EXPECT_EQ(Pool()[2].title, U("改过的标题"));
  EXPECT_EQ(Pool()[2].desc, U("改过的介绍"));
  EXPECT_EQ(Pool()[2].price_discount, 39.9f);
  // "删除" and "批量删除": a single click only tells how to pick several.
  EXPECT_EQ(manager_.RemoveGoods({key(3)}), 1);
  // A single key removes nothing and only shows the multi-select hint. Given several keys, the
  // call removes those it finds and skips the unknown 777.
  EXPECT_EQ(manager_.RemoveSelection({key(4)}), 0);
  EXPECT_EQ(prompt.Shown().back(),
            (PromptBox{U("按住CTRL键可以在列表中批量选中商品哦！"), U("多选提示"), PromptIcon::kInformation, true}));
  EXPECT_EQ(manager_.RemoveSelection({key(6), key(1), 777}), 2);
  EXPECT_EQ(PoolIds(), (QList<qint64>{5, 2, 4}));
  // Gone meanwhile: nothing happens, nothing is announced.
  EXPECT_FALSE(manager_.MoveToFront(777));
  EXPECT_FALSE(manager_.QueueAgain(777));
  EXPECT_FALSE(manager_.EditTexts(777, {}, {}));
  EXPECT_EQ(manager_.RemoveGoods({777}), 0);
  EXPECT_EQ(listener_.events,
            (QStringList{"changed 5 front", "changed 5 status", "changed 2 texts", "removed 3", "removed 6 1"}));
  // The second change is the one from QueueAgain, carrying the new waiting text.
  EXPECT_EQ(listener_.changed[1].send_status_text, U("等待再次发送"));

  // "清空商品" asks first.
  prompt.AnswerNext(kPromptNo);
  EXPECT_FALSE(manager_.ClearPool());
  EXPECT_EQ(prompt.Shown().back(),
            (PromptBox{U("确认清空所有已选商品吗？"), U("清空"), PromptIcon::kQuestion, true, PromptButtons::kYesNo}));
  EXPECT_EQ(Pool().size(), 3);
  prompt.AnswerNext(kPromptYes);
  EXPECT_TRUE(manager_.ClearPool());
  EXPECT_TRUE(Pool().isEmpty());
  EXPECT_EQ(listener_.events.back(), U("cleared"));
}

// Changes from several threads reach the listener in the order the pool
// saw them: replaying the events gives the pool as it is.
TEST_F(GoodsManagerTest, TheListenerHearsTheChangesInThePoolsOrder) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) {
    // Each thread adds 100 distinct ids, every third one at the front. Every fourth step it moves
    // a middle entry up and removes one a third of the way down, racing the other threads. Either
    // key may already be gone, in which case nothing is announced.
    threads.emplace_back([this, t] {
      for (qint64 i = 1; i <= 100; ++i) {
        manager_.AddGoods(Goods(t * 1000 + i), false, false, i % 3 == 0);
        if (i % 4 == 0) {
          const QList<GoodsItem> pool = Pool();
          manager_.MoveToFront(pool[pool.size() / 2].pool_key);
          manager_.RemoveGoods({pool[pool.size() / 3].pool_key});
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  QList<qint64> replayed;  // item ids, by the events alone
  size_t next_added = 0;
  size_t next_changed = 0;
  for (const QString& event : listener_.events) {
    if (event.startsWith(u"added")) {
      // The added list is filled in the same locked callback as the event line, so both sequences
      // share one order.
      const auto& [item, at_front] = listener_.added[next_added++];
      at_front ? replayed.prepend(item.item_id) : replayed.append(item.item_id);
    } else if (event.startsWith(u"changed")) {
      // Only MoveToFront causes changes here, so each change replays as a move to the front.
      const qint64 id = listener_.changed[next_changed++].item_id;
      replayed.removeOne(id);
      replayed.prepend(id);
    } else {
      // Every other event is a removal of a single key, because RemoveGoods is always given one
      // key.
      replayed.removeOne(event.section(u' ', 1).toLongLong());
    }
  }
  // The replay matches only if the listener was called in the same order the pool applied the
  // changes.
  EXPECT_EQ(replayed, PoolIds());
}

TEST_F(GoodsManagerTest, GoodsListsAndTheirMessages) {
  const struct {
    QByteArray text;
    const char* message;  // nullptr: none
  } refused[] = {
      {"{\"status\":200,\"data\":[", "获取商品列表JSON格式出现问题"},
      {"[1,2]", "获取商品列表JSON格式出现问题"},
      {"{\"data\":[]}", "返回的参数不全，未找到status/data参数"},
      {"{\"status\":200}", "返回的参数不全，未找到status/data参数"},
      {"{\"status\":200,\"data\":{}}", "返回的商品data数据不是array"},
      {"{\"status\":500,\"data\":[]}", nullptr},  // the status is not looked at
  };
  for (const auto& c : refused) {
    listener_.statuses.clear();
    // Each case is refused and shows at most the single status line listed for it.
    EXPECT_FALSE(manager_.ParseGoodsList(c.text, true, true)) << c.text.toStdString();
    EXPECT_EQ(listener_.statuses, c.message ? QStringList{U(c.message)} : QStringList{}) << c.text.toStdString();
  }
  // The not-an-array message also reaches the application log.
  EXPECT_TRUE(AppLog().Text().contains(U("返回的商品data数据不是array")));
  EXPECT_TRUE(Pool().isEmpty());

  // Three items with id 1 twice: only two are pooled, but the log still counts three received.
  const QList<GoodsItem> three{Goods(1), Goods(2), Goods(1)};
  const QByteArray list = GoodsListToJson(three).toUtf8();
  ASSERT_TRUE(manager_.ParseGoodsList(list, true, true));
  EXPECT_EQ(PoolIds(), (QList<qint64>{1, 2}));
  EXPECT_TRUE(AppLog().Text().contains(U("接收到3个商品")));

  listener_.statuses.clear();
  EXPECT_FALSE(manager_.ParseOneGoods("{not json", true));
  EXPECT_EQ(listener_.statuses, QStringList{U("解析单个商品JSON格式出现问题")});
  EXPECT_TRUE(manager_.ParseOneGoods(R"({"title":"no item id"})", true));  // true, nothing added
  EXPECT_TRUE(manager_.ParseOneGoods(GoodsToJson(Goods(3)).toUtf8(), true));
  EXPECT_EQ(PoolIds(), (QList<qint64>{1, 2, 3}));
}

TEST_F(GoodsManagerTest, ATextWithAPictureMark) {
  // A nested state so the changed endpoints are restored when this test ends.
  test::ScopedProcessState state;  // the endpoints below
  Endpoints e = DefaultEndpoints();
  e.qq_group_image_host = "gchat.qpic.test";
  SetEndpoints(e);
  // Reads the item id from the text's last line, as the parser finds it.
  manager_.SetTextParser([](const QString& text, GoodsItem& goods) {
    goods.item_id = text.section(QStringLiteral("id="), 1).toLongLong();
    goods.title = U("查到的标题");
    return goods.item_id > 0;
  });
  // The mark, a CR, the title and another CR give pic_url_2 built from qq_group_image_host, and
  // take the title from the text over the parser's title.
  ASSERT_TRUE(manager_.AddFromText(U("[image={AB12-CD}.jpg]\r夏季新款纯棉短袖\rid=11").toUtf8()));
  ASSERT_TRUE(manager_.AddFromText(U("[image={EF34}.jpg]\r标题后没有回车 id=12").toUtf8()));
  // The parser finds no "id=", reads 0 and reports failure.
  EXPECT_FALSE(manager_.AddFromText(U("没有商品").toUtf8()));
  EXPECT_TRUE(manager_.AddFromText(U("[image={AB12-CD}.jpg]\r重复的\rid=11").toUtf8()));  // but not pooled twice
  const QList<GoodsItem> pool = Pool();
  ASSERT_EQ(pool.size(), 2);
  EXPECT_EQ(pool[0].pic_url_2, "http://gchat.qpic.test/cgi/svr/chatimg/get?pic={AB12-CD}.jpg");
  EXPECT_EQ(pool[0].title, U("夏季新款纯棉短袖"));
  EXPECT_EQ(pool[1].pic_url_2, "");  // the mark wants a CR after the title
  EXPECT_EQ(pool[1].title, U("查到的标题"));
}

TEST_F(GoodsManagerTest, ThePoolFileKeepsTheWaitingItemsInOrder) {
  test::ScopedAnsiCodePage gbk("GBK");
  ASSERT_TRUE(gbk.ok());
  // Items 5, 3, 9 and 1 are appended in that order. The entry at index 1 (item 3) is then marked
  // sent, and the reloaded pool lacks it.
  for (qint64 id : {5, 3, 9, 1}) manager_.AddGoods(Goods(id, "淺色款式短袖"), true, false, false);
  GoodsItem sent = Pool()[1];
  sent.send_status = GoodsItem::kSent;
  manager_.UpdateByKey(sent);
  manager_.SavePool();
  const QByteArray file = test::ReadAll(home_.File("cache/goods_source_list.txt"));
  EXPECT_TRUE(file.contains("\x9C\\"));  // 淺 in GBK
  // The whole pool is written on a single line.
  EXPECT_FALSE(file.contains('\n'));
  const QList<GoodsItem> before = Pool();

  GoodsManager restarted;
  restarted.LoadPool();
  const QList<GoodsItem> after = restarted.WithPool([](const GoodsPool& p) { return p.Snapshot(); });
  ASSERT_EQ(after.size(), 3);
  EXPECT_EQ(after[0].item_id, 5);
  EXPECT_EQ(after[1].item_id, 9);
  EXPECT_EQ(after[2].item_id, 1);
  EXPECT_EQ(after[0].title, U("淺色款式短袖"));
  // Each loaded entry gets a nonzero pool_key of its own.
  for (int i = 0; i < 3; ++i) EXPECT_NE(after[i].pool_key, 0);
}

// The picture worker against a server of pictures.
class PictureWorker : public GoodsManagerTest {
 protected:
  void SetUp() override {
    GoodsManagerTest::SetUp();
    server_.Handle("img.velmorind.test", "GET", "/ok.jpg", sandbox::Reply(200, sandbox::SeedPicture(), "image/jpeg"));
    server_.Handle("img.velmorind.test", "GET", "/slow.jpg", sandbox::Silent(server_));
    ASSERT_TRUE(server_.Start());
    server_.RouteClient();
  }
  // A cached picture is named by the MD5 hex of its URL plus ".jpg", under prunko_temp.
  QString Cached(const QString& url) const { return home_.File("prunko_temp/") + Md5Hex(url) + ".jpg"; }

  sandbox::StandInServer server_;
};

TEST_F(PictureWorker, DownloadsWhatIsMissingAndSetsThePaths) {
  const QString ok = "http://img.velmorind.test/ok.jpg";
  GoodsItem plain = Goods(1);
  plain.pic_url = ok;
  GoodsItem second = Goods(2);  // pic_url_2 fails: pic_url, under pic_url_2's name
  second.pic_url = ok;
  second.pic_url_2 = "http://nowhere.velmorind.test/x.jpg";
  GoodsItem gone = Goods(3);
  gone.pic_url = "http://unreachable.velmorind.test/y.jpg";
  for (const GoodsItem& g : {plain, second, gone}) manager_.AddGoods(g, true, false, false);
  {
    HttpSettings s = CurrentHttpSettings();
    // Port 1 on the local host accepts no connection, so every download from these hosts fails.
    s.connect_to["nowhere.velmorind.test"] = "127.0.0.1:1";
    s.connect_to["unreachable.velmorind.test"] = "127.0.0.1:1";
    SetHttpSettings(s);
  }
  manager_.PictureWorkerPass();
  const QList<GoodsItem> pool = Pool();
  EXPECT_EQ(pool[0].local_pic_path, Cached(ok));
  EXPECT_EQ(test::ReadAll(Cached(ok)), QByteArray::fromStdString(sandbox::SeedPicture()));
  // The file is named for pic_url_2 even though its bytes came from pic_url.
  EXPECT_EQ(pool[1].local_pic_path, Cached(second.pic_url_2));
  EXPECT_TRUE(QFile::exists(Cached(second.pic_url_2)));
  EXPECT_EQ(pool[2].local_pic_path, "");
  EXPECT_FALSE(QFile::exists(Cached(gone.pic_url)));  // a failed picture leaves no file
  // Exactly two files: one per item whose picture was saved.
  EXPECT_EQ(QDir(home_.File("prunko_temp")).entryList(QDir::Files).size(), 2);

  // A second pass downloads nothing that is there.
  server_.ClearRequests();
  manager_.PictureWorkerPass();
  for (const auto& r : server_.Requests()) EXPECT_NE(r.path, "/ok.jpg");
}

// The save thread, the picture worker and two adding threads at once;
// ThreadSanitizer watches.
TEST_F(GoodsManagerTest, WorkersAndAddsFromTwoThreads) {
  // Every picture is in the cache already: the worker only checks.
  for (qint64 id = 1; id <= 400; ++id) {
    QDir().mkpath(home_.File("prunko_temp"));
    test::WriteAll(home_.File("prunko_temp/") + Md5Hex(QStringLiteral("http://img.test/%1.jpg").arg(id)) + ".jpg", "p");
  }
  manager_.StartWorkers();
  std::vector<std::thread> adders;
  for (int t = 0; t < 2; ++t) {
    adders.emplace_back([this, t] {
      for (qint64 i = 1; i <= 200; ++i) {
        GoodsItem g = Goods(t * 200 + i);
        g.pic_url = QStringLiteral("http://img.test/%1.jpg").arg(g.item_id);
        // The ids 1 to 400 are all distinct, so the duplicate check passes every add; half of them
        // go to the front.
        manager_.AddGoods(g, true, false, i % 2 == 0);
        if (i % 10 == 0) manager_.WakePictureWorker();
      }
    });
  }
  for (auto& a : adders) a.join();
  manager_.WakePictureWorker();
  // Workers are asked to stop and then awaited. The pass that follows, on this thread, fills any
  // path the worker had not reached yet.
  manager_.StopWorkers();
  ASSERT_TRUE(test::WaitUntil([this] { return manager_.WorkersFinished(); }));
  manager_.PictureWorkerPass();
  const QList<GoodsItem> pool = Pool();
  EXPECT_EQ(pool.size(), 400);
  for (const GoodsItem& g : pool) EXPECT_FALSE(g.local_pic_path.isEmpty());
  EXPECT_EQ(listener_.added.size(), 400u);
  manager_.SavePool();
  GoodsManager restarted;
  restarted.LoadPool();
  EXPECT_EQ(restarted.WithPool([](const GoodsPool& p) { return p.size(); }), 400);
}

}  // namespace
}  // namespace prunko
