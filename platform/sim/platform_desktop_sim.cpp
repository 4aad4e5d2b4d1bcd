#include "core/no_destructor.h"
#include "platform/platform_desktop.h"
#include "platform/sim/sim_desktop.h"

namespace prunko {

SimDesktop* PlatformSimDesktop() {
  static NoDestructor<SimDesktop> desktop;
  return desktop.get();
}

Desktop& PlatformDesktop() { return *PlatformSimDesktop(); }

}  // namespace prunko
