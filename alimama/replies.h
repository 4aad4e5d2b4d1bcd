#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "alimama/coupon_lookup.h"
#include "goods/goods_item.h"
#include "net/http_client.h"

namespace prunko {

// What each Alimama operation makes of the reply it got: the reading half
// of the operations, apart from their requests, so that every reader can be
// fed anything a server might send (tests/fuzz). Each returns an
// AlimamaResult and writes only its outputs: what the reply holds, and the
// lines the log gets, in `log_lines`, for the operation to print.

AlimamaResult ReadLogInfoReply(const HttpResponse& r, qint64& member_id, QString& nick);
AlimamaResult ReadPubContextReply(const HttpResponse& r, qint64& member_id, QString& nick, QStringList& log_lines);

AlimamaResult ReadLandingReply(const HttpResponse& r, GoodsItem& item, QStringList& log_lines);
AlimamaResult ReadCouponCheckReply(const HttpResponse& r, CouponFields coupon, QStringList& log_lines);
// Busy when the search should be tried again.
AlimamaResult ReadSearchReply(const HttpResponse& r, GoodsItem& item, QList<CommissionCampaign>& campaigns,
                              QStringList& log_lines);

AlimamaResult ReadShopCampaignsReply(const HttpResponse& r, QList<CommissionCampaign>& campaigns,
                                     QStringList& log_lines);
AlimamaResult ReadJoinedCampaignReply(const HttpResponse& r, CommissionCampaign& joined, QStringList& log_lines);
// Busy when the application should be tried again.
AlimamaResult ReadApplyReply(const HttpResponse& r, QStringList& log_lines);
AlimamaResult ReadExitReply(const HttpResponse& r, QStringList& log_lines);

AlimamaResult ReadAffiliateLinkReply(const HttpResponse& r, QString& tao_password, QString& short_link,
                                     QStringList& log_lines);
AlimamaResult ReadTaoTokenReply(const HttpResponse& r, QString& tao_password);
AlimamaResult ReadPasswordUrlReply(const HttpResponse& r, QString& address);
AlimamaResult ReadItemInfoReply(const HttpResponse& r, GoodsItem& item, QList<CommissionCampaign>& campaigns);
AlimamaResult ReadShortUrlReply(const HttpResponse& r, QString& short_url);

}  // namespace prunko
