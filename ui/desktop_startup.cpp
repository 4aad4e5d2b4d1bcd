#include "ui/desktop_startup.h"

#include <QGuiApplication>
#include <QMessageBox>

#include "net/endpoints.h"
#include "platform/shell.h"

namespace prunko {
namespace {

// Where nobody can see a window, a question would wait forever.
bool CanAskTheUser() {
  const QString platform = QGuiApplication::platformName();
  return platform != u"offscreen" && platform != u"minimal";
}

}  // namespace

StartupHooks DesktopStartupHooks() {
  StartupHooks hooks;
  hooks.ask_tutorial = [] {
    return CanAskTheUser() && QMessageBox::question(nullptr, QString::fromUtf16(kTutorialTitle),
                                                    QString::fromUtf16(kTutorialQuestion)) == QMessageBox::Yes;
  };
  hooks.open_url = [](const QString& url) { OpenWithDefaultHandler(url); };
  hooks.launch_detached = [](const QString& program, const QString& params) { LaunchDetached(program, params); };
  hooks.tutorial_url = CurrentEndpoints().help_pages;
  return hooks;
}

}  // namespace prunko
