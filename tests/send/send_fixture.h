#pragma once

#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <mutex>
#include <vector>

#include "alimama/alimama_session.h"
#include "chat/chat_list.h"
#include "cloud/account_session.h"
#include "core/app_config.h"
#include "core/app_paths.h"
#include "core/clock.h"
#include "core/log_sink.h"
#include "goods/goods_manager.h"
#include "send/pipeline_calls.h"
#include "send/send_engine.h"
#include "support/process_state.h"
#include "support/sim_scene.h"
#include "support/test_support.h"

namespace prunko::test {

// What the send panel would show, kept in order. Thread-safe.
class RecordingSendListener final : public SendListener {
 public:
  void ShowSendProgress(const QString& status_text) override {
    std::lock_guard lock(mutex_);
    progress_.append(status_text);
  }
  void ShowGoodsSendRecord(const SendRecord& record) override {
    std::lock_guard lock(mutex_);
    records_.push_back(record);
  }
  void ShowGoodsSendStatus(int pool_index) override {
    std::lock_guard lock(mutex_);
    status_rows_.push_back(pool_index);
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    progress_.clear();
    records_.clear();
    status_rows_.clear();
  }
  QStringList Progress() const {
    std::lock_guard lock(mutex_);
    return progress_;
  }
  std::vector<SendRecord> Records() const {
    std::lock_guard lock(mutex_);
    return records_;
  }
  std::vector<int> StatusRows() const {
    std::lock_guard lock(mutex_);
    return status_rows_;
  }

 private:
  mutable std::mutex mutex_;
  QStringList progress_;
  std::vector<SendRecord> records_;
  std::vector<int> status_rows_;
};

// The pipeline's calls out, answered by the test where it set an answer and
// by the real services (over the simulated desktop) elsewhere. A picture
// download writes a small file; the copy text is "文案 <pid>" with the Tao
// password "￥AbCd1234￥".
class ScriptedCalls : public PipelineCalls {
 public:
  std::function<bool(const QString& url, const QString& file)> download = [](const QString&, const QString& file) {
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write("JPEG") == 4;
  };
  std::function<AlimamaResult(qint64, CommissionCampaign&)> apply;
  std::function<CloudResult(qint64, const QString&, float&)> privilege;
  std::function<AlimamaResult(GoodsItem&)> coupon;  // by me code or by activity
  std::function<bool(int kind, const QString& pid, QString& text, QString& tao)> render =
      [](int, const QString& pid, QString& text, QString& tao) {
        text = QStringLiteral("文案 ") + pid;
        tao = QStringLiteral("￥AbCd1234￥");
        return true;
      };

  std::vector<qint64> applied;          // item ids
  std::vector<QString> coupon_lookups;  // "me:<code>" or "activity:<id>"
  std::vector<QString> uploads;         // tao passwords

  bool Download(const QString& url, const QString& file) override { return download(url, file); }
  AlimamaResult ApplyHighestCommission(qint64 item_id, CommissionCampaign& campaign) override {
    applied.push_back(item_id);
    return apply ? apply(item_id, campaign) : PipelineCalls::ApplyHighestCommission(item_id, campaign);
  }
  CloudResult GetPrivilege(qint64 item_id, const QString& pid, float& rate) override {
    return privilege ? privilege(item_id, pid, rate) : PipelineCalls::GetPrivilege(item_id, pid, rate);
  }
  AlimamaResult CheckCouponByMe(const QString& me_code, CouponFields fields) override {
    coupon_lookups.push_back(QStringLiteral("me:") + me_code);
    return Coupon(fields);
  }
  AlimamaResult CheckCouponByActivity(qint64, const QString& activity_id, CouponFields fields) override {
    coupon_lookups.push_back(QStringLiteral("activity:") + activity_id);
    return Coupon(fields);
  }
  bool RenderCopyText(CopyTextCache&, int kind, const QString& pid, const QString&, const GoodsItem&, QString& text,
                      QString& tao) override {
    return render(kind, pid, text, tao);
  }
  void UploadToSummarySite(const GoodsItem&, const QString& tao) override { uploads.push_back(tao); }

 private:
  AlimamaResult Coupon(CouponFields fields) {
    GoodsItem answer;
    const AlimamaResult result = coupon ? coupon(answer) : kAlimamaOk;
    if (!coupon) answer.coupon_surplus = 100;
    fields.surplus = answer.coupon_surplus;
    fields.total = answer.coupon_total;
    fields.fee = answer.coupon_fee;
    fields.start_fee = answer.coupon_start_fee;
    fields.expire = answer.coupon_expire;
    return result;
  }
};

// A simulated desktop with a WeChat chat "家人群" (102) and a QQ chat "work
// group" (103) in the chat list, the user logged in to Alimama as member
// 12345678 with PIDs of that member, privilege_mode 1, and an engine on its
// own goods manager with scripted calls. Nothing runs until a test says so.
class SendFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    AppPaths paths;
    paths.temp_dir = dir_.File("temp/");
    paths.cached_dir = dir_.File("cache/");
    SetPaths(paths);
    AlimamaSession session;
    session.loggedIn = true;
    session.memberId = 12345678;
    SetAlimamaSession(session);
    AccountSession account;
    account.privilege_mode = 1;
    SetAccount(account);
    UpdateConfig([](AppConfig& c) {
      c.wx_default_pid = "mm_12345678_1_1";
      c.qq_default_pid = "mm_12345678_1_2";
      c.every_chat_interval_time = 3;
      c.copytext_delay = 1;
    });
    scene_.wechat.Start();
    chats_.Append({ChatTarget::kWeChat, scene_.wechat.OpenChat(L"家人群"), QStringLiteral("家人群"),
                   QStringLiteral("mm_12345678_1_1"), QString()});
    chats_.Append({ChatTarget::kQq, scene_.qq.OpenChat(L"work group"), QStringLiteral("work group"),
                   QStringLiteral("mm_12345678_1_2"), QString()});
    engine_.SetListener(&listener_);
    engine_.SetChatListView(nullptr);
  }

  // No commission source and no coupon check: items go straight to the chats.
  static void SkipCommissionAndCoupon() {
    UsePrivilegeMode(0);
    UpdateConfig([](AppConfig& c) { c.check_coupon = 0; });
  }
  static void UsePrivilegeMode(int mode) {
    AccountSession account = CurrentAccount();
    account.privilege_mode = mode;
    SetAccount(account);
  }

  // A waiting goods item of the pool.
  GoodsItem Goods(qint64 item_id, const char* title = "好物") {
    GoodsItem g;
    g.item_id = item_id;
    g.title = QString::fromUtf8(title);
    g.pic_url = QStringLiteral("http://img.test/%1.jpg").arg(item_id);
    g.price_original = 39.9f;
    g.me_code = QStringLiteral("me%1").arg(item_id);
    return g;
  }
  void Pool(std::initializer_list<GoodsItem> items) {
    for (const GoodsItem& g : items) ASSERT_TRUE(goods_.AddGoods(g, false, false, false));
  }
  GoodsItem PoolAt(int i) {
    return goods_.WithPool([i](GoodsPool& pool) { return pool.at(i); });
  }
  void SetPoolStatus(int i, int status) {
    goods_.WithPool([&](GoodsPool& pool) { pool.SetSendStatus(i, status, QString()); });
  }
  bool LogHas(const QString& text) const { return AppLog().Text().contains(text); }
  std::vector<qint64> Sleeps() const { return scene_.clock.Sleeps(); }

  ScopedProcessState state_;
  TempFolder dir_;
  SimScene scene_;
  GoodsManager goods_;
  ChatList chats_;
  ScriptedCalls calls_;
  RecordingSendListener listener_;
  SendEngine engine_{goods_, chats_, calls_};
};

}  // namespace prunko::test
