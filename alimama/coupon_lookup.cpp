/*
 * Queries the coupon landing page with the Alimama session cookie, addressing it either by a me
 * code or by activity id and item id. The full lookups are paced and read item and coupon data
 * into a goods item. The checks skip the pause and write only through the five referenced coupon
 * fields.
 */
#include "alimama/coupon_lookup.h"

#include "alimama/alimama_session.h"
#include "alimama/replies.h"
#include "core/format.h"
#include "core/log_sink.h"
#include "net/endpoints.h"

namespace prunko {
namespace {

// The landing request; the reply in `response`.
bool RequestLanding(const QString& query, HttpResponse& response) {
  const QString host = CurrentEndpoints().coupon_landing_host;
  const QString address = QStringLiteral("http://") + host + QStringLiteral("/cp/coupon?") + query;
  QString referer = address;
  referer.replace(host + QStringLiteral("/cp/coupon"), host + QStringLiteral("/coupon/edetail"));
  return HttpClient().Get(address, referer, CurrentAlimamaSession().cookie, response);
}

QString ByMe(const QString& me_code) { return QStringLiteral("me=") + me_code; }

QString ByActivity(qint64 item_id, const QString& activity_id) {
  return FormatString(u"activityId=%s&itemId=%lld", activity_id, item_id);
}

AlimamaResult FullLookup(const QString& query, GoodsItem& item) {
  HttpResponse r;
  if (!RequestLanding(query, r)) return kAlimamaNetworkError;
  // Paced only after a successful request; a network failure returns at once.
  PacingPause();
  QStringList log_lines;
  const AlimamaResult result = ReadLandingReply(r, item, log_lines);
  PrintLogLines(log_lines);
  return result;
}

// CouponFields is passed by value but holds references, so the reader's writes reach the caller's
// variables.
AlimamaResult CouponCheck(const QString& query, CouponFields coupon) {
  HttpResponse r;
  if (!RequestLanding(query, r)) return kAlimamaNetworkError;
  QStringList log_lines;
  const AlimamaResult result = ReadCouponCheckReply(r, coupon, log_lines);
  PrintLogLines(log_lines);
  return result;
}

}  // namespace

AlimamaResult LookupCouponByMe(GoodsItem& item, const QString& me_code) { return FullLookup(ByMe(me_code), item); }

AlimamaResult LookupCouponByActivity(qint64 item_id, GoodsItem& item, const QString& activity_id) {
  return FullLookup(ByActivity(item_id, activity_id), item);
}

AlimamaResult CheckCouponByMe(const QString& me_code, CouponFields coupon) {
  return CouponCheck(ByMe(me_code), coupon);
}

AlimamaResult CheckCouponByActivity(qint64 item_id, const QString& activity_id, CouponFields coupon) {
  return CouponCheck(ByActivity(item_id, activity_id), coupon);
}

}  // namespace prunko
