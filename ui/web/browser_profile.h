#pragma once

#include <QString>

#include <memory>

#include "net/cookie_store.h"
#include "net/http_settings.h"

class QNetworkCookie;
class QWebEngineProfile;

namespace prunko {

// What the embedded browser says it is.
inline constexpr char kBrowserUserAgent[] =
    "Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/53.0.2785.116 "
    "Safari/537.36";

// The program's one browser profile: its cookies, cache and storage kept
// under `storage_dir` from one run to the next, every page asked for with
// the browser's user agent, and every cookie the browser holds (HttpOnly
// ones included) copied into the process's BrowserCookies() as it comes and
// goes, where GetCookies reads it.
//
// Made once on the UI thread, after the application object and before any
// browser; every browser ends before it. The browser goes where the HTTP
// client goes (BrowserRoutingFlags of the current HttpSettings). Chromium's
// own sandbox stays on unless the program runs as root, where it cannot:
// then it is turned off, and the log says so.
class BrowserProfile {
 public:
  explicit BrowserProfile(const QString& storage_dir);
  ~BrowserProfile();
  BrowserProfile(const BrowserProfile&) = delete;
  BrowserProfile& operator=(const BrowserProfile&) = delete;

  QWebEngineProfile* profile() const { return profile_.get(); }
  // The one made; null while there is none.
  static BrowserProfile* Current();

 private:
  std::unique_ptr<QWebEngineProfile> profile_;
};

// The engine's switches that send the browser where `settings` send the
// HTTP client: every host of `connect_to` to its address and port, and the
// keys of the certificates in `ca_file` trusted by name (their public keys'
// SHA-256), so that the sandbox's own certificate is accepted and no other
// is. Empty when the settings are the production ones.
QByteArray BrowserRoutingFlags(const HttpSettings& settings);

// A browser cookie as the process's cookie store holds it: a host-only
// cookie under its host, a domain cookie under "." + its domain.
BrowserCookie BrowserCookieOf(const QNetworkCookie& cookie);

}  // namespace prunko
