#pragma once

#include <QString>

#include "sandbox/stand_ins.h"
#include "ui/web/browser_profile.h"

namespace prunko::test {

// The stand-ins and the browser profile of the whole web test program, as
// in the program: the engine takes the stand-ins' routes once, when it
// starts, so every test shares them. Made before the first test, ended
// after the last.
class WebWorld {
 public:
  static sandbox::StandIns& stand_ins();
  static BrowserProfile& profile();
  // A test's start: the client routed to the stand-ins again (the process
  // state starts afresh), the stand-ins well-behaved, the browser's
  // cookies gone.
  static void Reset();
};

}  // namespace prunko::test
