/*
 * Asks the cloud service for a short link to a goods page. It builds a form body from the app key,
 * the account token and the URL-encoded page details, posts it, and reads "status" and "link" from
 * the JSON reply.
 */
#include "cloud/short_link.h"

#include "cloud/account_session.h"
#include "cloud/cloud_common.h"
#include "core/format.h"
#include "core/json_reply.h"
#include "core/url_util.h"
#include "net/endpoints.h"

namespace prunko {

ShortLinkResult MakeShortLink(const QString& url, const QString& title, const QString& pic_url, float price,
                              float coupon, QString& link) {
  // Price and coupon are written with one decimal, so 12.35 goes out as "12.3" or "12.4" depending
  // on float rounding.
  const QString body =
      FormatString(u"appkey=%s&token=%s&url=%s&title=%s&pic=%s&price=%.1f&coupon=%.1f", kCloudAppKey,
                   CurrentAccount().auth_token, UrlEncode(url), UrlEncode(title), UrlEncode(pic_url), price, coupon);
  HttpResponse response;
  if (!CloudPost(CurrentEndpoints().short_link_endpoint + QStringLiteral("/ajax/short"), body, response)) {
    return kShortLinkUnreachable;
  }
  rapidjson::Document reply;
  if (!ParseAnsiJson(response.body_text, reply)) return kShortLinkBadReply;
  const std::optional<QString> status = json::String(reply, "status");
  const std::optional<QString> answer = json::String(reply, "link");
  // Only a reply that carries both string fields counts as an answer; a missing or non-string one
  // is a bad reply.
  if (!status || !answer) return kShortLinkBadReply;
  // A status other than "success" still returns kShortLinkAnswered, with `link` emptied.
  link = *status == u"success" ? *answer : QString();
  return kShortLinkAnswered;
}

}  // namespace prunko
