/*
 * Runs the Alimama web login window. Construction starts the services' web-login watch, and after
 * kFirstNavigationMs the window goes to the auto-login address with that address as its Referer.
 * OnLoginDocument classifies each finished document. A login page starts timer 3, which looks up
 * the quick-login button and clicks it after a pause; a capture step asks the services to check
 * the page. ServiceEvents reports then hide the window once the login is confirmed, restart timer
 * 1 after a failed check, or reload. The pause box is passed on to the watch and stops the
 * automatic steps.
 */
#include "ui/web/web_login_wnd.h"

#include <QCloseEvent>

#include "alimama/web_login_rules.h"
#include "core/clock.h"
#include "core/log_sink.h"
#include "net/endpoints.h"
#include "platform/shell.h"
#include "send/app_services.h"
#include "ui/caption_drag.h"
#include "ui/service_events.h"
#include "ui/skin_loader.h"
#include "ui/web/web_browser.h"
#include "ui_web_login_wnd.h"

namespace prunko {

CWebLoginWnd::CWebLoginWnd(AppServices& services, ServiceEvents& events, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::CWebLoginWnd>()), services_(services) {
  ui_->setupUi(this);
  // The window has no frame, so the CaptionDrag on the caption is what lets it be moved.
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setWindowTitle(QStringLiteral("阿里妈妈登录"));
  setWindowIcon(ProgramIcon());
  new CaptionDrag(ui_->caption_web_login);
  ui_->label_nav_status->setText(QStringLiteral("初始化完成"));
  ui_->control_aliclient_status_icon->setPixmap(QPixmap(QStringLiteral(":/skin/System/warning.png")));
  // Single-shot, so each start fires once; starting again replaces a pending shot.
  for (QTimer* timer : {&auto_login_timer_, &quick_login_timer_, &quick_login_click_timer_}) timer->setSingleShot(true);
  ConnectControls(events);
  // The new view shows a blank page already: loading about:blank there
  // would race the watcher's first navigation, which Chromium then drops.
  auto_login_timer_.start(kFirstNavigationMs);
  // The watch gets the box's starting state before Start, so it does not run unpaused while the
  // form has the box checked.
  services_.web_login().SetPaused(paused());
  services_.web_login().Start();
}

CWebLoginWnd::~CWebLoginWnd() = default;

CWebBrowserUI& CWebLoginWnd::browser() { return *ui_->web_login_alimama; }

bool CWebLoginWnd::paused() const { return ui_->checkbox_pause_login->isChecked(); }

void CWebLoginWnd::SetTips(const QString& text) { ui_->label_tips->setText(text); }

void CWebLoginWnd::ConnectControls(ServiceEvents& events) {
  connect(ui_->closebtn, &QPushButton::clicked, this, &QWidget::hide);
  connect(ui_->btn_start_auto_login_alimama, &QPushButton::clicked, this, [this] {
    SetTips(QString::fromUtf16(kTipsAutoLoginStarted));
    // Unchecking the box also unpauses the watch through the toggled connection.
    ui_->checkbox_pause_login->setChecked(false);
    NavigateToAutoLogin();
  });
  connect(ui_->btn_start_manual_login_alimama, &QPushButton::clicked, this, [this] {
    // A manual login checks the box, which pauses the watch and the automatic steps.
    ui_->checkbox_pause_login->setChecked(true);
    browser().NavigateUrl(ManualLoginAddress(CurrentEndpoints()));
  });
  connect(ui_->btn_web_login_down_wangwang, &QPushButton::clicked, this,
          [] { OpenWithDefaultHandler(CurrentEndpoints().aliwangwang_download_page); });
  connect(ui_->checkbox_pause_login, &QCheckBox::toggled, this,
          [this](bool checked) { services_.web_login().SetPaused(checked); });
  connect(&auto_login_timer_, &QTimer::timeout, this, &CWebLoginWnd::OnAutoLoginTimer);
  connect(&quick_login_timer_, &QTimer::timeout, this, &CWebLoginWnd::OnQuickLoginTimer);
  connect(&quick_login_click_timer_, &QTimer::timeout, this, &CWebLoginWnd::OnQuickLoginClick);
  connect(&browser(), &CWebBrowserUI::NavigateComplete, this,
          [this](const QUrl& url) { ui_->label_nav_status->setText(QStringLiteral("[页面] ") + url.toString()); });
  connect(&browser(), &CWebBrowserUI::DocumentComplete, this, &CWebLoginWnd::OnDocumentComplete);
  connect(&events, &ServiceEvents::LoginPageChecked, this, &CWebLoginWnd::OnPageChecked);
  connect(&events, &ServiceEvents::SessionWatched, this, &CWebLoginWnd::OnSessionWatched);
  connect(&events, &ServiceEvents::AliwangwangSeen, this, &CWebLoginWnd::ShowAliwangwang);
}

void CWebLoginWnd::NavigateToAutoLogin() {
  // A pending timer 1 would load the page again under the quick login.
  auto_login_timer_.stop();
  const QString address = AutoLoginNavigation(CurrentEndpoints(), CurrentClock().TickCount());
  // Navigate2 puts this Referer on the navigation's own request.
  browser().Navigate2(address, {{"Referer", address.toUtf8()}});
}

void CWebLoginWnd::OnAutoLoginTimer() {
  auto_login_timer_.stop();
  NavigateToAutoLogin();
}

void CWebLoginWnd::OnDocumentComplete(const QUrl& url) {
  // The outcome depends on the address, the endpoints and whether the box is checked.
  const LoginPageOutcome outcome = OnLoginDocument(url.toString(), CurrentEndpoints(), paused());
  if (!outcome.tips.isEmpty()) SetTips(outcome.tips);
  switch (outcome.step) {
    case LoginPageStep::kStartQuickLogin:
      // A document that finishes while timer 3 is still pending restarts it.
      quick_login_timer_.start(kQuickLoginMs);
      break;
    case LoginPageStep::kCaptureAndConfirm:
      // The result comes back as LoginPageChecked and is handled by OnPageChecked.
      services_.web_login().CheckPage();
      break;
    case LoginPageStep::kShowTips:
    case LoginPageStep::kNothing:
      break;
  }
}

void CWebLoginWnd::OnQuickLoginTimer() {
  quick_login_timer_.stop();
  LogPrint(u"自动登录阿里妈妈");
  // The pause is checked when the timer fires, not when it was started.
  if (paused()) {
    SetTips(QString::fromUtf16(kTipsQuickLoginPaused));
    return;
  }
  // With no rendered widget the step is dropped until another login document starts timer 3 again.
  if (!browser().focusProxy()) return;  // the page is not rendered
  browser().setFocus();
  SetTips(QString::fromUtf16(kTipsLookingForQuickLogin));
  browser().FindElementById(QStringLiteral("J_SubmitQuick"), [this](std::optional<QPointF> button) {
    // Laid out, or nothing happens until the user acts or the watch tries again.
    if (!button || !QuickLoginButtonLaidOut(*button)) return;
    quick_login_button_ = *button;
    quick_login_click_timer_.start(kQuickLoginPauseMs);
  });
}

void CWebLoginWnd::OnQuickLoginClick() {
  quick_login_click_timer_.stop();
  SetTips(QString::fromUtf16(kTipsQuickLoginStarted));
  LogPrint(u"使用快捷登录，自动登录阿里妈妈");
  // Two separate tick reads go to QuickLoginPoint, which may return no point; then there is no
  // click.
  const qint64 tick_for_x = CurrentClock().TickCount();
  const qint64 tick_for_y = CurrentClock().TickCount();
  if (const std::optional<QPoint> point = QuickLoginPoint(quick_login_button_, tick_for_x, tick_for_y)) {
    // The press is held for ClickAt's default of 50 ms.
    browser().ClickAt(*point);
  }
}

void CWebLoginWnd::OnPageChecked(const WebLoginCheck& check) {
  SetTips(check.tips);
  if (check.confirmed) {
    hide();
  } else {
    // A failed check tries the auto-login navigation again after kRetryMs.
    auto_login_timer_.start(kRetryMs);
  }
}

void CWebLoginWnd::OnSessionWatched(bool confirmed, bool reload) {
  if (confirmed) hide();
  // Both flags may be set at once: the window hides and the page still reloads.
  if (reload) NavigateToAutoLogin();
}

void CWebLoginWnd::ShowAliwangwang(bool running) {
  const AliwangwangStatus status = AliwangwangStatusOf(running);
  ui_->control_aliclient_status_icon->setPixmap(QPixmap(QStringLiteral(":/skin/") + status.icon));
  ui_->label_aliclient_status_txt->setText(status.text);
  QPalette palette = ui_->label_aliclient_status_txt->palette();
  // The status colour goes on WindowText, the role the label's text is drawn with.
  palette.setColor(QPalette::WindowText, QColor::fromRgba(status.argb));
  ui_->label_aliclient_status_txt->setPalette(palette);
}

void CWebLoginWnd::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the window alive, and its timers and the watch keep running while it
  // is hidden.
  event->ignore();
  hide();
}

}  // namespace prunko
