#pragma once

// The window system, as the chat code uses it: one method per call of the
// platform, nothing more. No waits and no sequencing live here (chat/ does
// both, through the clock), so the Windows backend is a set of one-line
// forwarders and every behaviour is tested against the simulated desktop.
// Qt-free, so that the Windows backend builds with mingw-w64.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/scoped_install.h"  // header-only, no Qt

namespace prunko {

using WindowHandle = std::uintptr_t;  // HWND; 0 is none
using ThreadHandle = std::uint32_t;   // a thread id

struct DesktopPoint {
  int x = 0;
  int y = 0;
  bool operator==(const DesktopPoint&) const = default;
};

struct DesktopRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const DesktopRect&) const = default;
};

using KeyboardState = std::array<std::uint8_t, 256>;
using ClipboardBytes = std::vector<std::uint8_t>;

// The platform's values, so that both backends and the traces speak them.
namespace win {
inline constexpr std::uint32_t WM_KEYDOWN = 0x0100;
inline constexpr std::uint32_t WM_KEYUP = 0x0101;
inline constexpr std::uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr std::uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr std::uint32_t WM_SYSCOMMAND = 0x0112;
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr std::uint32_t WM_PASTE = 0x0302;
inline constexpr std::uintptr_t SC_RESTORE = 0xF120;
inline constexpr std::uintptr_t MK_LBUTTON = 0x0001;
// lParam of a key message: the Alt key was down (the context code).
inline constexpr std::intptr_t kAltContextBit = 1 << 29;

inline constexpr std::uint8_t VK_RETURN = 0x0D;
inline constexpr std::uint8_t VK_CONTROL = 0x11;
inline constexpr std::uint8_t VK_MENU = 0x12;  // Alt
inline constexpr std::uint8_t VK_S = 'S';
inline constexpr std::uint8_t VK_V = 'V';

inline constexpr std::uint32_t KEYEVENTF_KEYUP = 0x0002;
inline constexpr std::uint32_t MOUSEEVENTF_LEFTDOWN = 0x0002;
inline constexpr std::uint32_t MOUSEEVENTF_LEFTUP = 0x0004;

inline constexpr std::uint32_t WS_MAXIMIZEBOX = 0x00010000;
inline constexpr std::uint32_t WS_EX_WINDOWEDGE = 0x00000100;
inline constexpr std::uint32_t WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr std::uint32_t WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr std::uint32_t WS_EX_APPWINDOW = 0x00040000;

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr std::uint32_t SWP_NOZORDER = 0x0004;
inline constexpr WindowHandle HWND_BOTTOM = 1;
inline constexpr WindowHandle HWND_TOPMOST = static_cast<WindowHandle>(-1);
inline constexpr WindowHandle HWND_NOTOPMOST = static_cast<WindowHandle>(-2);
inline constexpr std::uint32_t SWP_NOSIZE = 0x0001;
inline constexpr std::uint32_t SWP_NOMOVE = 0x0002;

inline constexpr std::uint32_t CF_TEXT = 1;
inline constexpr std::uint32_t CF_UNICODETEXT = 13;

inline constexpr std::uint32_t ES_SYSTEM_REQUIRED = 0x00000001;
inline constexpr std::uint32_t ES_DISPLAY_REQUIRED = 0x00000002;
inline constexpr std::uint32_t ES_CONTINUOUS = 0x80000000;
}  // namespace win

class Desktop {
 public:
  virtual ~Desktop() = default;

  // EnumWindows: the top-level windows, front to back.
  virtual std::vector<WindowHandle> EnumWindows() = 0;
  // GetClassNameW and GetWindowTextW, at most `max_chars` characters.
  virtual std::wstring GetClassName(WindowHandle window, int max_chars) = 0;
  virtual std::wstring GetWindowText(WindowHandle window, int max_chars) = 0;
  // GetWindowLongW with GWL_STYLE and GWL_EXSTYLE.
  virtual std::uint32_t GetWindowStyle(WindowHandle window) = 0;
  virtual std::uint32_t GetWindowExStyle(WindowHandle window) = 0;
  // SetWindowLongW with GWL_EXSTYLE.
  virtual bool SetWindowExStyle(WindowHandle window, std::uint32_t ex_style) = 0;
  // FindWindowW; a null class or title matches any. Titles compare without
  // regard to case, as the platform's do.
  virtual WindowHandle FindWindow(const wchar_t* class_name, const wchar_t* title) = 0;

  virtual bool IsWindow(WindowHandle window) = 0;
  virtual bool IsWindowVisible(WindowHandle window) = 0;
  virtual bool IsIconic(WindowHandle window) = 0;
  virtual bool GetWindowRect(WindowHandle window, DesktopRect& rect) = 0;
  virtual bool GetClientRect(WindowHandle window, DesktopRect& rect) = 0;
  virtual bool ScreenToClient(WindowHandle window, DesktopPoint& point) = 0;
  virtual bool ShowWindow(WindowHandle window, int command) = 0;
  virtual bool SetWindowPos(WindowHandle window, WindowHandle insert_after, int x, int y, int cx, int cy,
                            std::uint32_t flags) = 0;

  // SendMessageW returns once the window handled it; PostMessageW queues.
  virtual std::intptr_t SendMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                    std::intptr_t lparam) = 0;
  virtual bool PostMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                           std::intptr_t lparam) = 0;

  virtual WindowHandle GetForegroundWindow() = 0;
  virtual bool SetForegroundWindow(WindowHandle window) = 0;
  // SetFocus: the window that had the focus.
  virtual WindowHandle SetFocus(WindowHandle window) = 0;
  // GetWindowThreadProcessId's thread, and the calling thread's id.
  virtual ThreadHandle GetWindowThread(WindowHandle window) = 0;
  virtual ThreadHandle GetCurrentThreadId() = 0;
  virtual bool AttachThreadInput(ThreadHandle from, ThreadHandle to, bool attach) = 0;
  virtual bool GetKeyboardState(KeyboardState& state) = 0;
  virtual bool SetKeyboardState(const KeyboardState& state) = 0;
  virtual short GetKeyState(int virtual_key) = 0;

  // The real keyboard and mouse.
  virtual void KeybdEvent(std::uint8_t virtual_key, std::uint32_t flags) = 0;
  virtual void MouseEvent(std::uint32_t flags) = 0;
  virtual bool SetCursorPos(int x, int y) = 0;

  // RegisterClipboardFormatW: 0 on failure.
  virtual std::uint32_t RegisterClipboardFormat(const std::wstring& name) = 0;
  virtual bool OpenClipboard(WindowHandle owner) = 0;
  virtual bool EmptyClipboard() = 0;
  // GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT) of the bytes, then
  // SetClipboardData; the clipboard owns them afterwards.
  virtual bool SetClipboardData(std::uint32_t format, const ClipboardBytes& bytes) = 0;
  virtual bool CloseClipboard() = 0;

  // Keeping the machine awake while sending.
  virtual bool GetScreenSaverActive() = 0;
  virtual bool SetScreenSaverActive(bool active) = 0;
  virtual void SetThreadExecutionState(std::uint32_t flags) = 0;
};

// The process's desktop: the platform's own unless a test installed another.
Desktop& CurrentDesktop();
// Installs `desktop` (not owned); nullptr restores the platform's.
void SetDesktop(Desktop* desktop);
Desktop* InstalledDesktop();

using ScopedDesktop = ScopedInstall<Desktop, InstalledDesktop, SetDesktop>;

}  // namespace prunko
