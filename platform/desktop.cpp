#include "platform/desktop.h"

#include <atomic>

#include "platform/platform_desktop.h"

namespace prunko {
namespace {

std::atomic<Desktop*> installed_desktop{nullptr};

}  // namespace

Desktop& CurrentDesktop() {
  Desktop* desktop = installed_desktop.load(std::memory_order_acquire);
  return desktop ? *desktop : PlatformDesktop();
}

void SetDesktop(Desktop* desktop) { installed_desktop.store(desktop, std::memory_order_release); }

Desktop* InstalledDesktop() { return installed_desktop.load(std::memory_order_acquire); }

}  // namespace prunko
