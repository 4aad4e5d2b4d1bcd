/*
 * Runs the Taobao authorisation window, with two tabs: the browser on the authorisation page, and
 * a box for a mobile number whose shared session is used. Either way ends the same: it sets
 * source_, asks the services' taobao_session to Query with it, stores the shared number in the
 * config (cleared for an own grant), saves the shared session from the config and hides. Closing
 * only hides it, so the window and its browser persist between showings.
 */
#include "ui/web/taobao_auth_wnd.h"

#include <QButtonGroup>
#include <QCloseEvent>

#include "alimama/account_status.h"
#include "cloud/account_session.h"
#include "core/app_config.h"
#include "core/config_file.h"
#include "net/endpoints.h"
#include "send/app_services.h"
#include "ui/caption_drag.h"
#include "ui/skin_loader.h"
#include "ui/web/web_browser.h"
#include "ui_taobao_auth_wnd.h"

namespace prunko {

CTaobaoAuthWnd::CTaobaoAuthWnd(AppServices& services, QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::CTaobaoAuthWnd>()),
      services_(services),
      source_(SessionSourceFor(CurrentConfig().session_from_mobile)) {
  ui_->setupUi(this);
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setWindowTitle(QStringLiteral("淘宝联盟授权"));
  setWindowIcon(ProgramIcon());
  new CaptionDrag(ui_->caption_taobao_auth);
  auto* nav = new QButtonGroup(this);  // "tabNav"
  nav->setObjectName(QStringLiteral("tabNav"));
  // Grouped so only one option is checked at a time; the ids match the tab indexes set in
  // ConnectControls.
  nav->addButton(ui_->option_taobao_auth, 0);
  nav->addButton(ui_->option_session_share, 1);
  ui_->web_taobao_auth->setGeometry(kBrowserPlace);
  ui_->tab_panels->setCurrentIndex(0);
  ConnectControls();  // the new view shows a blank page already
}

CTaobaoAuthWnd::~CTaobaoAuthWnd() = default;

CWebBrowserUI& CTaobaoAuthWnd::browser() { return *ui_->web_taobao_auth; }

void CTaobaoAuthWnd::ConnectControls() {
  connect(ui_->closebtn, &QPushButton::clicked, this, &QWidget::hide);
  connect(ui_->option_taobao_auth, &QPushButton::clicked, this, [this] { ui_->tab_panels->setCurrentIndex(0); });
  connect(ui_->option_session_share, &QPushButton::clicked, this, [this] {
    // Refilled each time the tab opens, so an unsaved edit is replaced by the stored number.
    FillShareBox();
    ui_->tab_panels->setCurrentIndex(1);
  });
  connect(ui_->btn_save_session_from_mobile, &QPushButton::clicked, this, &CTaobaoAuthWnd::SaveSharedMobile);
  connect(&browser(), &CWebBrowserUI::DocumentComplete, this, &CTaobaoAuthWnd::OnDocumentComplete);
}

void CTaobaoAuthWnd::FillShareBox() { ui_->edit_session_from_mobile->setText(CurrentConfig().session_from_mobile); }

void CTaobaoAuthWnd::ShowWindow(bool show) {
  // ShowWindow does not show the window for an account that needs no authorisation, though hiding
  // still works.
  if (show && NeedsNoTaobaoAuth(CurrentAccount())) return;
  if (show) {
    // Each showing reloads the authorisation page rather than keeping whatever page was left
    // there.
    browser().NavigateUrl(AuthoriseAddress(CurrentEndpoints(), CurrentAccount()));
    FillShareBox();
  }
  setVisible(show);
  if (show) {
    raise();
    activateWindow();
  }
}

void CTaobaoAuthWnd::Remind() {
  // When the window is already visible nothing happens, so a reminder does not reload the page the
  // user is on.
  if (!isVisible()) ShowWindow(true);
}

void CTaobaoAuthWnd::SaveSharedMobile() {
  const QString mobile = SharedMobileFromBox(ui_->edit_session_from_mobile->text());
  // The config is updated before SaveShareSession reads it back through CurrentConfig.
  UpdateConfig([&mobile](AppConfig& config) { config.session_from_mobile = mobile; });
  source_ = SessionSource::kShared;
  services_.taobao_session().Query(source_, mobile);
  SaveShareSession(CurrentConfig());
  hide();
}

void CTaobaoAuthWnd::OnDocumentComplete(const QUrl& url) {
  // Every finished load arrives here; only the grant's success page changes anything.
  if (!IsGrantSuccessPage(url.toString())) return;
  hide();
  source_ = SessionSource::kOwn;
  services_.taobao_session().Query(source_, QString());
  UpdateConfig([](AppConfig& config) { config.session_from_mobile.clear(); });
  // Saved after the number is cleared, so the stored share matches the own session now in use.
  SaveShareSession(CurrentConfig());
}

void CTaobaoAuthWnd::changeEvent(QEvent* event) {
  // Restored from the task bar: the box shows the stored number again.
  if (event->type() == QEvent::WindowStateChange &&
      static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized) {
    FillShareBox();
  }
  QWidget::changeEvent(event);
}

void CTaobaoAuthWnd::closeEvent(QCloseEvent* event) {
  // Ignoring the close event keeps the widget alive; it is only hidden and can be shown again.
  event->ignore();
  hide();
}

}  // namespace prunko
