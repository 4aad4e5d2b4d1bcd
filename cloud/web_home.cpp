/*
 * Builds the web home's page and search addresses by appending a query string to the endpoints'
 * base. Only the search keyword is percent-encoded.
 */
#include "cloud/web_home.h"

#include "core/format.h"
#include "core/url_util.h"
#include "core/version.h"

namespace prunko {

QString WebHomeAddress(const Endpoints& e, const QString& auth_token) {
  return e.web_home_base + FormatString(u"?v=%s&token=%s", QString::fromUtf16(kProgramVersion), auth_token);
}

QString WebHomeSearchAddress(const Endpoints& e, const QString& keyword, const QString& auth_token) {
  return e.web_home_base + FormatString(u"/search?wd=%s&token=%s", UrlEncode(keyword), auth_token);
}

}  // namespace prunko
