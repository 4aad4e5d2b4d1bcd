// The main program's composition root: start-up, the login window, then the
// main frame until the user quits.

#include <QApplication>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "cloud/account_session.h"
#include "core/app_paths.h"
#include "core/prompt.h"
#include "core/startup.h"
#include "goods/goods_manager.h"
#include "net/endpoints.h"
#include "platform/platform_desktop.h"
#include "text/promotion_text.h"
#include "ui/demo_chats_wnd.h"
#include "ui/demo_desktop.h"
#include "ui/desktop_startup.h"
#include "ui/frame_wnd.h"
#include "ui/message_box.h"
#include "ui/skin_loader.h"
#include "ui/vmr_login_wnd.h"

namespace {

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

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // Hidden to the notification area, the frame is the last window and
  // still running.
  app.setQuitOnLastWindowClosed(false);
  prunko::LoadSkin(app);
  prunko::SetPrompt(&prunko::AppUiPrompt());

  const prunko::AppPaths paths = prunko::ComputeAppPaths(QCoreApplication::applicationDirPath());
  prunko::LoadEndpointsFile(paths.app_data_dir + QStringLiteral("endpoints.ini"));
  prunko::PrepareStartup(paths, prunko::DesktopStartupHooks());
  prunko::ConnectPromotionTextParser(prunko::AppGoods());
  // Where the desktop is simulated, the demo's chats are on it.
  std::unique_ptr<prunko::SimDemoWorld> demo;
  if (prunko::SimDesktop* desktop = prunko::PlatformSimDesktop()) {
    demo = prunko::StartDemoDesktop(*desktop, paths.app_data_dir);
  }

  int login_result = 0;
  {
    prunko::CVmrLoginWnd login;
    login.show();
    Centre(login);
    login_result = login.exec();
  }
  if (login_result != 1 || prunko::CurrentAccount().auth_token.isEmpty()) EndProcess();

  // Lives until the process ends.
  auto* frame = new prunko::CFrameWnd(prunko::AppGoods());
  QObject::connect(frame, &prunko::CFrameWnd::QuitRequested, &app, &QCoreApplication::quit);
  frame->InitWindow();
  if (demo) frame->SetDemoChatsWindow(new prunko::CDemoChatsWnd(*demo, frame));
  frame->show();
  Centre(*frame);
  app.exec();
  EndProcess();
}
