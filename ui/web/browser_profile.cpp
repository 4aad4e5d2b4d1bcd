#include "ui/web/browser_profile.h"

#include <QDir>
#include <QNetworkCookie>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

#include <unistd.h>

#include "core/log_sink.h"

namespace prunko {
namespace {

BrowserProfile* current = nullptr;

// Before the engine starts: Chromium refuses to start its sandbox as root.
void LetTheEngineStart() {
  if (geteuid() != 0) return;
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  if (flags.contains("--no-sandbox")) return;
  flags += flags.isEmpty() ? "--no-sandbox" : " --no-sandbox";
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
  LogPrint(u"程序以root身份运行，内置浏览器的沙箱无法启用，已为它关闭沙箱");
}

}  // namespace

BrowserCookie BrowserCookieOf(const QNetworkCookie& cookie) {
  BrowserCookie c;
  c.domain = cookie.domain();
  c.path = cookie.path().isEmpty() ? QStringLiteral("/") : cookie.path();
  c.name = QString::fromUtf8(cookie.name());
  c.value = QString::fromUtf8(cookie.value());
  c.secure = cookie.isSecure();
  c.http_only = cookie.isHttpOnly();
  return c;
}

BrowserProfile::BrowserProfile(const QString& storage_dir) {
  LetTheEngineStart();
  QDir().mkpath(storage_dir);
  profile_ = std::make_unique<QWebEngineProfile>(QStringLiteral("Pradelunko"));
  profile_->setPersistentStoragePath(storage_dir);
  profile_->setCachePath(QDir(storage_dir).filePath(QStringLiteral("cache")));
  profile_->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
  profile_->setHttpUserAgent(QString::fromLatin1(kBrowserUserAgent));
  QWebEngineCookieStore* cookies = profile_->cookieStore();
  QObject::connect(cookies, &QWebEngineCookieStore::cookieAdded, cookies,
                   [](const QNetworkCookie& cookie) { BrowserCookies().Set(BrowserCookieOf(cookie)); });
  QObject::connect(cookies, &QWebEngineCookieStore::cookieRemoved, cookies, [](const QNetworkCookie& cookie) {
    const BrowserCookie c = BrowserCookieOf(cookie);
    BrowserCookies().Remove(c.domain, c.path, c.name);
  });
  cookies->loadAllCookies();  // those kept from the last run
  current = this;
}

BrowserProfile::~BrowserProfile() {
  if (current == this) current = nullptr;
}

BrowserProfile* BrowserProfile::Current() { return current; }

}  // namespace prunko
