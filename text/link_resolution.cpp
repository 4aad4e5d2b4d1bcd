/*
 * Turns a promotion link into item ids with the help of network requests. ExtractIds reads the
 * URL's parameters, then lets a coupon lookup for its me or e code supply the item id.
 * ResolveItemLink follows redirects one query at a time. FindLandingLink downloads a page and
 * searches its body for a coupon landing link.
 */
#include "text/link_resolution.h"

#include "alimama/coupon_lookup.h"
#include "core/format.h"
#include "core/url_util.h"
#include "net/endpoints.h"
#include "net/http_client.h"
#include "text/text_patterns.h"

namespace prunko {
namespace {

constexpr int kRedirectSteps = 10;

// The item behind a coupon code; empty when the landing does not say.
QString ItemOfCoupon(const QString& code) {
  GoodsItem scratch;
  // Of the looked-up coupon only the item id is kept, and a non-positive id counts as none.
  if (LookupCouponByMe(scratch, code) != kAlimamaOk || scratch.item_id <= 0) return {};
  return FormatString(u"%lld", scratch.item_id);
}

}  // namespace

LinkIds ExtractIds(const QString& url) {
  const LinkParams params = ReadLinkParams(url);
  LinkIds ids{params.item_id, params.activity_id, params.me_code};
  if (!params.me_code.isEmpty()) {
    if (const QString item = ItemOfCoupon(params.me_code); !item.isEmpty()) ids.item_id = item;
  }
  // An "e" code's item replaces whatever was found before.
  if (!params.e_code.isEmpty()) {
    // The e code is looked up after the me code, so when both name an item the e code's wins.
    if (const QString item = ItemOfCoupon(params.e_code); !item.isEmpty()) ids.item_id = item;
  }
  return ids;
}

QString ResolveItemLink(const QString& url) {
  const Endpoints e = CurrentEndpoints();
  const QString taobao_page = e.taobao_item_host + QStringLiteral("/item.htm?id=");
  const QString tmall_page = e.tmall_item_host + QStringLiteral("/item.htm?id=");
  QString current = url;
  QString previous;
  QString result;
  for (int step = 0; step < kRedirectSteps; ++step) {
    QString location;
    // The walk stops on a failed query, a missing Location or one pointing to itself. Each query
    // also gets the address that led to it.
    if (!HttpClient().QueryLocation(current, previous, location) || location.isEmpty() || location == current) break;
    const QString tu = GetUrlParam(location, u"tu");
    // A "tu" parameter is decoded and followed instead of the location itself, and the location
    // that carried it becomes the address that led there.
    if (!tu.isEmpty()) {
      result = UrlDecode(tu);
      previous = location;
    } else {
      result = location;
      previous = current;
    }
    current = result;
    // An item page ends the walk even with steps left.
    if (result.contains(taobao_page) || result.contains(tmall_page)) break;
  }
  return result;
}

QString FindLandingLink(const QString& url) {
  HttpResponse response;
  if (!HttpClient().Get(url, QString(), QString(), response)) return {};
  return FindLandingLinkInPage(response.body_text, CurrentEndpoints().coupon_landing_host);
}

}  // namespace prunko
