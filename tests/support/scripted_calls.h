#pragma once

#include <QFile>
#include <QStringList>

#include <functional>
#include <mutex>
#include <vector>

#include "send/pipeline_calls.h"
#include "send/send_listener.h"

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
  void ShowGoodsSendStatus(qint64 pool_key) override {
    std::lock_guard lock(mutex_);
    status_keys_.push_back(pool_key);
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    progress_.clear();
    records_.clear();
    status_keys_.clear();
  }
  QStringList Progress() const {
    std::lock_guard lock(mutex_);
    return progress_;
  }
  std::vector<SendRecord> Records() const {
    std::lock_guard lock(mutex_);
    return records_;
  }
  // The entries whose status the goods store was told to repaint.
  std::vector<qint64> StatusKeys() const {
    std::lock_guard lock(mutex_);
    return status_keys_;
  }

 private:
  mutable std::mutex mutex_;
  QStringList progress_;
  std::vector<SendRecord> records_;
  std::vector<qint64> status_keys_;
};

// The pipeline's calls out, answered by the test where it set an answer and
// by the real services (over the simulated desktop) elsewhere. A picture
// download writes a small file; the copy text is "文案 <pid>" with the Tao
// password "￥AbCd1234￥". Set the answers before sending starts.
class ScriptedCalls : public PipelineCalls {
 public:
  std::function<bool(const QString& url, const QString& file)> download = [](const QString&, const QString& file) {
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write("JPEG") == 4;
  };
  std::function<AlimamaResult(qint64, CommissionCampaign&)> apply;
  std::function<CloudResult(qint64, const QString&, float&)> privilege;
  std::function<AlimamaResult(GoodsItem&)> coupon;  // by me code or by activity
  std::function<bool(ChatKind kind, const QString& pid, QString& text, QString& tao)> render =
      [](ChatKind, const QString& pid, QString& text, QString& tao) {
        text = QStringLiteral("文案 ") + pid;
        tao = QStringLiteral("￥AbCd1234￥");
        return true;
      };

  std::vector<qint64> applied;          // item ids
  std::vector<QString> coupon_lookups;  // "me:<code>" or "activity:<id>"
  std::vector<QString> uploads;         // tao passwords

  ScriptedCalls() : PipelineCalls(ServicePipelineCalls()) {
    const PipelineCalls& services = ServicePipelineCalls();
    download_picture = [this](const QString& url, const QString& file) { return download(url, file); };
    apply_highest_commission = [this, services](qint64 item_id, CommissionCampaign& campaign) {
      applied.push_back(item_id);
      return apply ? apply(item_id, campaign) : services.apply_highest_commission(item_id, campaign);
    };
    get_privilege = [this, services](qint64 item_id, const QString& pid, float& rate) {
      return privilege ? privilege(item_id, pid, rate) : services.get_privilege(item_id, pid, rate);
    };
    check_coupon_by_me = [this](const QString& me_code, CouponFields fields) {
      coupon_lookups.push_back(QStringLiteral("me:") + me_code);
      return Coupon(fields);
    };
    check_coupon_by_activity = [this](qint64, const QString& activity_id, CouponFields fields) {
      coupon_lookups.push_back(QStringLiteral("activity:") + activity_id);
      return Coupon(fields);
    };
    render_copy_text = [this](CopyTextCache&, ChatKind kind, const QString& pid, const QString&, const GoodsItem&,
                              QString& text, QString& tao) { return render(kind, pid, text, tao); };
    upload_to_summary_site = [this](const GoodsItem&, const QString& tao) { uploads.push_back(tao); };
  }
  ScriptedCalls(const ScriptedCalls&) = delete;
  ScriptedCalls& operator=(const ScriptedCalls&) = delete;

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

}  // namespace prunko::test
