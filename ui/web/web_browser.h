#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QPointF>
#include <QUrl>
#include <QWebEngineView>

#include <functional>
#include <memory>
#include <optional>

namespace prunko {

class NavigationHeaders;

// The embedded browser of the windows and panels (the UI library's
// CWebBrowserUI): a view on the program's profile (BrowserProfile, which
// must exist) with the operations the login, authorisation and web home
// windows use. Every certificate error is refused and written to the log
// with its address; the page then fails to load. UI thread only.
class CWebBrowserUI : public QWebEngineView {
  Q_OBJECT

 public:
  using Headers = QList<QPair<QByteArray, QByteArray>>;

  explicit CWebBrowserUI(QWidget* parent = nullptr);
  ~CWebBrowserUI() override;

  // An address as the browser goes to it: one without a scheme completed
  // as a typed one is ("www.example.com/a" is http://www.example.com/a).
  static QUrl AddressOf(const QString& url);
  // NavigateUrl: a plain navigation.
  void NavigateUrl(const QString& url);
  // Navigate2: with extra request headers (a "Referer", for one), put on
  // the navigation's own request.
  void Navigate2(const QString& url, const Headers& headers);
  // GoBack, GoForward and Refresh are the view's back(), forward() and
  // reload().

  // The left and top of the bounding rectangle of the page's element with
  // this id, in the view's coordinates, handed to `found` once the page
  // answered; nullopt when there is no such element.
  void FindElementById(const QString& id, std::function<void(std::optional<QPointF>)> found);
  // A left click as a user's: the button pressed at `point` (the view's
  // coordinates) on the widget that renders the page, and released there
  // `hold_ms` later.
  void ClickAt(QPoint point, int hold_ms = 50);

 signals:
  // The browser went to this address (navigate-complete).
  void NavigateComplete(const QUrl& url);
  // The document at this address has loaded (DocumentComplete). The engine
  // reports the page's document; its frames' own come with it.
  void DocumentComplete(const QUrl& url);

 private:
  std::unique_ptr<NavigationHeaders> headers_;
};

}  // namespace prunko
