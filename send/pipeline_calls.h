#pragma once

#include <QString>

#include "alimama/alimama_session.h"
#include "alimama/coupon_lookup.h"
#include "chat/chat_senders.h"
#include "cloud/cloud_common.h"
#include "goods/goods_item.h"
#include "text/copy_text.h"

namespace prunko {

// Everything the send pipeline asks of the rest of the program, one method
// per call it makes out, with what it passes. The program uses the real
// services; a test may answer some calls itself and pass the rest on.
class PipelineCalls {
 public:
  virtual ~PipelineCalls() = default;
  // The picture, with 60 s, no referer and no cookie; true when written.
  virtual bool Download(const QString& url, const QString& file);
  virtual AlimamaResult ApplyHighestCommission(qint64 item_id, CommissionCampaign& campaign);
  // The cloud's highest commission for the item and PID, its rate in percent.
  virtual CloudResult GetPrivilege(qint64 item_id, const QString& pid, float& max_commission_rate);
  virtual AlimamaResult CheckCouponByMe(const QString& me_code, CouponFields coupon);
  virtual AlimamaResult CheckCouponByActivity(qint64 item_id, const QString& activity_id, CouponFields coupon);
  virtual bool RenderCopyText(CopyTextCache& cache, int chat_kind, const QString& pid, const QString& chat_name,
                              const GoodsItem& goods, QString& text, QString& tao_password);
  virtual SendResult SendToWeChat(WindowHandle window, const QString& name, const QString& picture_path,
                                  const QString& text);
  virtual SendResult SendToQq(WindowHandle window, const QString& name, const QString& picture_path,
                              const QString& text);
  // Its result is not used.
  virtual void UploadToSummarySite(const GoodsItem& goods, const QString& tao_password);
};

// The real services.
PipelineCalls& ServicePipelineCalls();

}  // namespace prunko
