/*
 * Tests the goods pipeline's steps one at a time — the commission application, the coupon check
 * and the picture fetch — and also through RunGoodsPipeline. The fake calls in calls_ script each
 * answer, and record which ids were applied and which coupons were looked up. For every answer, a
 * test checks the last progress status, send_status and its text, and the step's own sleeps after
 * the log's pacing pauses are removed. Pipeline state such as the commission cache and the
 * throttle count lives in engine_ and carries over between calls within a test, so the order of
 * calls matters.
 */
#include "send/goods_pipeline.h"

#include "core/date_util.h"
#include "goods/goods_picture.h"
#include "send_fixture.h"

namespace prunko::test {
namespace {

class GoodsPipelineTest : public SendFixture {
 protected:
  // Apply and Coupon read CurrentConfig() at call time, so an UpdateConfig made beforehand takes
  // effect.
  StepResult Run(GoodsItem& goods) { return engine_.pipeline().RunGoodsPipeline(goods, chats_.Snapshot()); }
  StepResult Apply(GoodsItem& goods) { return engine_.pipeline().ApplyCommission(goods, CurrentConfig()); }
  StepResult Coupon(GoodsItem& goods) { return engine_.pipeline().CheckCoupon(goods, CurrentConfig()); }
  // Returns an empty string when no progress line has been reported yet.
  QString LastStatus() const {
    const QStringList progress = listener_.Progress();
    return progress.isEmpty() ? QString() : progress.back().section(QStringLiteral("]  "), 1);
  }
  static CommissionCampaign Campaign(float rate) {
    CommissionCampaign c;
    c.type = CommissionCampaign::kDirected;
    c.name = QStringLiteral("定向计划A");
    c.commission_rate = rate;
    return c;
  }
};

// Every answer of the commission application: what the user is told, the
// goods status, the pause.
TEST_F(GoodsPipelineTest, EveryCommissionResult) {
  struct Row {
    AlimamaResult result;
    const char16_t* status;
    int send_status;
    const char16_t* status_text;
    qint64 sleep;
  };
  const Row rows[] = {
      {kAlimamaNetworkError, u"申请佣金失败，网络错误！", 0, u"", 60000},
      {kAlimamaNoResult, u"该商品已经下架，不发送！", -1, u"商品已下架", 60000},
      {kAlimamaNotLoggedIn, u"申请佣金失败，阿里妈妈登录失效，软件将等待1分钟再自动发送！", 0, u"", 60000},
      {kAlimamaTokenExpired, u"申请佣金失败，令牌失效！", 0, u"", 60000},
      {kAlimamaBusy, u"申请佣金失败，阿里妈妈服务器繁忙，1分钟后将自动重试！", 0, u"", 60000},
      {kAlimamaDenied, u"继续发送...", 0, u"", 300000},
      {kAlimamaNotVerified, u"您还没有在阿里妈妈进行身份认证哦，请前往淘宝联盟认证，等待2分钟后自动继续", -1,
       u"未在阿里妈妈身份认证", 120000},
      {kAlimamaRejected, u"申请最高佣金计划失败，不发送！", -1, u"申请佣金失败", 60000},
      {kAlimamaBadReply, u"申请最高佣金计划失败，不发送，数据错误！", -1, u"申请佣金失败，数据错误", 60000},
      {kAlimamaUnrecognised, u"申请最高佣金计划失败，不发送，数据错误！", -1, u"申请佣金失败，数据错误", 60000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(int(row.result));
    // Each row returns its own result; the lambda captures by reference the loop's current row.
    calls_.apply = [&](qint64, CommissionCampaign&) { return row.result; };
    // A distinct id for each row.
    GoodsItem goods = Goods(1001 + int(row.result));
    const size_t sleeps_before = Sleeps().size();
    scene_.clock.Advance(1234);  // the tick count's milliseconds join the 5 minutes of Denied
    EXPECT_EQ(Apply(goods), StepResult::kFailed);
    EXPECT_EQ(LastStatus(), QString::fromUtf16(row.status));
    EXPECT_EQ(goods.send_status, row.send_status);
    EXPECT_EQ(goods.send_status_text, QString::fromUtf16(row.status_text));
    const std::vector<qint64> sleeps = Sleeps();
    std::vector<qint64> own(sleeps.begin() + sleeps_before, sleeps.end());
    // Removes the log's pacing pauses, so exactly one sleep, the step's own, must remain.
    std::erase(own, LogSink::kPauseMs);  // the log's own pacing
    ASSERT_EQ(own.size(), 1u);
    // Denied waits 300000 ms plus the tick count's sub-second part, so its sleep falls in [300000,
    // 301000).
    if (row.result == kAlimamaDenied) {
      EXPECT_GE(own[0], row.sleep);
      EXPECT_LT(own[0], row.sleep + 1000);
    } else {
      EXPECT_EQ(own[0], row.sleep);
    }
    // A failed application leaves no cache entry.
    EXPECT_TRUE(engine_.pipeline_state().commission_cache.isEmpty());
  }
  // Denied writes a longer text to the log than its progress status.
  EXPECT_TRUE(LogHas(QStringLiteral(
      "申请佣金失败，访问阿里妈妈请求数据过于频繁，被阿里妈妈限制访问，软件将等待5分钟再自动发送！")));
  EXPECT_TRUE(listener_.Progress().join(u'\n').contains(QStringLiteral("访问阿里妈妈过于频繁，限制访问，等待5分钟后自动继续")));
  EXPECT_TRUE(LogHas(QStringLiteral("您还没有在阿里妈妈进行身份认证哦，请前往淘宝联盟认证，等待2分钟后自动继续！")));
}

TEST_F(GoodsPipelineTest, AnAppliedCampaignServesTheRestOfTheDay) {
  calls_.apply = [](qint64, CommissionCampaign& c) {
    c = Campaign(20.5f);
    return kAlimamaOk;
  };
  GoodsItem goods = Goods(1001);
  EXPECT_EQ(Apply(goods), StepResult::kPassed);
  EXPECT_EQ(LastStatus(), QStringLiteral("最高佣金“定向计划A”申请成功，佣金比例 20.5 %"));
  EXPECT_EQ(goods.campaign, Campaign(20.5f));

  scene_.clock.Advance(14 * 3600 * 1000);  // 23:00 the same day
  GoodsItem again = Goods(1001);
  EXPECT_EQ(Apply(again), StepResult::kPassed);
  // The second item was served from the cache, so the apply call is made only once.
  EXPECT_EQ(calls_.applied.size(), 1u);
  EXPECT_TRUE(LogHas(QStringLiteral("该商品在缓存中有过申请高佣金记录，无需申请")));
  EXPECT_EQ(again.campaign.commission_rate, 20.5f);

  scene_.clock.Advance(3600 * 1000);  // midnight
  GoodsItem next_day = Goods(1001);
  EXPECT_EQ(Apply(next_day), StepResult::kPassed);
  // On the new day the cached entry is stale: the campaign is applied again and its date becomes
  // today.
  EXPECT_EQ(calls_.applied.size(), 2u);
  EXPECT_EQ(engine_.pipeline_state().commission_cache.value(1001).date, DateString());
}

// The configured minimum is an integer compared as floating point: equal
// passes, 9.9 against 10 does not.
TEST_F(GoodsPipelineTest, TheMinimumCommissionRate) {
  // Rates just at, just below and well above the minimum.
  for (const auto& [rate, passes] : std::vector<std::pair<float, bool>>{{10.0f, true}, {9.9f, false}, {35.0f, true}}) {
    SCOPED_TRACE(rate);
    for (const PrivilegeMode privilege_mode : {PrivilegeMode::kOldInterface, PrivilegeMode::kNewInterface}) {
      UsePrivilegeMode(privilege_mode);
      // The init-capture copies the structured binding, which a lambda cannot capture by name
      // before C++20.
      calls_.apply = [rate = rate](qint64, CommissionCampaign& c) {
        c = Campaign(rate);
        return kAlimamaOk;
      };
      calls_.privilege = [rate = rate](qint64, const QString&, float& r) {
        r = rate;
        return CloudResult{CloudResult::kOk, QString()};
      };
      // The id changes with both the mode and the rate, so a day's cached campaign from one case
      // cannot serve another.
      GoodsItem goods = Goods(2000 + static_cast<int>(privilege_mode) * 100 + qint64(rate * 10));
      EXPECT_EQ(Run(goods), passes ? StepResult::kPassed : StepResult::kFailed);
      // The old interface's campaign is taken only when it passes.
      EXPECT_EQ(goods.campaign.commission_rate, passes || privilege_mode == PrivilegeMode::kNewInterface ? rate : 0.0f);
      if (!passes) {
        EXPECT_EQ(goods.send_status_text, QStringLiteral("未发送，佣金太低"));
        EXPECT_EQ(LastStatus(), QStringLiteral("最高佣金低于10%，不发送！"));
      }
    }
  }
}

TEST_F(GoodsPipelineTest, CommissionSources) {
  calls_.apply = [](qint64, CommissionCampaign& c) {
    c = Campaign(30);
    return kAlimamaOk;
  };
  calls_.privilege = [](qint64, const QString& pid, float&) {
    EXPECT_EQ(pid, QStringLiteral("mm_12345678_1_1"));  // the WeChat default PID first
    return CloudResult{CloudResult::kRefused, QStringLiteral("授权已过期")};
  };

  // The privilege call fails here with kRefused.
  UsePrivilegeMode(PrivilegeMode::kNewInterface);  // the cloud alone: its failure ends the item
  GoodsItem cloud_only = Goods(3001);
  EXPECT_EQ(Run(cloud_only), StepResult::kFailed);
  EXPECT_EQ(cloud_only.send_status_text, QStringLiteral("申请佣金失败"));
  EXPECT_EQ(LastStatus(), QStringLiteral("新接口申请最高佣金计划失败，不发送！"));
  EXPECT_TRUE(LogHas(QStringLiteral("申请最高佣金计划失败，不发送！\n授权已过期")));
  // The new interface alone never falls back to the old apply call.
  EXPECT_TRUE(calls_.applied.empty());

  UsePrivilegeMode(PrivilegeMode::kNewThenOld);  // the cloud, then the old interface
  GoodsItem fallback = Goods(3002);
  EXPECT_EQ(Run(fallback), StepResult::kPassed);
  EXPECT_TRUE(LogHas(QStringLiteral("新接口API调用失败\n授权已过期")));
  EXPECT_TRUE(LogHas(QStringLiteral("准备调用备用的老接口")));
  EXPECT_EQ(calls_.applied, std::vector<qint64>{3002});
  EXPECT_EQ(fallback.send_status, GoodsItem::kSent);

  UsePrivilegeMode(PrivilegeMode::kNone);  // no commission step
  GoodsItem none = Goods(3003);
  EXPECT_EQ(Run(none), StepResult::kPassed);
  // Still one apply call: with kNone the commission step is skipped.
  EXPECT_EQ(calls_.applied.size(), 1u);
}

// Alimama limits who asks too often: each refusal lengthens its interval by
// 5 s, up to 30 s.
TEST_F(GoodsPipelineTest, DeniedFiveTimesRaisesTheIntervalToThirtySeconds) {
  calls_.apply = [](qint64, CommissionCampaign&) { return kAlimamaDenied; };
  // Each refusal adds 5000 ms, from 10000 on the first up to the 30000 cap reached on the fifth.
  const int expected_ms[] = {10000, 15000, 20000, 25000, 30000, 30000};
  for (int i = 0; i < 6; ++i) {
    GoodsItem goods = Goods(4001);
    EXPECT_EQ(Apply(goods), StepResult::kFailed);
    // The count keeps rising past the cap.
    EXPECT_EQ(engine_.pipeline_state().throttle_count, i + 1);
    EXPECT_EQ(CurrentAlimamaSession().requestIntervalMs, expected_ms[i]);
  }
  // A coupon lookup refused for the same reason keeps the count.
  calls_.coupon = [](GoodsItem&) { return kAlimamaDenied; };
  GoodsItem goods = Goods(4002);
  EXPECT_EQ(Coupon(goods), StepResult::kFailed);
  EXPECT_EQ(engine_.pipeline_state().throttle_count, 6);
}

TEST_F(GoodsPipelineTest, EveryCouponResult) {
  // With this on, a coupon that starts above the price is refused.
  UpdateConfig([](AppConfig& c) { c.filt_coupon_higher_than_price = 1; });
  constexpr StepResult kPassed = StepResult::kPassed;
  constexpr StepResult kFailed = StepResult::kFailed;
  struct Row {
    AlimamaResult result;
    int surplus;
    float start_fee;  // against a price of 39.9
    StepResult outcome;
    const char16_t* status_text;
    qint64 sleep;  // 0: none
    const char16_t* log;
  };
  // A start fee of 39.91 against a price of 39.9 is refused; exactly 39.9 passes.
  const Row rows[] = {
      {kAlimamaOk, 0, 10, kFailed, u"未发送，优惠券被抢完", 0, u"未发送，这张优惠券已经被抢完"},
      {kAlimamaOk, 5, 39.91f, kFailed, u"未发送，优惠券高于商品价格", 0, u"未发送，优惠券起始价高于商品价格"},
      {kAlimamaOk, 5, 39.9f, kPassed, u"", 0, u"优惠券剩余数量：5 张"},
      {kAlimamaNetworkError, 5, 0, kFailed, u"", 60000, u"未发送，优惠券查询失败，请检查你的网络是否正常"},
      {kAlimamaBusy, 5, 0, kFailed, u"", 60000, u"优惠券查询失败(7)，阿里妈妈服务器繁忙，1分钟后将自动重试"},
      {kAlimamaDenied, 5, 0, kFailed, u"未发送，优惠券数据错误", 180000,
       u"优惠券查询失败(8)，访问阿里妈妈过于频繁，休息3分钟"},
      {kAlimamaBadReply, 5, 0, kFailed, u"未发送，优惠券数据错误", 20000, u"优惠券查询失败(2)，阿里妈妈返回数据错误"},
      {kAlimamaNoResult, 5, 0, kFailed, u"未发送，优惠券数据错误", 20000, u"优惠券查询失败(4)，阿里妈妈返回数据错误"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(QString::fromUtf16(row.log).toStdString());
    calls_.coupon = [&](GoodsItem& answer) {
      answer.coupon_surplus = row.surplus;
      answer.coupon_start_fee = row.start_fee;
      return row.result;
    };
    GoodsItem goods = Goods(5001);
    const size_t sleeps_before = Sleeps().size();
    EXPECT_EQ(Coupon(goods), row.outcome);
    EXPECT_EQ(goods.send_status_text, QString::fromUtf16(row.status_text));
    // send_status is -1 whenever a status text is set, and 0 otherwise.
    EXPECT_EQ(goods.send_status, *row.status_text ? -1 : 0);
    if (row.outcome == kPassed) {
      // coupon_count takes the surplus the lookup reported.
      EXPECT_EQ(goods.coupon_count, 5);
    }
    EXPECT_TRUE(LogHas(QString::fromUtf16(row.log)));
    const std::vector<qint64> sleeps = Sleeps();
    std::vector<qint64> own(sleeps.begin() + sleeps_before, sleeps.end());
    std::erase(own, LogSink::kPauseMs);
    EXPECT_EQ(own, row.sleep ? std::vector<qint64>{row.sleep} : std::vector<qint64>{});
  }
  // The last row's status wording differs from its log line.
  EXPECT_EQ(LastStatus(), QStringLiteral("优惠券查询失败(4)，阿里妈妈返回优惠券数据错误"));
}

// The me code is looked up before the activity id, which is used only when there is no me code.
// With neither, or with check_coupon off, no lookup is made and the step still passes.
TEST_F(GoodsPipelineTest, WhichCouponIsLookedUp) {
  GoodsItem by_me = Goods(6001);
  by_me.activity_id = QStringLiteral("act1");
  EXPECT_EQ(Coupon(by_me), StepResult::kPassed);
  GoodsItem by_activity = Goods(6002);
  by_activity.me_code.clear();
  by_activity.activity_id = QStringLiteral("act2");
  EXPECT_EQ(Coupon(by_activity), StepResult::kPassed);
  GoodsItem neither = Goods(6003);
  neither.me_code.clear();
  EXPECT_EQ(Coupon(neither), StepResult::kPassed);
  UpdateConfig([](AppConfig& c) { c.check_coupon = 0; });
  GoodsItem switched_off = Goods(6004);
  EXPECT_EQ(Coupon(switched_off), StepResult::kPassed);
  EXPECT_EQ(calls_.coupon_lookups, (std::vector<QString>{QStringLiteral("me:me6001"), QStringLiteral("activity:act2")}));
}

TEST_F(GoodsPipelineTest, ThePictureIsFetchedOnce) {
  int downloads = 0;
  // Each download writes partial data, and only the first attempt reports failure.
  calls_.download = [&](const QString&, const QString& file) {
    ++downloads;
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write("partial");
    return downloads > 1;  // the first one breaks off
  };
  GoodsItem goods = Goods(7001);
  goods.pic_url_2 = QStringLiteral("http://img.test/big.jpg");
  QString file;
  EXPECT_EQ(engine_.pipeline().FetchPicture(goods, file), StepResult::kFailed);
  // The file name is derived from temp_dir and the URL even when the download fails.
  EXPECT_EQ(file, PictureFile(Paths().temp_dir, goods.pic_url_2));
  EXPECT_FALSE(QFile::exists(file));  // no half picture stays behind
  EXPECT_EQ(goods.send_status_text, QStringLiteral("未发送，图片下载失败"));
  EXPECT_EQ(LastStatus(), QStringLiteral("网络图片下载失败"));

  GoodsItem retry = Goods(7001);
  retry.pic_url_2 = goods.pic_url_2;
  EXPECT_EQ(engine_.pipeline().FetchPicture(retry, file), StepResult::kPassed);
  // The second call finds the file already in place and does not download it again, so the count
  // stays at 2.
  EXPECT_EQ(engine_.pipeline().FetchPicture(retry, file), StepResult::kPassed);
  EXPECT_EQ(downloads, 2);
  EXPECT_TRUE(LogHas(QStringLiteral("商品图片：") + file));
}

}  // namespace
}  // namespace prunko::test
