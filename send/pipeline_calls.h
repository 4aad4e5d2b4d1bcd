#pragma once

#include <QString>

#include <functional>

#include "alimama/alimama_session.h"
#include "alimama/coupon_lookup.h"
#include "chat/chat_senders.h"
#include "cloud/cloud_common.h"
#include "core/chat_kind.h"
#include "goods/goods_item.h"
#include "text/copy_text.h"

namespace prunko {

// Everything the send pipeline asks of the rest of the program, one call
// per service it uses, with what it passes. The program's are the real
// services (ServicePipelineCalls); a test replaces the calls it answers
// itself. Called on the send thread.
struct PipelineCalls {
  // The picture, with 60 s, no referer and no cookie; true when written.
  std::function<bool(const QString& url, const QString& file)> download_picture;
  std::function<AlimamaResult(qint64 item_id, CommissionCampaign& campaign)> apply_highest_commission;
  // The cloud's highest commission for the item and PID, its rate in percent.
  std::function<CloudResult(qint64 item_id, const QString& pid, float& max_commission_rate)> get_privilege;
  std::function<AlimamaResult(const QString& me_code, CouponFields coupon)> check_coupon_by_me;
  std::function<AlimamaResult(qint64 item_id, const QString& activity_id, CouponFields coupon)>
      check_coupon_by_activity;
  std::function<bool(CopyTextCache& cache, ChatKind chat_kind, const QString& pid, const QString& chat_name,
                     const GoodsItem& goods, QString& text, QString& tao_password)>
      render_copy_text;
  std::function<SendResult(WindowHandle window, const QString& name, const QString& picture_path, const QString& text)>
      send_to_wechat;
  std::function<SendResult(WindowHandle window, const QString& name, const QString& picture_path, const QString& text)>
      send_to_qq;
  // Its result is not used.
  std::function<void(const GoodsItem& goods, const QString& tao_password)> upload_to_summary_site;
};

// The real services.
const PipelineCalls& ServicePipelineCalls();

}  // namespace prunko
