#include "chat/window_steps.h"

#include "core/clock.h"

namespace prunko {
namespace {

constexpr int kForegroundTries = 100;
constexpr qint64 kForegroundPollMs = 100;
constexpr qint64 kKeyHoldMs = 50;
constexpr std::uint32_t kKeepPlace = win::SWP_NOMOVE | win::SWP_NOSIZE;

}  // namespace

std::intptr_t ClickParam(DesktopPoint p) {
  return static_cast<std::intptr_t>((static_cast<std::uint32_t>(p.y & 0xFFFF) << 16) |
                                    static_cast<std::uint32_t>(p.x & 0xFFFF));
}

void MessageClick(WindowHandle window, DesktopPoint screen_point, qint64 hold_ms) {
  Desktop& desktop = CurrentDesktop();
  DesktopPoint point = screen_point;
  desktop.ScreenToClient(window, point);
  const std::intptr_t lparam = ClickParam(point);
  desktop.SendMessage(window, win::WM_LBUTTONDOWN, win::MK_LBUTTON, lparam);
  if (hold_ms > 0) CurrentClock().Sleep(hold_ms);
  desktop.SendMessage(window, win::WM_LBUTTONUP, 0, lparam);
}

void MessageKey(WindowHandle window, std::uint8_t virtual_key, qint64 trailing_ms) {
  Desktop& desktop = CurrentDesktop();
  desktop.SendMessage(window, win::WM_KEYDOWN, virtual_key, 0);
  CurrentClock().Sleep(kKeyHoldMs);
  desktop.SendMessage(window, win::WM_KEYUP, virtual_key, 0);
  CurrentClock().Sleep(trailing_ms);
}

bool BringToFront(WindowHandle window) {
  Desktop& desktop = CurrentDesktop();
  if (!desktop.IsWindowVisible(window)) desktop.ShowWindow(window, win::SW_SHOWNORMAL);
  for (int i = 0; i < kForegroundTries; ++i) {
    desktop.SetForegroundWindow(window);
    CurrentClock().Sleep(kForegroundPollMs);
    if (desktop.GetForegroundWindow() == window) return true;
  }
  return false;
}

void RestoreBehind(WindowHandle window, qint64 wait_ms, GiveBack order) {
  Desktop& desktop = CurrentDesktop();
  if (!desktop.IsIconic(window)) return;
  const WindowHandle user_window = desktop.GetForegroundWindow();
  desktop.SendMessage(window, win::WM_SYSCOMMAND, win::SC_RESTORE, 0);
  desktop.SetWindowPos(window, win::HWND_BOTTOM, 0, 0, 0, 0, kKeepPlace);
  if (order == GiveBack::kFocusFirst) {
    desktop.SetFocus(user_window);
    desktop.SetForegroundWindow(user_window);
  } else {
    desktop.SetForegroundWindow(user_window);
    desktop.SetFocus(user_window);
  }
  CurrentClock().Sleep(wait_ms);
}

void ForceForegroundWindow(WindowHandle window) {
  Desktop& desktop = CurrentDesktop();
  const WindowHandle foreground = desktop.GetForegroundWindow();
  if (foreground == window) return;
  const ThreadHandle foreground_thread = desktop.GetWindowThread(foreground);
  const ThreadHandle self = desktop.GetCurrentThreadId();
  desktop.AttachThreadInput(self, foreground_thread, true);
  desktop.SetWindowPos(window, win::HWND_TOPMOST, 0, 0, 0, 0, kKeepPlace);
  desktop.SetWindowPos(window, win::HWND_NOTOPMOST, 0, 0, 0, 0, kKeepPlace);
  desktop.SetForegroundWindow(window);
  desktop.AttachThreadInput(self, foreground_thread, false);
}

bool ForegroundPasteSend(WindowHandle window, DesktopPoint (*box)(const DesktopRect&), qint64 wait_before_send_ms) {
  Desktop& desktop = CurrentDesktop();
  Clock& clock = CurrentClock();
  desktop.SendMessage(window, win::WM_SYSCOMMAND, win::SC_RESTORE, 0);
  if (!BringToFront(window)) return false;
  clock.Sleep(200);
  DesktopRect rect;
  desktop.GetWindowRect(window, rect);
  clock.Sleep(1000);
  const DesktopPoint point = box(rect);
  desktop.SetCursorPos(point.x, point.y);
  desktop.MouseEvent(win::MOUSEEVENTF_LEFTDOWN);
  desktop.MouseEvent(win::MOUSEEVENTF_LEFTUP);
  clock.Sleep(200);
  {
    RealKeyPress ctrl(win::VK_CONTROL);
    clock.Sleep(kKeyHoldMs);
    RealKeyPress v(win::VK_V);
    clock.Sleep(kKeyHoldMs);
    v.Release();
    clock.Sleep(kKeyHoldMs);
  }
  clock.Sleep(wait_before_send_ms);
  RealKeyPress alt(win::VK_MENU);
  RealKeyPress s(win::VK_S);
  s.Release();
  return true;
}

ThreadStateCtrl::ThreadStateCtrl() {
  Desktop& desktop = CurrentDesktop();
  KeyboardState state;
  desktop.GetKeyboardState(state);
  state[win::VK_CONTROL] = 0xFF;
  desktop.SetKeyboardState(state);
  CurrentClock().Sleep(kKeyHoldMs);
  // 0xFF reads as -127 (down and toggled), never -1: the state is always
  // set a second time.
  if (desktop.GetKeyState(win::VK_CONTROL) != -1) desktop.SetKeyboardState(state);
}

void ThreadStateCtrl::Release() {
  if (!down_) return;
  down_ = false;
  Desktop& desktop = CurrentDesktop();
  KeyboardState state;
  desktop.GetKeyboardState(state);
  state[win::VK_CONTROL] = 1;
  desktop.SetKeyboardState(state);
}

AttachedInput::AttachedInput(WindowHandle window) {
  Desktop& desktop = CurrentDesktop();
  window_thread_ = desktop.GetWindowThread(window);
  self_ = desktop.GetCurrentThreadId();
  desktop.AttachThreadInput(window_thread_, self_, true);
}

AttachedInput::~AttachedInput() { CurrentDesktop().AttachThreadInput(window_thread_, self_, false); }

void GiveForegroundBack(WindowHandle user_window, WindowHandle chat_window) {
  if (user_window != chat_window && CurrentDesktop().IsWindowVisible(user_window)) {
    ForceForegroundWindow(user_window);
  }
}

RealKeyPress::RealKeyPress(std::uint8_t virtual_key) : virtual_key_(virtual_key) {
  CurrentDesktop().KeybdEvent(virtual_key_, 0);
}

void RealKeyPress::Release() {
  if (!down_) return;
  down_ = false;
  CurrentDesktop().KeybdEvent(virtual_key_, win::KEYEVENTF_KEYUP);
}

}  // namespace prunko
