#pragma once

#include <QString>

#include "net/endpoints.h"

namespace prunko {

// The web home's addresses: the base as the endpoints give it (no scheme;
// the browser completes it), the program's version and the account's token
// as they are, a search's keyword percent-encoded as UTF-8.
QString WebHomeAddress(const Endpoints& e, const QString& auth_token);
QString WebHomeSearchAddress(const Endpoints& e, const QString& keyword, const QString& auth_token);

// What the search box shows until the user types.
inline constexpr char16_t kSearchPlaceholder[] = u"找点东西";

}  // namespace prunko
