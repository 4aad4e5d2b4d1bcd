/*
 * Drives the goods monitor against the sandbox with a fake clock. It covers single passes over the
 * checked feeds and groups, the filter conditions, the cap on groups per pass, failure reporting,
 * and starting and stopping the monitor's thread. A recording listener collects the status texts
 * the monitor shows, and a text parser turns every group message into a goods item, so messages
 * land in the goods pool. Tests list the groups when they need them, check groups and feeds, clear
 * the server's log and run a pass. They then read what was sent from the recorded POSTs and what
 * was slept from the fake clock.
 */
#include "cloud/goods_monitor.h"

#include <latch>

#include "cloud_fixture.h"

namespace prunko {
namespace {

using sandbox::CloudStandIn;

// Collects every status text and the last groups list. A mutex guards both because the monitor can
// call in from its own thread while the test reads.
class RecordingMonitorListener final : public MonitorListener {
 public:
  void ShowMonitorStatus(const QString& text) override {
    std::lock_guard lock(mutex_);
    statuses_.append(text);
  }
  void ShowGroups(const QList<CollectionGroup>& groups) override {
    std::lock_guard lock(mutex_);
    groups_ = groups;
  }
  QStringList Statuses() const {
    std::lock_guard lock(mutex_);
    return statuses_;
  }

 private:
  mutable std::mutex mutex_;
  QStringList statuses_;
  QList<CollectionGroup> groups_;
};

class GoodsMonitorTest : public test::CloudFixture {
 protected:
  void SetUp() override {
    test::CloudFixture::SetUp();
    LogIn();
    // A group message becomes a goods item titled with its text.
    goods_.SetTextParser([](const QString& text, GoodsItem& goods) {
      goods.item_id = qHash(text);
      goods.title = text.left(20);
      return true;
    });
    // Set before any pass or listing, so their statuses reach the recorder.
    monitor_.SetListener(&listener_);
  }
  void ListGroups() {
    // Listing runs apart from the test, so the test waits until it reports finished before reading
    // Groups().
    monitor_.StartGroupsList();
    ASSERT_TRUE(test::WaitUntil([this] { return monitor_.GroupsListFinished(); }));
  }
  // The requests of the pass (the client's redirect probes left out).
  std::vector<sandbox::RecordedRequest> Posts() const {
    std::vector<sandbox::RecordedRequest> posts;
    for (const auto& r : server_.Requests()) {
      // Feed and relay requests are POSTs. The groups list is fetched with GET and so drops out
      // here.
      if (r.method == "POST") posts.push_back(r);
    }
    return posts;
  }
  std::vector<std::string> Targets() const {
    std::vector<std::string> targets;
    for (const auto& r : Posts()) targets.push_back(r.host + r.path);
    return targets;
  }
  // What the pass slept, the log's pacing left out.
  std::vector<qint64> PassSleeps(size_t before) const {
    // `before` is the number of sleeps recorded before the pass, and only later ones are kept.
    // Every sleep equal to the log's pause is removed, so a pass sleep of exactly that length
    // would be removed too.
    const std::vector<qint64> all = clock_.Sleeps();
    std::vector<qint64> own(all.begin() + before, all.end());
    std::erase(own, LogSink::kPauseMs);
    return own;
  }
  qsizetype PoolSize() { return goods_.WithPool([](GoodsPool& pool) { return pool.size(); }); }

  // goods_ is declared before monitor_, which takes it at construction. Members are destroyed in
  // reverse order, so the monitor goes before the pool and listener it uses.
  GoodsManager goods_;
  RecordingMonitorListener listener_;
  GoodsMonitor monitor_{goods_};
};

// Feeds every 35 minutes, groups every minute, 5 s before each group.
TEST_F(GoodsMonitorTest, PassesOverFeedsAndGroups) {
  ListGroups();
  ASSERT_EQ(monitor_.Groups().size(), 2);
  // Feeds 0 and 1 are already checked, since all three feeds are asked below. Only feed 2 needs
  // turning on.
  monitor_.SetFeedChecked(2, true);
  monitor_.SetGroupChecked(0, true);
  monitor_.SetGroupChecked(1, true);
  server_.ClearRequests();

  // Both are passed by reference and kept across passes. Starting from zero, the first pass runs
  // feeds and groups alike.
  qint64 feeds = 0;
  qint64 groups = 0;
  size_t sleeps = clock_.Sleeps().size();
  monitor_.RunPass(feeds, groups);
  const std::string api = CloudStandIn::kApiHost;
  const std::string relay = std::string(CloudStandIn::kRelayHost) + "/msg_api.php";
  EXPECT_EQ(Targets(), (std::vector<std::string>{api + "/v1/goods/hot-coupon", api + "/v1/goods/hot-clicks",
                                                 api + "/v1/goods/new", relay, relay}));
  // One 5000 ms sleep comes before each of the two group requests.
  EXPECT_EQ(PassSleeps(sleeps), (std::vector<qint64>{5000, 5000}));
  EXPECT_GT(PoolSize(), 25);  // the feeds' goods and the group's ten messages
  EXPECT_EQ(listener_.Statuses().back(), QStringLiteral("本次同步完成，稍后将自动开始下一次同步采集..."));
  EXPECT_TRUE(listener_.Statuses().contains(QStringLiteral("开始同步“Velmorind今日上新商品”的商品")));
  EXPECT_TRUE(listener_.Statuses().contains(QStringLiteral("接受云端采集群“精品服饰采集群”新消息")));
  EXPECT_TRUE(AppLog().Text().contains(QStringLiteral("接受到10条新消息")));

  server_.ClearRequests();
  // 61 s later the groups, due every minute, run again, but the 35-minute feeds do not.
  clock_.Advance(61000);
  monitor_.RunPass(feeds, groups);
  EXPECT_EQ(Targets(), (std::vector<std::string>{relay, relay}));
  EXPECT_TRUE(AppLog().Text().contains(QStringLiteral("没有新消息")));

  server_.ClearRequests();
  // After a full feed period both are due, but only the two still-checked feeds and the one
  // still-checked group are asked.
  clock_.Advance(GoodsMonitor::kFeedPassMs);
  monitor_.SetFeedChecked(0, false);
  monitor_.SetGroupChecked(0, false);
  monitor_.RunPass(feeds, groups);
  EXPECT_EQ(Targets(), (std::vector<std::string>{api + "/v1/goods/hot-clicks", api + "/v1/goods/new", relay}));
}

// The filter box's conditions go with the feed requests and into the pool's
// filter.
TEST_F(GoodsMonitorTest, TheConditionsApply) {
  // Tmall only, at least 3000 sales, a minimum price of 40, and a word list.
  monitor_.SetConditions({true, 3000, 40, {QStringLiteral("袜子")}});
  qint64 feeds = 0;
  qint64 groups = 0;
  // No groups are listed in this test, so the pass sends only feed requests and the first POST is
  // a feed's.
  monitor_.RunPass(feeds, groups);
  EXPECT_EQ(goods_.filter(), (GoodsFilter{true, 3000, 40, {QStringLiteral("袜子")}}));
  EXPECT_NE(Posts().front().body.find("&tmall=1&sales=3000&min_price=40"), std::string::npos) << Posts().front().body;
}

TEST_F(GoodsMonitorTest, AtMostSevenGroupsAPass) {
  std::string list = "[";
  for (int i = 1; i <= 9; ++i) list += (i > 1 ? "," : "") + ("{\"uin\":\"" + std::to_string(i) + "\",\"name\":\"g\",\"maxid\":\"20\"}");
  Answer(CloudStandIn::kApiHost, "GET", "/v1/groups/list/e", 200, list + "]");
  ListGroups();
  // Eight groups are checked, with uin 2 left out. Feeds 0 and 1 are off and feed 2 stays
  // unchecked, so every POST is a group request.
  for (int i = 0; i < 9; ++i) monitor_.SetGroupChecked(i, i != 1);  // the second unchecked
  monitor_.SetFeedChecked(0, false);
  monitor_.SetFeedChecked(1, false);
  server_.ClearRequests();
  qint64 feeds = 0;
  qint64 groups = 0;
  monitor_.RunPass(feeds, groups);
  std::vector<std::string> asked;
  // `groupuin":"` is eleven characters, so this takes the uin's first character. With uins 1 to 9
  // that is the whole uin.
  for (const auto& r : Posts()) asked.push_back(r.body.substr(r.body.find("groupuin") + 11, 1));
  // Only the first seven checked groups are asked, so uin 9 is not asked in this pass.
  EXPECT_EQ(asked, (std::vector<std::string>{"1", "3", "4", "5", "6", "7", "8"}));
}

TEST_F(GoodsMonitorTest, FailuresAreShownAndTheNextPassTriesAgain) {
  ListGroups();
  monitor_.SetGroupChecked(0, true);
  Unreachable(CloudStandIn::kRelayHost);
  // The hot-coupon feed gets a reply that is not JSON while the relay cannot be reached at all.
  Answer(CloudStandIn::kApiHost, "POST", "/v1/goods/hot-coupon", 200, "not json");
  size_t sleeps = clock_.Sleeps().size();
  qint64 feeds = 0;
  qint64 groups = 0;
  monitor_.RunPass(feeds, groups);
  EXPECT_EQ(PassSleeps(sleeps), (std::vector<qint64>{5000, 3000}));
  const QStringList statuses = listener_.Statuses();
  EXPECT_TRUE(std::any_of(statuses.begin(), statuses.end(), [](const QString& s) {
    return s.startsWith(QStringLiteral("获取云端采集群“精品服饰采集群”消息失败 "));
  }));

  // A groups reply that is an object, not an array, is reported in the status, and the listed
  // groups are cleared.
  Answer(CloudStandIn::kApiHost, "GET", "/v1/groups/list/e", 200, R"({"uin":"1"})");
  ListGroups();
  EXPECT_EQ(listener_.Statuses().back(), QStringLiteral("获取精品采集群列表JSON格式出现问题"));
  EXPECT_TRUE(monitor_.Groups().isEmpty());
}

// Stop ends the thread at its wait; a start before it noticed goes on with
// the same thread.
TEST_F(GoodsMonitorTest, StartAndStop) {
  // `waiting` tells the test the thread has reached its first wait. `go_on` holds the thread there
  // until the stop and restart are done.
  std::latch waiting(1);
  std::latch go_on(1);
  std::atomic<int> waits{0};
  // Only the first wait blocks, and later ones return at once, but every call is counted.
  clock_.SetWaitHook([&](qint64) {
    if (waits++ == 0) {
      waiting.count_down();
      go_on.wait();
    }
  });
  monitor_.Start();
  waiting.wait();
  EXPECT_TRUE(monitor_.running());
  monitor_.Stop();
  monitor_.Start();  // before the thread saw the stop: it goes on
  monitor_.Stop();
  go_on.count_down();
  // Released, the thread sees the last Stop after its one wait and exits, so the count stays 1.
  ASSERT_TRUE(test::WaitUntil([this] { return monitor_.Finished(); }));
  clock_.SetWaitHook(nullptr);
  EXPECT_FALSE(monitor_.running());
  EXPECT_EQ(waits, 1);
  EXPECT_TRUE(AppLog().Text().contains(QStringLiteral("开启商品库实时同步监控线程")));
  EXPECT_TRUE(AppLog().Text().contains(QStringLiteral("退出商品库实时同步监控线程")));
}

}  // namespace
}  // namespace prunko
