#pragma once

#include <QString>

#include "sandbox/stand_ins.h"
#include "ui/web/browser_profile.h"
#include "ui/web/web_browser.h"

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

// The address of the next document `browser` completes, within 30 s (empty,
// and the test failed, when none does).
QUrl NextDocument(CWebBrowserUI& browser);

// Waits until `browser`'s page has drawn a frame: a click sent before can
// be lost. On a screen (PRUNKO_WEB_SCREEN=1 scripts/test gives the web tests
// a virtual one) also until the frame shows, so that a screenshot is not
// blank; offscreen the page never shows.
void WaitForPagePainted(CWebBrowserUI& browser);

}  // namespace prunko::test
