#pragma once

#include "core/startup.h"

namespace prunko {

// What start-up needs of the desktop, done by this build's windows and
// shell: the first-run question as a message box (answered No where nobody
// can see it), the default browser and a detached launch. Needs a running
// QApplication.
StartupHooks DesktopStartupHooks();

}  // namespace prunko
