/*
 * Builds the web home panel around its embedded browser. The constructor publishes a ClientCall on
 * a QWebChannel and injects ClientCall::PageScript into the main frame at document creation, so
 * window.external exists before a page's own scripts run. The navigation bar drives the browser.
 * GoHome and Search build their addresses from the current endpoints and the account's token. The
 * first home load waits for a single-shot timer that InitControl starts. An event filter on the
 * search box recolours its text on focus and clears the placeholder.
 */
#include "ui/web/panel_web_home.h"

#include <QWebChannel>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include "cloud/account_session.h"
#include "cloud/web_home.h"
#include "net/endpoints.h"
#include "send/app_services.h"
#include "ui/web/client_call.h"
#include "ui/web/web_browser.h"
#include "ui_panel_web_home.h"

namespace prunko {

CPanelWebHomeUI::CPanelWebHomeUI(AppServices& services, QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::CPanelWebHomeUI>()),
      client_call_(new ClientCall(services.goods(), this)) {
  ui_->setupUi(this);
  QWebEnginePage* page = browser().page();
  // The channel is a child of the page, so it lives exactly as long as the page that uses it.
  auto* channel = new QWebChannel(page);
  channel->registerObject(QString::fromLatin1(ClientCall::kChannelName), client_call_);
  page->setWebChannel(channel);
  QWebEngineScript bridge;
  bridge.setName(QStringLiteral("window.external"));
  bridge.setSourceCode(ClientCall::PageScript());
  bridge.setInjectionPoint(QWebEngineScript::DocumentCreation);
  bridge.setWorldId(QWebEngineScript::MainWorld);
  bridge.setRunsOnSubFrames(false);
  // Held in the page's script collection, the script runs again for every later document, not only
  // the first.
  page->scripts().insert(bridge);
  // Single shot, so one InitControl leads to one GoHome; calling InitControl again restarts the
  // wait rather than adding a second load.
  first_home_timer_.setSingleShot(true);
  SetSearchColour(kSearchIdleColour);
  ui_->edit_navbar_search->installEventFilter(this);
  ConnectControls();
}

CPanelWebHomeUI::~CPanelWebHomeUI() = default;

CWebBrowserUI& CPanelWebHomeUI::browser() { return *ui_->web_home; }

void CPanelWebHomeUI::ConnectControls() {
  connect(ui_->btn_navbar_goback, &QPushButton::clicked, &browser(), &QWebEngineView::back);
  connect(ui_->btn_navbar_goforward, &QPushButton::clicked, &browser(), &QWebEngineView::forward);
  connect(ui_->btn_navbar_referer, &QPushButton::clicked, &browser(), &QWebEngineView::reload);
  connect(ui_->btn_navbar_gohome, &QPushButton::clicked, this, &CPanelWebHomeUI::GoHome);
  connect(ui_->btn_navbar_search, &QPushButton::clicked, this, &CPanelWebHomeUI::Search);
  connect(ui_->edit_navbar_search, &QLineEdit::returnPressed, this, &CPanelWebHomeUI::Search);
  connect(&first_home_timer_, &QTimer::timeout, this, &CPanelWebHomeUI::OnFirstHomeTimer);
  // The page reacts to keys at once.
  connect(&browser(), &CWebBrowserUI::DocumentComplete, this, [this] { browser().setFocus(); });
}

void CPanelWebHomeUI::InitControl() {
  // The new view shows a blank page already: loading about:blank there
  // could drop a navigation that follows it at once.
  first_home_timer_.start(kFirstHomeMs);
}

void CPanelWebHomeUI::OnFirstHomeTimer() {
  // Stopping keeps the timer inactive even when this slot is called directly rather than by the
  // timeout.
  first_home_timer_.stop();
  GoHome();
}

void CPanelWebHomeUI::GoHome() {
  browser().NavigateUrl(WebHomeAddress(CurrentEndpoints(), CurrentAccount().auth_token));
}

void CPanelWebHomeUI::Search() {
  const QString keyword = ui_->edit_navbar_search->text();
  SetSearchColour(kSearchIdleColour);
  ui_->edit_navbar_search->clear();
  browser().NavigateUrl(WebHomeSearchAddress(CurrentEndpoints(), keyword, CurrentAccount().auth_token));
}

void CPanelWebHomeUI::SetSearchColour(QRgb colour) {
  QPalette palette = ui_->edit_navbar_search->palette();
  palette.setColor(QPalette::Text, QColor::fromRgba(colour));
  ui_->edit_navbar_search->setPalette(palette);
}

bool CPanelWebHomeUI::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->edit_navbar_search) {
    if (event->type() == QEvent::FocusIn) {
      SetSearchColour(kSearchFocusedColour);
      // Only the exact placeholder text is cleared, so a keyword the user typed survives
      // refocusing.
      if (ui_->edit_navbar_search->text() == QString::fromUtf16(kSearchPlaceholder)) ui_->edit_navbar_search->clear();
    } else if (event->type() == QEvent::FocusOut) {
      SetSearchColour(kSearchIdleColour);
    }
  }
  // The base filter's result is returned, so the search box still handles its focus events itself.
  return QWidget::eventFilter(watched, event);
}

}  // namespace prunko
