/*
 * Gives each view its own page on the current BrowserProfile and connects the page's signals to
 * the view. Successful loads and address changes go out as signals, and every certificate error is
 * logged and rejected. A request interceptor puts the headers asked for by Navigate2 on the
 * matching main-frame request. Scripts find an element's position, with the id escaped through
 * JSON, and clicks are sent as a press followed by a timed release on the widget that renders the
 * page.
 */
#include "ui/web/web_browser.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>

#include <mutex>

#include "core/log_sink.h"
#include "ui/web/browser_profile.h"

namespace prunko {
namespace {

// The event's own button is always Qt::LeftButton, while `buttons` is the state after the event:
// LeftButton for the press and NoButton for the release.
void SendMouse(QWidget* target, QEvent::Type type, QPoint point, Qt::MouseButtons buttons) {
  const QPointF local(point);
  QMouseEvent event(type, local, target->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &event);
}

// `text` as a script's string literal: none of it runs as script.
QString ScriptString(const QString& text) {
  // Writing a one-element JSON array escapes quotes, backslashes and control characters: for a"b
  // the compact output is ["a\"b"].
  const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);  // ["text"]
  // Dropping the first and last bytes, the brackets, leaves "a\"b", which is also a valid
  // JavaScript string literal.
  return QString::fromUtf8(array.mid(1, array.size() - 2));
}

}  // namespace

// The extra headers of the next navigation, set on its main-frame request:
// Chromium drops a Referer given with the load itself.
class NavigationHeaders : public QWebEngineUrlRequestInterceptor {
 public:
  // A later call replaces headers that no request has used yet; the mutex keeps the address and
  // its headers together against interceptRequest.
  void Expect(const QUrl& url, const CWebBrowserUI::Headers& headers) {
    std::lock_guard lock(mutex_);
    url_ = url;
    headers_ = headers;
  }
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    // Subresource requests never get the headers and do not use them up.
    if (info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeMainFrame) return;
    std::lock_guard lock(mutex_);
    // Only the exact address given to Expect matches; any other main-frame request leaves the
    // headers waiting.
    if (headers_.isEmpty() || info.requestUrl() != url_) return;
    for (const auto& [name, value] : headers_) info.setHttpHeader(name, value);
    // Cleared after one use, so a reload of the same address goes without them.
    headers_.clear();
  }

 private:
  std::mutex mutex_;
  QUrl url_;
  CWebBrowserUI::Headers headers_;
};

CWebBrowserUI::CWebBrowserUI(QWidget* parent)
    : QWebEngineView(parent), headers_(std::make_unique<NavigationHeaders>()) {
  // The page is a child of the view and is deleted with it, while the interceptor is owned by
  // headers_.
  auto* page = new QWebEnginePage(BrowserProfile::Current()->profile(), this);
  page->setUrlRequestInterceptor(headers_.get());
  setPage(page);
  connect(page, &QWebEnginePage::urlChanged, this, &CWebBrowserUI::NavigateComplete);
  connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
    // Failed loads emit nothing; the address is read when the load finishes.
    if (ok) emit DocumentComplete(this->page()->url());
  });
  // A forged certificate on a login page would hand the session over.
  connect(page, &QWebEnginePage::certificateError, this, [](QWebEngineCertificateError error) {
    LogPrint(u"内置浏览器拒绝了证书有问题的网页：%s（%s）", error.url().toString(), error.description());
    // Rejecting makes the load fail.
    error.rejectCertificate();
  });
}

// headers_ is destroyed before QWidget deletes the child page, so the page must stop pointing at
// the interceptor first.
CWebBrowserUI::~CWebBrowserUI() { page()->setUrlRequestInterceptor(nullptr); }

QUrl CWebBrowserUI::AddressOf(const QString& url) {
  const QUrl address(url);
  return address.scheme().isEmpty() ? QUrl::fromUserInput(url) : address;
}

void CWebBrowserUI::NavigateUrl(const QString& url) { load(AddressOf(url)); }

void CWebBrowserUI::Navigate2(const QString& url, const Headers& headers) {
  const QUrl address = AddressOf(url);
  // Expect comes before load, so the headers are in place when the main-frame request is
  // intercepted.
  headers_->Expect(address, headers);
  load(address);
}

void CWebBrowserUI::FindElementById(const QString& id, std::function<void(std::optional<QPointF>)> found) {
  const QString script = QStringLiteral(
                             "(function(id){var e=document.getElementById(id);if(!e)return null;"
                             "var r=e.getBoundingClientRect();return [r.left,r.top];})(%1)")
                             .arg(ScriptString(id));
  // The answer arrives later. A missing element returns null, which fails the two-element check,
  // as does a failed script, so both give nullopt.
  page()->runJavaScript(script, [found = std::move(found)](const QVariant& result) {
    const QVariantList place = result.toList();
    if (place.size() != 2) return found(std::nullopt);
    found(QPointF(place[0].toDouble(), place[1].toDouble()));
  });
}

void CWebBrowserUI::ClickAt(QPoint point, int hold_ms) {
  // The focus proxy is the widget the page is drawn in; until one exists, the view itself receives
  // the events.
  QWidget* target = focusProxy() ? focusProxy() : this;
  SendMouse(target, QEvent::MouseButtonPress, point, Qt::LeftButton);
  // If the target is deleted during the hold, the QPointer and the context object drop the
  // release.
  QTimer::singleShot(hold_ms, target, [target = QPointer<QWidget>(target), point] {
    if (target) SendMouse(target, QEvent::MouseButtonRelease, point, Qt::NoButton);
  });
}

}  // namespace prunko
