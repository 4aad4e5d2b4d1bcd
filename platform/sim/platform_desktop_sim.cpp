#include "core/no_destructor.h"
#include "platform/platform_desktop.h"
#include "platform/sim/sim_desktop.h"

namespace prunko {

Desktop& PlatformDesktop() {
  static NoDestructor<SimDesktop> desktop;
  return *desktop;
}

}  // namespace prunko
