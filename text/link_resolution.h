#pragma once

#include <QString>

// Following the links of a promotion text to the item they promote: the
// requests that the offline patterns (text_patterns.h) cannot answer.
namespace prunko {

// What a link stands for: its parameters, and the item behind a coupon's
// "me" or "e" code as the coupon landing tells it.
struct LinkIds {
  QString item_id;  // a decimal number's text
  QString activity_id;
  QString me_code;
  bool empty() const { return item_id.isEmpty() && activity_id.isEmpty() && me_code.isEmpty(); }
};
LinkIds ExtractIds(const QString& url);

// Follows redirects by hand, at most 10 of them, unwrapping "tu"
// parameters, until a Taobao or Tmall item page is reached; the last
// address reached (empty when none).
QString ResolveItemLink(const QString& url);

// The coupon landing link that the page at `url` holds; empty when none.
QString FindLandingLink(const QString& url);

}  // namespace prunko
