/*
 * Sets up the program's single Qt WebEngine profile and keeps the process cookie store in step
 * with it. The constructor first writes the Chromium flags into QTWEBENGINE_CHROMIUM_FLAGS, which
 * the engine reads when it starts, so it must run before any web view exists. It then creates the
 * profile under storage_dir and hooks the cookie store's added and removed signals to
 * BrowserCookies(). Finally it asks for the stored cookies, which arrive through those same hooks.
 * A file-level pointer records the live profile for Current().
 */
#include "ui/web/browser_profile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QNetworkCookie>
#include <QSslCertificate>
#include <QSslKey>
#include <QStringList>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

#include <unistd.h>

#include "core/log_sink.h"

namespace prunko {
namespace {

BrowserProfile* current = nullptr;

// Keeps the flags space-separated: "a" plus "b" gives "a b", and nothing is put before the first
// flag.
void AddEngineFlag(QByteArray& flags, const QByteArray& flag) {
  if (!flags.isEmpty()) flags += ' ';
  flags += flag;
}

// Before the engine starts: where it goes, and Chromium refuses to start its
// sandbox as root.
void PrepareTheEngine() {
  // Starts from the flags already in the environment, so ones set outside the program are kept.
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  const QByteArray routing = BrowserRoutingFlags(CurrentHttpSettings());
  if (!routing.isEmpty()) AddEngineFlag(flags, routing);
  // Checking for --no-sandbox first keeps the flag from being added twice when the environment
  // already has it.
  if (geteuid() == 0 && !flags.contains("--no-sandbox")) {
    AddEngineFlag(flags, "--no-sandbox");
    LogPrint(u"程序以root身份运行，内置浏览器的沙箱无法启用，已为它关闭沙箱");
  }
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

}  // namespace

QByteArray BrowserRoutingFlags(const HttpSettings& settings) {
  QByteArray flags;
  QStringList rules;
  for (auto it = settings.connect_to.cbegin(); it != settings.connect_to.cend(); ++it) {
    rules.append(QStringLiteral("MAP %1 %2").arg(it.key(), it.value()));
  }
  if (!rules.isEmpty()) flags += "--host-resolver-rules=\"" + rules.join(u',').toLatin1() + '"';
  QByteArrayList keys;
  if (!settings.ca_file.isEmpty()) {
    for (const QSslCertificate& certificate : QSslCertificate::fromPath(settings.ca_file)) {
      // One pin per certificate: the base64 of the SHA-256 of its DER public key. The pins are
      // joined by commas into a single switch below. A missing ca_file yields no certificates and
      // so no switch.
      keys.append(QCryptographicHash::hash(certificate.publicKey().toDer(), QCryptographicHash::Sha256).toBase64());
    }
  }
  if (!keys.isEmpty()) AddEngineFlag(flags, "--ignore-certificate-errors-spki-list=" + keys.join(','));
  return flags;
}

BrowserCookie BrowserCookieOf(const QNetworkCookie& cookie) {
  BrowserCookie c;
  c.domain = cookie.domain();
  // An empty cookie path is stored as "/", so the later removal of the same cookie computes the
  // same key.
  c.path = cookie.path().isEmpty() ? QStringLiteral("/") : cookie.path();
  c.name = QString::fromUtf8(cookie.name());
  c.value = QString::fromUtf8(cookie.value());
  c.secure = cookie.isSecure();
  c.http_only = cookie.isHttpOnly();
  return c;
}

BrowserProfile::BrowserProfile(const QString& storage_dir) {
  PrepareTheEngine();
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
  // Set last, so Current() returns a profile only once it is fully set up.
  current = this;
}

BrowserProfile::~BrowserProfile() {
  // A profile made after this one has already replaced the pointer, so it is cleared only if it
  // still points here.
  if (current == this) current = nullptr;
}

BrowserProfile* BrowserProfile::Current() { return current; }

}  // namespace prunko
