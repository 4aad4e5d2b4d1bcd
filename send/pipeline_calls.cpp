/*
 * Builds the pipeline's calls from the real service functions, wrapping the ones whose shape
 * differs from what the pipeline passes. ServicePipelineCalls builds the set once, on its first
 * call, and hands every caller that same instance.
 */
#include "send/pipeline_calls.h"

#include "alimama/campaigns.h"
#include "cloud/commission_api.h"
#include "cloud/summary_site.h"
#include "core/no_destructor.h"
#include "net/http_client.h"

namespace prunko {
namespace {

// Timeout for one picture download, passed to HttpClient::Download with empty referer and cookie
// arguments.
constexpr int kPictureSeconds = 60;

PipelineCalls Services() {
  return {
      .download_picture = [](const QString& url,
                             const QString& file) { return HttpClient().Download(kPictureSeconds, url, file, {}, {}); },
      .apply_highest_commission = ApplyHighestCommission,
      .get_privilege =
          [](qint64 item_id, const QString& pid, float& max_commission_rate) {
            // GetPrivilege needs an out-parameter for the coupon click URL; the wrapper supplies a
            // local one and drops it, so the pipeline's call carries only the rate.
            QString coupon_click_url;  // not used when sending
            return GetPrivilege(item_id, pid, coupon_click_url, max_commission_rate);
          },
      .check_coupon_by_me = CheckCouponByMe,
      .check_coupon_by_activity = CheckCouponByActivity,
      .render_copy_text = RenderCopyText,
      .send_to_wechat = SendToWeChat,
      .send_to_qq = SendToQq,
      .upload_to_summary_site =
          [](const GoodsItem& goods, const QString& tao_password) {
            // The upload's result is discarded because the pipeline's call returns nothing.
            static_cast<void>(UploadToSummarySite(goods, tao_password));
          },
  };
}

}  // namespace

const PipelineCalls& ServicePipelineCalls() {
  // A function-local static, so Services() runs once, on the first call, and every later caller
  // gets the same calls.
  static NoDestructor<PipelineCalls> calls(Services());
  return *calls;
}

}  // namespace prunko
