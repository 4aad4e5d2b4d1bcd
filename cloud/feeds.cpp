/*
 * Fetches the cloud's goods feeds, the list of collection groups and each group's new messages
 * from the relay. FetchFeed fills the feed's request path with the cloud API base and posts the
 * filters. FetchGroups reads the groups list and starts each group ten messages back.
 * FetchGroupMessages asks the relay for the messages after a group's maxid and moves the maxid
 * forward.
 */
#include "cloud/feeds.h"

#include <cstdlib>

#include "cloud/account_session.h"
#include "cloud/cloud_common.h"
#include "core/format.h"
#include "core/json_reply.h"
#include "core/text_convert.h"
#include "core/version.h"
#include "net/endpoints.h"

namespace prunko {

const FeedSource kFeedSources[3] = {
    {u"Velmorind实时领券榜首", u"%s/goods/hot-coupon", u"/hot-coupon"},
    {u"Velmorind今日人气榜首", u"%s/goods/hot-clicks", u"/hot-clicks"},
    {u"Velmorind今日上新商品", u"%s/goods/new", nullptr},
};

namespace {

// The groups list and the relay escape every non-ASCII character as \u.
bool ParseEscapedReply(const HttpResponse& response, rapidjson::Document& reply) {
  return ParseAnsiJson(WideToAnsi(UnescapeUnicode(response.body_text)), reply);
}

// Reads the text's leading decimal digits as strtoll does, and a text without any gives 0.
long long LeadingInteger(const QString& text) { return std::strtoll(text.toUtf8().constData(), nullptr, 10); }

}  // namespace

bool FetchFeed(const FeedSource& feed, int tmall_only, int min_sales, int min_price, HttpResponse& response) {
  QString body =
      FormatString(u"appkey=%s&v=%s&token=%s", kCloudAppKey, kProgramVersion, CurrentAccount().auth_token);
  body += FormatString(u"&tmall=%d&sales=%ld&min_price=%ld", tmall_only, min_sales, min_price);
  // request_path holds a %s placeholder that the base fills, giving the base followed by
  // /goods/hot-coupon, for example.
  return CloudPost(FormatString(feed.request_path, CurrentEndpoints().cloud_api_base), body, response);
}

GroupsListResult FetchGroups(QList<CollectionGroup>& groups, QByteArray* received) {
  groups.clear();
  HttpResponse response;
  if (!HttpClient().Get(CurrentEndpoints().cloud_api_base + QStringLiteral("/groups/list/e"), {}, {}, response)) {
    return kGroupsUnreachable;
  }
  // The raw reply is handed out before parsing, so a caller can show what a bad reply contained.
  if (received) *received = response.body_text;
  rapidjson::Document reply;
  if (!ParseEscapedReply(response, reply) || !reply.IsArray()) return kGroupsBadReply;
  for (const rapidjson::Value& element : reply.GetArray()) {
    const auto uin = json::String(element, "uin");
    const auto name = json::String(element, "name");
    const auto maxid = json::String(element, "maxid");
    // An element missing any of the three strings is skipped rather than failing the whole list.
    if (!uin || !name || !maxid) continue;
    // A uin may exceed 32 bits; the relay takes it as a 64-bit number.
    const long long newest = LeadingInteger(*maxid);
    // A maxid of 25 starts the group at 15, and anything below 10 is clamped to 0.
    groups.append({LeadingInteger(*uin), *name, static_cast<int>(qMax(0LL, newest - 10))});
  }
  return kGroupsListed;
}

GroupMessagesCode FetchGroupMessages(CollectionGroup& group, QStringList& messages, QString& error_text) {
  messages.clear();
  // The relay takes a JSON document as the uin form field, with the group's uin and maxid written
  // as strings.
  const QString body = FormatString(u"uin={\"data\":[{\"groupuin\":\"%lld\",\"maxid\":\"%d\"}]}", group.uin, group.maxid);
  HttpResponse response;
  if (!CloudPost(CurrentEndpoints().group_relay, body, response)) {
    error_text = AnsiToWide(response.error_text);
    return kGroupMessagesUnreachable;
  }
  rapidjson::Document reply;
  const rapidjson::Value* pages = ParseEscapedReply(response, reply) ? json::Array(reply, "pagelist") : nullptr;
  const std::optional<int> code = json::Int(reply, "code");
  // A missing code, a missing pagelist or an empty pagelist all count as a bad reply.
  if (!code || !pages || pages->Empty()) return kGroupMessagesBadReply;
  // Any other code, such as 1002 or 1003, is returned as it stands, with no messages and the maxid
  // unchanged.
  if (*code != kGroupMessagesNew) return static_cast<GroupMessagesCode>(*code);
  const rapidjson::Value& page = (*pages)[0];
  // Only the first page is read, and its maxid becomes the group's new starting point.
  if (const auto maxid = json::String(page, "maxid")) group.maxid = static_cast<int>(LeadingInteger(*maxid));
  if (const rapidjson::Value* data = json::Array(page, "data")) {
    for (const rapidjson::Value& message : data->GetArray()) {
      if (const auto text = json::String(message, "msg")) messages.append(*text);
    }
  }
  return kGroupMessagesNew;
}

}  // namespace prunko
