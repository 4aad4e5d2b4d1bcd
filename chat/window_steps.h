#pragma once

#include <QtGlobal>

#include "platform/desktop.h"

namespace prunko {

// The steps the senders are built from, over the current desktop; every
// wait goes through the clock.

// lParam of a mouse message at a client point: y << 16 | x.
std::intptr_t ClickParam(DesktopPoint client_point);

// A click by window messages at a point given on the screen: converted to
// the window's client area, button down, `hold_ms`, button up (no wait for
// 0).
void MessageClick(WindowHandle window, DesktopPoint screen_point, qint64 hold_ms);
// A key by window messages: down, 50 ms, up, then `trailing_ms`.
void MessageKey(WindowHandle window, std::uint8_t virtual_key, qint64 trailing_ms);
// Shows the window when hidden, then asks for the foreground up to 100
// times, 100 ms apart. False when it never came to the front.
bool BringToFront(WindowHandle window);
// A minimised window is restored at the bottom of the windows, and the
// focus and foreground go back to the window that had them; then
// `wait_ms`. A window that is not minimised is left alone.
enum class GiveBack { kFocusFirst, kForegroundFirst };
void RestoreBehind(WindowHandle window, qint64 wait_ms, GiveBack order);
// Takes the foreground for `window` even from another program's thread,
// through that thread's input; nothing when it has it already.
void ForceForegroundWindow(WindowHandle window);

// Mode 0's paste and send with the real mouse and keyboard: the window is
// restored and brought to the front, clicked at `box` (from its rectangle),
// Ctrl+V, `wait_before_send_ms`, Alt+S. False, with nothing clicked or
// pressed, when the window never came to the front.
bool ForegroundPasteSend(WindowHandle window, DesktopPoint (*box)(const DesktopRect&), qint64 wait_before_send_ms);

// Ctrl held in the keyboard state this thread shares with an attached one:
// set to 0xFF (twice when the first did not take), then back to 1 on
// Release or at the end of the scope.
class ThreadStateCtrl {
 public:
  ThreadStateCtrl();
  ~ThreadStateCtrl() { Release(); }
  ThreadStateCtrl(const ThreadStateCtrl&) = delete;
  ThreadStateCtrl& operator=(const ThreadStateCtrl&) = delete;
  void Release();

 private:
  bool down_ = true;
};

// This thread's input attached to a window's thread for a scope.
class AttachedInput {
 public:
  explicit AttachedInput(WindowHandle window);
  ~AttachedInput();
  AttachedInput(const AttachedInput&) = delete;
  AttachedInput& operator=(const AttachedInput&) = delete;

 private:
  ThreadHandle window_thread_;
  ThreadHandle self_;
};

// After a background send: the foreground goes back to the window the user
// had, unless that is the chat itself or hidden.
void GiveForegroundBack(WindowHandle user_window, WindowHandle chat_window);

// A key of the real keyboard, pressed for a scope: released when the scope
// ends if not before, so no key stays down on any path.
class RealKeyPress {
 public:
  explicit RealKeyPress(std::uint8_t virtual_key);
  ~RealKeyPress() { Release(); }
  RealKeyPress(const RealKeyPress&) = delete;
  RealKeyPress& operator=(const RealKeyPress&) = delete;
  void Release();

 private:
  const std::uint8_t virtual_key_;
  bool down_ = true;
};

}  // namespace prunko
