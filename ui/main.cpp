// The main program's composition root: it wires start-up and nothing else.

#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "core/app_paths.h"
#include "core/startup.h"
#include "net/endpoints.h"
#include "ui/desktop_startup.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);

  const prunko::AppPaths paths = prunko::ComputeAppPaths(QCoreApplication::applicationDirPath());
  prunko::LoadEndpointsFile(paths.app_data_dir + QStringLiteral("endpoints.ini"));
  prunko::PrepareStartup(paths, prunko::DesktopStartupHooks());

  // The login window and the main frame are not part of this build yet.
  std::printf("Pradelunko: folders, log and configuration are ready in %s\n", qPrintable(paths.app_data_dir));
  std::printf("Pradelunko: the login window is not built yet; nothing more to show.\n");

  // Worker threads are never joined: once everything is saved the process
  // ends without running the exit handlers under their feet.
  std::fflush(nullptr);
  std::quick_exit(0);
}
