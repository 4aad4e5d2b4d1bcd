#pragma once

#include "platform/desktop.h"

namespace prunko {

// The desktop of the platform the program was built for: the window system
// on Windows; elsewhere an empty simulated desktop (the demo run fills one
// of its own).
Desktop& PlatformDesktop();

class SimDesktop;
// The same desktop when it is the simulated one, for the demo run to fill;
// null where the build has a real one.
SimDesktop* PlatformSimDesktop();

}  // namespace prunko
