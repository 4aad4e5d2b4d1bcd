/*
 * Builds the start-up hooks for the desktop build from the prompt, the shell and the endpoints.
 */
#include "ui/desktop_startup.h"

#include <QGuiApplication>

#include "core/prompt.h"
#include "net/endpoints.h"
#include "platform/shell.h"

namespace prunko {
namespace {

// Where nobody can see a window, a question would wait forever.
bool CanAskTheUser() {
  // On the offscreen and minimal platforms the tutorial question is not shown and counts as No.
  const QString platform = QGuiApplication::platformName();
  return platform != u"offscreen" && platform != u"minimal";
}

}  // namespace

StartupHooks DesktopStartupHooks() {
  StartupHooks hooks;
  hooks.ask_tutorial = [] {
    return CanAskTheUser() &&
           CurrentPrompt().Show({QString::fromUtf16(kTutorialQuestion), QString::fromUtf16(kTutorialTitle),
                                 PromptIcon::kQuestion, false, PromptButtons::kYesNo}) == kPromptYes;
  };
  hooks.open_url = [](const QString& url) { OpenWithDefaultHandler(url); };
  hooks.launch_detached = [](const QString& program, const QString& params) { LaunchDetached(program, params); };
  // The tutorial address is read once, when the hooks are built, not when they run.
  hooks.tutorial_url = CurrentEndpoints().help_pages;
  return hooks;
}

}  // namespace prunko
