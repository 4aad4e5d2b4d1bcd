// A day of sending under faults, on the fake clock: a pool of 1000 goods
// and the feeds every 35 minutes, 50 chats, the stand-ins and the simulated
// desktop misbehaving now and then, the user stopping and starting, the time
// windows and a midnight. Everything a chat received must be in the send
// log, the history and the goods statuses, and nothing else may be.
//
// One thread moves the time: the send thread in its waits and pauses, where
// the day's events run (the feed passes, the faults, the user's stop), or
// the test's own while sending is stopped. While Alimama is silent the
// test's thread lets the time run on, as it does while a request waits.
//
// PRUNKO_DAY_HOURS sets the span (24 by default; 18, past midnight, under
// the sanitizers).

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "chat/chat_discovery.h"
#include "cloud/feeds.h"
#include "cloud/goods_monitor.h"
#include "core/log_file.h"
#include "core/text_convert.h"
#include "goods/goods_picture.h"
#include "goods/pool_file.h"
#include "sandbox/stand_ins.h"
#include "send_fixture.h"
#include "support/demo_account.h"
#include "support/resource_use.h"

namespace prunko::test {
namespace {

using Misbehaviour = sandbox::AlimamaStandIn::Misbehaviour;

constexpr qint64 kMinute = 60000;
constexpr qint64 kHour = 60 * kMinute;
constexpr int kChatsPerClient = 25;
constexpr size_t kPoolGoods = 1000;
constexpr size_t kNewGoodsPerFeedPass = 12;
constexpr qint64 kUserBreak = 15 * kMinute;

int DayHours() {
  if (const char* hours = std::getenv("PRUNKO_DAY_HOURS")) return std::max(1, std::atoi(hours));
#ifdef PRUNKO_SANITIZED
  return 18;
#else
  return 24;
#endif
}

// What happens at set times of the day: each action at its time and then
// every `period` (0: once). Run by whichever thread moves the time; an
// action that moves it itself (a feed pass pauses) does not run the
// schedule again.
class DaySchedule {
 public:
  void Every(qint64 first, qint64 period, std::function<void(qint64 now)> action) {
    events_.push_back({first, period, std::move(action)});
  }
  void At(qint64 when, std::function<void(qint64 now)> action) { Every(when, 0, std::move(action)); }

  void RunDue(qint64 now) {
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock()) return;  // running already
    for (;;) {
      auto due = std::min_element(events_.begin(), events_.end(),
                                  [](const Event& a, const Event& b) { return a.next < b.next; });
      if (due == events_.end() || due->next > now) return;
      const std::function<void(qint64)> action = due->action;
      if (due->period > 0) {
        due->next += due->period;
      } else {
        events_.erase(due);
      }
      action(now);
    }
  }

 private:
  struct Event {
    qint64 next;
    qint64 period;
    std::function<void(qint64)> action;
  };
  std::mutex mutex_;
  std::vector<Event> events_;
};

// What the chats received and what the send thread said of it. Each goods
// item's records and deliveries are compared when its status comes (the
// send thread's order: the records of the item's chats, then its status).
class DayLedger : public SendListener {
 public:
  // The desktop's delivery hook (the send thread, under the desktop's lock).
  void Delivered(const SimMessage& message, int local_hour) {
    std::lock_guard lock(mutex_);
    ++messages_;
    ++by_hour_[local_hour];
    const QString chat = Kept(message.chat_title);
    QString& picture = last_picture_[chat];
    if (!message.pictures.isEmpty()) {
      picture = Kept(QFileInfo(message.pictures[0]).fileName());
      ++received_[{picture, chat}].pictures;
      chats_since_status_.insert(chat);
    }
    if (!message.text.isEmpty()) ++received_[{picture, chat}].texts;
  }

  void ShowSendProgress(const QString&) override {}
  void ShowGoodsSendRecord(const SendRecord& record) override {
    std::lock_guard lock(mutex_);
    if (record.success) ++successes_since_status_;
    if (!record.success) ++failed_records_[record.remark];
  }
  void ShowGoodsSendStatus(qint64 pool_key) override {
    std::lock_guard lock(mutex_);
    if (successes_since_status_ != chats_since_status_.size()) {
      mismatches_.append(QStringLiteral("pool entry %1: %2 chats said sent, %3 chats received")
                             .arg(pool_key)
                             .arg(successes_since_status_)
                             .arg(chats_since_status_.size()));
    }
    successes_since_status_ = 0;
    chats_since_status_.clear();
  }

  struct Received {
    int pictures = 0;
    int texts = 0;
  };
  using ChatItem = std::pair<QString, QString>;  // picture file, chat title

  int messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
  }
  std::map<ChatItem, Received> received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }
  QStringList mismatches() const {
    std::lock_guard lock(mutex_);
    return mismatches_;
  }
  std::map<QString, int> failed_records() const {
    std::lock_guard lock(mutex_);
    return failed_records_;
  }
  // The messages delivered in each hour of the local time.
  std::map<int, int> by_hour() const {
    std::lock_guard lock(mutex_);
    return by_hour_;
  }

 private:
  // One copy of each name however often it is recorded: the ledger is
  // measured with the program.
  QString Kept(const QString& name) { return *names_.insert(name); }

  mutable std::mutex mutex_;
  QSet<QString> names_;
  int messages_ = 0;
  std::map<QString, QString> last_picture_;  // chat title -> picture file
  std::map<ChatItem, Received> received_;
  QSet<QString> chats_since_status_;
  qsizetype successes_since_status_ = 0;
  std::map<QString, int> failed_records_;  // by remark
  QStringList mismatches_;
  std::map<int, int> by_hour_;
};

QString ChatTitle(ChatKind kind, int i) {
  return (kind == ChatKind::kWeChat ? QStringLiteral("微信福利群%1") : QStringLiteral("QQ优惠群%1"))
      .arg(i + 1, 2, 10, QChar(u'0'));
}

// The ids of a history file.
QSet<qint64> HistoryIds(const QString& date) {
  QSet<qint64> ids;
  for (const QByteArray& id : ReadAll(SendHistoryFile(date)).split('|')) {
    if (!id.isEmpty()) ids.insert(id.toLongLong());
  }
  return ids;
}

// Every line the day logged.
QString DayLog() {
  QString text;
  const QDir dir(Paths().log_dir);
  for (const QString& name : dir.entryList({QStringLiteral("output_*.txt")}, QDir::Files, QDir::Name)) {
    text += AnsiToWide(ReadAll(dir.filePath(name)));
  }
  return text;
}

class SendDay : public ::testing::Test {
 protected:
  static constexpr size_t kCatalogue = 1600;

  void SetUp() override {
    clock().SetLocalNow(QDateTime(QDate(2018, 1, 5), QTime(8, 0)));
    start_ = clock().TickCount();
    InstallLogFileWriter(Paths().log_dir);
    ASSERT_TRUE(stand_ins_.Start());
    stand_ins_.RouteClient();
    SetAccount(DemoAccountSession(PrivilegeMode::kOldInterface));
    SetAlimamaCookie(QString::fromStdString(sandbox::AlimamaStandIn::SessionCookie()),
                     QString::fromLatin1(sandbox::AlimamaStandIn::kToken));
    SetAlimamaMember(sandbox::AlimamaStandIn::kMemberId, QString::fromUtf8(sandbox::AlimamaStandIn::kNick));
    SetAlimamaLoggedIn(true);
    UpdateConfig([](AppConfig& c) {
      c.wx_default_pid = QStringLiteral("mm_12345678_1001_2001");
      c.qq_default_pid = QStringLiteral("mm_12345678_1001_2002");
      c.chat_pids = {
          {ChatTitle(ChatKind::kWeChat, 0), QStringLiteral("mm_12345678_1001_2003"), QStringLiteral("【一群专享】")},
          {ChatTitle(ChatKind::kQq, 0), QStringLiteral("mm_12345678_1001_2004"), QString()}};
      c.interval_time = 5;
      c.every_chat_interval_time = 2;
      c.check_coupon = 1;
      c.filt_repeat_days = 1;
      c.timers = {{8, 12}, {13, 24}, {0, 2}};
    });

    // What the simulated desktop, the clock and the stand-ins would record
    // is not kept: the day would fill the memory with it.
    scene_.desktop.KeepRecords(false);
    clock().KeepRecords(false);
    stand_ins_.plain().KeepRequests(false);
    stand_ins_.tls().KeepRequests(false);
    scene_.desktop.SetDeliveryHook(
        [this](const SimMessage& m) { ledger_.Delivered(m, clock().LocalNow().time().hour()); });
    scene_.wechat.Start();
    for (int i = 0; i < kChatsPerClient; ++i) {
      OpenChat(ChatKind::kWeChat, i);
      OpenChat(ChatKind::kQq, i);
    }
    RefreshChats(chats_, nullptr);
    ASSERT_EQ(chats_.size(), 2 * kChatsPerClient);

    // The pool: the first thousand goods of the three feeds.
    goods_.LoadPool();
    stand_ins_.cloud().OfferGoods(kPoolGoods);
    for (const FeedSource& feed : kFeedSources) {
      HttpResponse reply;
      ASSERT_TRUE(FetchFeed(feed, 0, 0, 0, reply));
      ASSERT_TRUE(goods_.ParseGoodsList(reply.body_text, true, false));
    }
    ASSERT_EQ(goods_.WithPool([](GoodsPool& pool) { return pool.size(); }), kPoolGoods);

    engine_.SetListener(&ledger_);
    engine_.SetTimerActive(true);
    engine_.LoadHistory();
  }

  void TearDown() override {
    clock().SetWaitHook(nullptr);
    clock().SetPauseHook(nullptr);
  }

  FakeClock& clock() { return scene_.clock; }
  // The time of the day, in ms since its start.
  qint64 Now() { return clock().TickCount() - start_; }

  void OpenChat(ChatKind kind, int i) {
    const std::wstring title = ChatTitle(kind, i).toStdWString();
    windows_[ChatTitle(kind, i)] =
        kind == ChatKind::kWeChat ? scene_.wechat.OpenChat(title) : scene_.qq.OpenChat(title);
  }
  // Five chats in turn, WeChat and QQ by turns.
  void ForFiveChats(int first, const std::function<void(ChatKind, int)>& act) {
    for (int i = 0; i < 5; ++i) act(i % 2 ? ChatKind::kQq : ChatKind::kWeChat, (first + i) % kChatsPerClient);
  }

  // The feeds every 35 minutes, a few new goods in them each time, and
  // twice a day a reply cut off; the save thread's half-hourly save.
  void PlanTheGoods() {
    schedule_.Every(0, GoodsMonitor::kFeedPassMs + 1, [this](qint64) {
      offered_ += kNewGoodsPerFeedPass;
      stand_ins_.cloud().OfferGoods(offered_);
      monitor_.RunPass(last_feed_pass_, last_group_pass_);
    });
    schedule_.Every(4 * kHour, 12 * kHour, [this](qint64) { stand_ins_.cloud().BreakFeeds(true); });
    schedule_.Every(4 * kHour + 36 * kMinute, 12 * kHour, [this](qint64) { stand_ins_.cloud().BreakFeeds(false); });
    schedule_.Every(30 * kMinute, 30 * kMinute, [this](qint64) { EXPECT_TRUE(goods_.SavePool()); });
  }

  // Alimama misbehaves for eight minutes every 100, each fault in turn;
  // five chats are closed for 25 minutes every two hours; another program
  // holds the clipboard for two minutes every 90; four chats cannot be
  // brought to the front for ten minutes every 75, which matters while the
  // user sends in the foreground (every other six hours).
  void PlanTheFaults() {
    schedule_.Every(40 * kMinute, 100 * kMinute, [this](qint64) {
      static constexpr Misbehaviour kFaults[] = {Misbehaviour::kBusy,       Misbehaviour::kDeny,
                                                 Misbehaviour::kLoggedOut,  Misbehaviour::kSilent,
                                                 Misbehaviour::kBrokenJson, Misbehaviour::kLimitStatus};
      const Misbehaviour fault = kFaults[next_fault_++ % std::size(kFaults)];
      stand_ins_.alimama().SetMisbehaviour(fault);
      silent_ = fault == Misbehaviour::kSilent;
    });
    schedule_.Every(48 * kMinute, 100 * kMinute, [this](qint64) {
      stand_ins_.alimama().SetMisbehaviour(Misbehaviour::kNone);
      silent_ = false;
    });
    schedule_.Every(70 * kMinute, 2 * kHour, [this](qint64) {
      ForFiveChats(next_closed_,
                   [this](ChatKind kind, int i) { scene_.desktop.CloseWindow(windows_[ChatTitle(kind, i)]); });
    });
    schedule_.Every(95 * kMinute, 2 * kHour, [this](qint64) {
      ForFiveChats(next_closed_, [this](ChatKind kind, int i) { OpenChat(kind, i); });
      next_closed_ += 5;
    });
    schedule_.Every(25 * kMinute, 90 * kMinute, [this](qint64) { scene_.desktop.HoldClipboard(true); });
    schedule_.Every(27 * kMinute, 90 * kMinute, [this](qint64) { scene_.desktop.HoldClipboard(false); });
    const auto refuse_foreground = [this](bool refuses) {
      ForFiveChats(10, [this, refuses](ChatKind kind, int i) {
        scene_.desktop.SetRefusesForeground(windows_[ChatTitle(kind, i)], refuses);
      });
    };
    schedule_.Every(55 * kMinute, 75 * kMinute, [refuse_foreground](qint64) { refuse_foreground(true); });
    schedule_.Every(65 * kMinute, 75 * kMinute, [refuse_foreground](qint64) { refuse_foreground(false); });
    schedule_.Every(6 * kHour, 6 * kHour,
                    [](qint64) { UpdateConfig([](AppConfig& c) { c.mode = c.mode == 0 ? 2 : 0; }); });
  }

  // The user stops sending every four hours (in a pause or a wait of the
  // send thread, wherever it is) and starts again a quarter of an hour
  // later; the day ends with a stop.
  void PlanTheUser(qint64 day) {
    schedule_.Every(2 * kHour + 47 * kMinute, 4 * kHour, [this](qint64 at) {
      if (engine_.Finished()) return;  // stopped already
      stops_.push_back({at, ledger_.messages(), current_pause_});
      user_back_at_ = at + kUserBreak;
      engine_.StopSending();
      stopped_.Set();
    });
    schedule_.At(day, [this](qint64) {
      day_over_ = true;
      engine_.StopSending();
      stopped_.Set();
    });
  }

  // Each hour's memory and processor time.
  void PlanTheFigures() {
    figures_.push_back({0, ResidentMiB(), CpuSeconds()});
    schedule_.Every(kHour, kHour, [this](qint64 at) {
      figures_.push_back({static_cast<int>(at / kHour), ResidentMiB(), CpuSeconds()});
    });
  }

  // Sends until the day is over. The send thread runs the schedule in its
  // waits and pauses; during the user's breaks the test's thread does.
  void RunTheDay() {
    clock().SetWaitHook([this](qint64) {
      current_pause_ = 0;
      schedule_.RunDue(Now());
    });
    clock().SetPauseHook([this](const Event&, qint64 ms) {
      current_pause_ = ms;
      schedule_.RunDue(Now());
    });
    schedule_.RunDue(Now());  // the first feed pass
    const auto real_start = std::chrono::steady_clock::now();
    ASSERT_TRUE(engine_.StartSending());
    while (!day_over_) {
      if (silent_) clock().Advance(1000);  // a request waits in real time
      if (!stopped_.WaitRealFor(10)) continue;
      stopped_.Reset();
      ASSERT_TRUE(WaitUntil([this] { return engine_.Finished(); }, std::chrono::seconds(60)))
          << "a stop did not end the sending";
      if (day_over_) break;
      const Stop& stop = stops_.back();
      EXPECT_EQ(ledger_.messages(), stop.messages) << "sent after the stop at " << stop.at;
      EXPECT_LE(Now() - stop.at, stop.pause_ms + 1000) << "the stop at " << stop.at << " waited";
      while (Now() < user_back_at_ && !day_over_) {
        clock().Advance(5000);
        schedule_.RunDue(Now());
      }
      if (day_over_) break;
      ASSERT_TRUE(engine_.StartSending());
    }
    ASSERT_TRUE(WaitUntil([this] { return engine_.Finished(); }, std::chrono::seconds(60)));
    real_seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - real_start).count();
    figures_.push_back({static_cast<int>(Now() / kHour), ResidentMiB(), CpuSeconds()});
  }

  struct Stop {
    qint64 at;
    int messages;
    qint64 pause_ms;  // of the pause the stop came in (0: a wait)
  };
  struct Figures {
    int hour;
    double resident_mib;
    double cpu_seconds;
  };

  ScopedProcessState state_;
  TempHome home_;
  SimScene scene_;
  qint64 start_ = 0;
  sandbox::StandIns stand_ins_{kCatalogue};
  GoodsManager goods_;
  ChatList chats_;
  DayLedger ledger_;
  SendEngine engine_{goods_, chats_};
  GoodsMonitor monitor_{goods_};
  std::map<QString, WindowHandle> windows_;

  DaySchedule schedule_;
  size_t offered_ = kPoolGoods;
  qint64 last_feed_pass_ = 0;
  qint64 last_group_pass_ = 0;
  size_t next_fault_ = 0;
  int next_closed_ = 0;
  std::atomic<bool> silent_{false};
  std::atomic<qint64> current_pause_{0};
  std::vector<Stop> stops_;  // guarded by stopped_
  std::atomic<qint64> user_back_at_{0};
  std::atomic<bool> day_over_{false};
  Event stopped_{EventReset::kManual};
  std::vector<Figures> figures_;
  double real_seconds_ = 0;
};

TEST_F(SendDay, EverythingAChatReceivedIsInTheLogTheHistoryAndTheStatuses) {
  const int hours = DayHours();
  PlanTheGoods();
  PlanTheFaults();
  PlanTheUser(hours * kHour);
  PlanTheFigures();
  RunTheDay();

  // The send log and the deliveries agree item by item.
  EXPECT_EQ(ledger_.mismatches(), QStringList());

  // No chat got an item twice, and a WeChat chat its text with each picture.
  const QList<GoodsItem> pool = goods_.WithPool([](GoodsPool& p) { return p.Snapshot(); });
  std::map<QString, qint64> item_of_picture;
  for (const GoodsItem& goods : pool) {
    item_of_picture[QFileInfo(PictureFile(Paths().temp_dir, PictureUrl(goods))).fileName()] = goods.item_id;
  }
  QSet<qint64> delivered;
  int deliveries = 0;
  for (const auto& [chat_item, received] : ledger_.received()) {
    const auto& [picture, chat] = chat_item;
    SCOPED_TRACE(chat.toStdString() + " " + picture.toStdString());
    ASSERT_TRUE(item_of_picture.contains(picture)) << "a picture of no goods item";
    EXPECT_EQ(received.pictures, 1);
    EXPECT_EQ(received.texts, 1);
    delivered.insert(item_of_picture[picture]);
    ++deliveries;
  }
  EXPECT_GT(deliveries, 0);

  // The history holds what was delivered, and the statuses agree.
  const QString first_day = QStringLiteral("2018-1-5");
  const QString second_day = QStringLiteral("2018-1-6");
  EXPECT_EQ(HistoryIds(first_day) + HistoryIds(second_day), delivered);
  for (const GoodsItem& goods : pool) {
    SCOPED_TRACE(goods.item_id);
    EXPECT_EQ(goods.send_status == GoodsItem::kSent, delivered.contains(goods.item_id)) << goods.send_status;
    EXPECT_NE(goods.send_status, GoodsItem::kSkippedRepeat);
  }

  // Nothing went out in the night's closed hours (an item begun before
  // 02:00 is done long before 03:00); past midnight the new day's file
  // holds the day so far.
  const std::map<int, int> by_hour = ledger_.by_hour();
  for (int hour = 3; hour < 8; ++hour) EXPECT_FALSE(by_hour.contains(hour)) << hour;
  if (hours >= 18) {
    EXPECT_TRUE(by_hour.contains(0));
    EXPECT_LT(HistoryIds(first_day).size(), HistoryIds(second_day).size());
  }

  // The pool file as the last save left it reads whole: the goods still
  // waiting.
  ASSERT_TRUE(goods_.SavePool());
  const PoolFileContent saved = ReadPoolFile(ReadAll(Paths().cached_dir + QStringLiteral("goods_source_list.txt")));
  EXPECT_FALSE(saved.damaged);
  EXPECT_EQ(saved.goods.size(), std::count_if(pool.begin(), pool.end(),
                                              [](const GoodsItem& g) { return g.send_status == GoodsItem::kWaiting; }));

  // Every fault of a whole day was met, and the log said it in a line.
  const std::map<QString, int> failed = ledger_.failed_records();
  if (hours >= 24) {
    const QString log = DayLog();
    for (const char16_t* said :
         {u"阿里妈妈服务器繁忙", u"被阿里妈妈限制访问", u"阿里妈妈登录失效", u"网络错误", u"数据错误", u"身份认证",
          u"剪贴板被其他程序占用", u"无法切换到前台", u"获取商品列表JSON格式出现问题"}) {
      EXPECT_TRUE(log.contains(QString::fromUtf16(said))) << QString::fromUtf16(said).toStdString();
    }
    EXPECT_TRUE(failed.contains(QStringLiteral(" 您关掉了群")));
    EXPECT_GE(stops_.size(), 5u);
  }

  // Memory stays flat from the second hour on.
#ifndef PRUNKO_SANITIZED
  if (figures_.size() > 3) {
    EXPECT_LT(figures_.back().resident_mib - figures_[2].resident_mib, 10.0)
        << "from " << figures_[2].resident_mib << " MiB";
  }
#endif

  std::printf(
      "a day of %d hours in %.1f s: %zu goods in the pool, %zu items sent, %d deliveries, %d messages, %zu stops\n",
      hours, real_seconds_, static_cast<size_t>(pool.size()), static_cast<size_t>(delivered.size()), deliveries,
      ledger_.messages(), stops_.size());
  for (const auto& [remark, count] : failed) std::printf("  failed \"%s\": %d\n", remark.toUtf8().constData(), count);
  for (size_t i = 1; i < figures_.size(); ++i) {
    std::printf("  hour %2d: resident %.1f MiB, %.2f s processor time\n", figures_[i].hour, figures_[i].resident_mib,
                figures_[i].cpu_seconds - figures_[i - 1].cpu_seconds);
  }
}

}  // namespace
}  // namespace prunko::test
