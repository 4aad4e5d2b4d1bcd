// The main program's composition root: start-up, the login window, then the
// main frame until the user quits.

#include <QApplication>
#include <QScreen>
#include <QSessionManager>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "cloud/account_session.h"
#include "core/app_paths.h"
#include "core/log_sink.h"
#include "core/prompt.h"
#include "core/startup.h"
#include "net/endpoints.h"
#include "platform/platform_desktop.h"
#include "platform/termination_requests.h"
#include "send/app_services.h"
#include "text/promotion_text.h"
#include "ui/demo_chats_wnd.h"
#include "ui/demo_desktop.h"
#include "ui/desktop_startup.h"
#include "ui/frame_wnd.h"
#include "ui/message_box.h"
#include "ui/service_events.h"
#include "ui/skin_loader.h"
#include "ui/user_info_wnd.h"
#include "ui/vmr_login_wnd.h"
#include "ui/web/browser_profile.h"
#include "ui/web/panel_web_home.h"
#include "ui/web/taobao_auth_wnd.h"
#include "ui/web/web_login_wnd.h"

namespace {

// How long closing waits for the workers to end: an item being sent stops
// at once, a request in flight may take a moment.
constexpr std::chrono::seconds kWorkersEndWithin{2};

void Centre(QWidget& window) {
  if (const QScreen* screen = window.screen()) {
    window.move(screen->availableGeometry().center() - window.rect().center());
  }
}

// Worker threads are never joined: once everything is saved the process
// ends without running the exit handlers under their feet.
[[noreturn]] void EndProcess() {
  std::fflush(nullptr);
  std::quick_exit(0);
}

}  // namespace

// The windows that embed the browser, made once the frame exists: the web
// home behind its option, the Alimama web login (shown at once, on top),
// the Taobao authorisation (the frame's, hidden), and what opens them.
void MakeWebWindows(prunko::CFrameWnd& frame, prunko::AppServices& services, prunko::ServiceEvents& events) {
  auto* web_login = new prunko::CWebLoginWnd(services, events);
  web_login->show();
  Centre(*web_login);
  auto* taobao_auth = new prunko::CTaobaoAuthWnd(services, &frame);
  Centre(*taobao_auth);
  QObject::connect(&frame.user_info(), &prunko::CUserInfoWnd::AlimamaLoginRequested, web_login, [web_login] {
    web_login->show();
    web_login->raise();
    web_login->activateWindow();
  });
  QObject::connect(&frame.user_info(), &prunko::CUserInfoWnd::TaobaoAuthRequested, taobao_auth,
                   [taobao_auth] { taobao_auth->ShowWindow(true); });
  QObject::connect(&frame, &prunko::CFrameWnd::TaobaoAuthReminder, taobao_auth, &prunko::CTaobaoAuthWnd::Remind);
}

int main(int argc, char* argv[]) {
  // The embedded browser shares the widgets' OpenGL contexts.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  // Hidden to the notification area, the frame is the last window and
  // still running.
  app.setQuitOnLastWindowClosed(false);
  prunko::LoadSkin(app);
  prunko::SetPrompt(&prunko::AppUiPrompt());
  // Ended from outside: SIGTERM saves what quitting saves, the session's end
  // what the close button saves (the session then ends the process).
  prunko::CFrameWnd* frame = nullptr;
  bool services_started = false;
  prunko::TerminationRequests termination;

  const prunko::AppPaths paths = prunko::ComputeAppPaths(QCoreApplication::applicationDirPath());
  prunko::LoadEndpointsFile(paths.app_data_dir + QStringLiteral("endpoints.ini"));
  prunko::PrepareStartup(paths, prunko::DesktopStartupHooks());
  // Lives until the process ends, as the windows do.
  auto* services = new prunko::AppServices();
  auto* events = new prunko::ServiceEvents(*services);
  QObject::connect(&termination, &prunko::TerminationRequests::Requested, [&] {
    prunko::LogPrint(u"收到结束程序的请求（SIGTERM），保存后退出");
    if (frame) frame->SaveSettings();
    if (services_started) prunko::EndServices(*services, kWorkersEndWithin);
    prunko::TerminationRequests::EndAsRequested();
  });
#ifndef QT_NO_SESSIONMANAGER
  QObject::connect(&app, &QGuiApplication::commitDataRequest, [&frame](QSessionManager&) {
    if (frame) frame->SaveAll();
  });
#endif
  prunko::ConnectPromotionTextParser(services->goods());
  // Where the desktop is simulated, the demo's chats are on it.
  std::unique_ptr<prunko::SimDemoWorld> demo;
  if (prunko::SimDesktop* desktop = prunko::PlatformSimDesktop()) {
    demo = prunko::StartDemoDesktop(*desktop, paths.app_data_dir);
  }

  int login_result = 0;
  {
    prunko::CVmrLoginWnd login(*services, *events);
    login.show();
    Centre(login);
    login_result = login.exec();
  }
  if (login_result != 1 || prunko::CurrentAccount().auth_token.isEmpty()) EndProcess();

  // One browser profile for every page, kept under the user's data folder.
  new prunko::BrowserProfile(paths.app_data_dir + QStringLiteral("browser"));
  frame = new prunko::CFrameWnd(*services, *events);
  auto* web_home = new prunko::CPanelWebHomeUI(*services);
  frame->SetWebHome(web_home);
  frame->InitWindow();
  MakeWebWindows(*frame, *services, *events);
  web_home->InitControl();
  if (demo) frame->SetDemoChatsWindow(new prunko::CDemoChatsWnd(*demo, frame));
  frame->show();
  Centre(*frame);
  services->Start();
  services_started = true;
  app.exec();
  // The user quit: the workers end (an item being sent stops where it is),
  // then the pool is saved with what they last wrote into it.
  prunko::EndServices(*services, kWorkersEndWithin);
  EndProcess();
}
