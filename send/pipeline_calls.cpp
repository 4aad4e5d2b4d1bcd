#include "send/pipeline_calls.h"

#include "alimama/campaigns.h"
#include "cloud/commission_api.h"
#include "cloud/summary_site.h"
#include "core/no_destructor.h"
#include "net/http_client.h"

namespace prunko {

bool PipelineCalls::Download(const QString& url, const QString& file) {
  return HttpClient().Download(60, url, file, QString(), QString());
}

AlimamaResult PipelineCalls::ApplyHighestCommission(qint64 item_id, CommissionCampaign& campaign) {
  return prunko::ApplyHighestCommission(item_id, campaign);
}

CloudResult PipelineCalls::GetPrivilege(qint64 item_id, const QString& pid, float& max_commission_rate) {
  QString coupon_click_url;  // not used when sending
  return prunko::GetPrivilege(item_id, pid, coupon_click_url, max_commission_rate);
}

AlimamaResult PipelineCalls::CheckCouponByMe(const QString& me_code, CouponFields coupon) {
  return prunko::CheckCouponByMe(me_code, coupon);
}

AlimamaResult PipelineCalls::CheckCouponByActivity(qint64 item_id, const QString& activity_id, CouponFields coupon) {
  return prunko::CheckCouponByActivity(item_id, activity_id, coupon);
}

bool PipelineCalls::RenderCopyText(CopyTextCache& cache, int chat_kind, const QString& pid, const QString& chat_name,
                                   const GoodsItem& goods, QString& text, QString& tao_password) {
  return prunko::RenderCopyText(cache, chat_kind, pid, chat_name, goods, text, tao_password);
}

SendResult PipelineCalls::SendToWeChat(WindowHandle window, const QString& name, const QString& picture_path,
                                       const QString& text) {
  return prunko::SendToWeChat(window, name, picture_path, text);
}

SendResult PipelineCalls::SendToQq(WindowHandle window, const QString& name, const QString& picture_path,
                                   const QString& text) {
  return prunko::SendToQq(window, name, picture_path, text);
}

void PipelineCalls::UploadToSummarySite(const GoodsItem& goods, const QString& tao_password) {
  static_cast<void>(prunko::UploadToSummarySite(goods, tao_password));
}

PipelineCalls& ServicePipelineCalls() {
  static NoDestructor<PipelineCalls> calls;
  return *calls;
}

}  // namespace prunko
