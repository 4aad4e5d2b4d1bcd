#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/desktop.h"

namespace prunko {

class SimDesktop;

// What a simulated window does with a message: one sent or posted to it, or
// the real keyboard's and mouse's input while it is in front. Called under
// the desktop's lock; it may call the desktop back.
class SimWindowProc {
 public:
  virtual ~SimWindowProc() = default;
  virtual void OnMessage(SimDesktop& desktop, WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                         std::intptr_t lparam) = 0;
};

// A simulated top-level window.
struct SimWindow {
  std::wstring class_name;
  std::wstring title;
  std::uint32_t style = 0;
  std::uint32_t ex_style = 0;
  DesktopRect rect;
  ThreadHandle thread = 0;
  bool visible = true;
  bool iconic = false;
  bool refuses_foreground = false;
};

// One message a simulated chat delivered to its group.
struct SimMessage {
  WindowHandle chat = 0;
  QString chat_title;
  QStringList pictures;
  QString text;
  bool operator==(const SimMessage&) const = default;
};

// One call made to the desktop, or one sleep of the clock, with the clock's
// tick count when it happened.
struct SimJournalEntry {
  qint64 tick = 0;
  std::string call;
};

// A desktop in memory: windows (class, title, styles, rectangle, thread,
// state) in front-to-back order, the foreground window and the focus, the
// real keyboard and each thread's keyboard state, the cursor and a clipboard
// with registered formats. Windows act through their SimWindowProc (see
// SimWeChat and SimQq). Every call of the Desktop interface is journalled;
// the methods below it set up a scene and read it back without being
// journalled. Thread-safe: one lock guards it all.
class SimDesktop final : public Desktop {
 public:
  SimDesktop() = default;
  SimDesktop(const SimDesktop&) = delete;
  SimDesktop& operator=(const SimDesktop&) = delete;

  // --- The scene.
  // A new window in front of all others (not the foreground window).
  WindowHandle AddWindow(const SimWindow& window, std::unique_ptr<SimWindowProc> proc = nullptr);
  void CloseWindow(WindowHandle window);
  void SetWindowTitle(WindowHandle window, const std::wstring& title);
  void MinimiseWindow(WindowHandle window);
  void SetRefusesForeground(WindowHandle window, bool refuses);
  // Puts the window in front and gives it the foreground, as the user does.
  void Activate(WindowHandle window);
  // Another program holds the clipboard open: OpenClipboard fails.
  void HoldClipboard(bool held);

  // --- What happened.
  std::optional<SimWindow> WindowState(WindowHandle window) const;
  std::vector<WindowHandle> ZOrder() const;
  WindowHandle Foreground() const;
  WindowHandle Focus() const;
  bool RealKeyDown(std::uint8_t virtual_key) const;
  // The bytes under a format: a registered name, "CF_TEXT" or
  // "CF_UNICODETEXT".
  std::optional<ClipboardBytes> ClipboardData(const std::wstring& format_name) const;
  bool ClipboardOpen() const;
  bool ScreenSaverActive() const;
  std::uint32_t ExecutionState() const;
  // Every message the window got, as "WM_KEYDOWN('V', 0)".
  std::vector<std::string> MessagesReceivedBy(WindowHandle window) const;
  // What the chats sent, in order; from the `from`th message on.
  std::vector<SimMessage> Delivered(size_t from = 0) const;
  // Also told of each message as it is delivered, under the desktop's lock
  // (it must not call back into the desktop): a journal that outlives the
  // process, for one.
  void SetDeliveryHook(std::function<void(const SimMessage&)> hook);

  // The journal: the calls alone, or with their ticks.
  std::vector<std::string> Journal() const;
  std::vector<SimJournalEntry> JournalEntries() const;
  void ClearJournal();
  // Whether the journal, the messages delivered and those each window got
  // are kept (at the start they are): a long run keeps none of them and
  // hears of the deliveries through the hook.
  void KeepRecords(bool keep);
  // A sleep of the clock, journalled as "Sleep(200)" (FakeClock's hook).
  void NoteSleep(qint64 ms);
  // The journal as a plain-text trace: one call a line, "tick<TAB>call".
  std::string Trace() const;

  // --- For the windows' procs (under the lock already).
  // Whether Ctrl is down for the window: on the real keyboard or in its
  // thread's keyboard state.
  bool CtrlDownFor(WindowHandle window) const;
  // The clipboard's bytes under a format name, unless another program holds
  // it.
  std::optional<ClipboardBytes> ReadClipboard(const std::wstring& format_name) const;
  void Deliver(const SimMessage& message);
  WindowHandle AddWindowLocked(const SimWindow& window, std::unique_ptr<SimWindowProc> proc);
  void CloseWindowLocked(WindowHandle window);

  // --- Desktop.
  std::vector<WindowHandle> EnumWindows() override;
  std::wstring GetClassName(WindowHandle window, int max_chars) override;
  std::wstring GetWindowText(WindowHandle window, int max_chars) override;
  std::uint32_t GetWindowStyle(WindowHandle window) override;
  std::uint32_t GetWindowExStyle(WindowHandle window) override;
  bool SetWindowExStyle(WindowHandle window, std::uint32_t ex_style) override;
  WindowHandle FindWindow(const wchar_t* class_name, const wchar_t* title) override;
  bool IsWindow(WindowHandle window) override;
  bool IsWindowVisible(WindowHandle window) override;
  bool IsIconic(WindowHandle window) override;
  bool GetWindowRect(WindowHandle window, DesktopRect& rect) override;
  bool GetClientRect(WindowHandle window, DesktopRect& rect) override;
  bool ScreenToClient(WindowHandle window, DesktopPoint& point) override;
  bool ShowWindow(WindowHandle window, int command) override;
  bool SetWindowPos(WindowHandle window, WindowHandle insert_after, int x, int y, int cx, int cy,
                    std::uint32_t flags) override;
  std::intptr_t SendMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                            std::intptr_t lparam) override;
  bool PostMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;
  WindowHandle GetForegroundWindow() override;
  bool SetForegroundWindow(WindowHandle window) override;
  WindowHandle SetFocus(WindowHandle window) override;
  ThreadHandle GetWindowThread(WindowHandle window) override;
  ThreadHandle GetCurrentThreadId() override;
  bool AttachThreadInput(ThreadHandle from, ThreadHandle to, bool attach) override;
  bool GetKeyboardState(KeyboardState& state) override;
  bool SetKeyboardState(const KeyboardState& state) override;
  short GetKeyState(int virtual_key) override;
  void KeybdEvent(std::uint8_t virtual_key, std::uint32_t flags) override;
  void MouseEvent(std::uint32_t flags) override;
  bool SetCursorPos(int x, int y) override;
  std::uint32_t RegisterClipboardFormat(const std::wstring& name) override;
  bool OpenClipboard(WindowHandle owner) override;
  bool EmptyClipboard() override;
  bool SetClipboardData(std::uint32_t format, const ClipboardBytes& bytes) override;
  bool CloseClipboard() override;
  bool GetScreenSaverActive() override;
  bool SetScreenSaverActive(bool active) override;
  void SetThreadExecutionState(std::uint32_t flags) override;

 private:
  struct Entry {
    SimWindow window;
    std::unique_ptr<SimWindowProc> proc;
    std::vector<std::string> received;
  };

  void Note(std::string call);
  Entry* Find(WindowHandle window);
  const Entry* Find(WindowHandle window) const;
  void Dispatch(WindowHandle window, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam);
  void BringToTop(WindowHandle window);
  void SetForeground(WindowHandle window);
  ThreadHandle ThisThread();
  std::uint32_t FormatId(const std::wstring& format_name) const;
  std::string FormatName(std::uint32_t format) const;
  // The top visible window under a screen point.
  WindowHandle WindowAt(DesktopPoint point) const;

  mutable std::recursive_mutex mutex_;
  std::map<WindowHandle, Entry> windows_;
  std::vector<WindowHandle> z_order_;  // front first
  WindowHandle next_handle_ = 101;
  WindowHandle foreground_ = 0;
  WindowHandle focus_ = 0;

  KeyboardState real_keys_{};
  std::map<ThreadHandle, KeyboardState> thread_keys_;
  std::set<std::pair<ThreadHandle, ThreadHandle>> attached_;
  std::map<std::thread::id, ThreadHandle> thread_ids_;
  DesktopPoint cursor_;

  std::map<std::wstring, std::uint32_t> registered_formats_;
  std::map<std::uint32_t, ClipboardBytes> clipboard_;
  WindowHandle clipboard_owner_ = 0;
  bool clipboard_open_ = false;
  bool clipboard_held_ = false;

  bool screen_saver_active_ = true;
  std::uint32_t execution_state_ = 0;

  std::vector<std::unique_ptr<SimWindowProc>> retired_procs_;  // of closed windows
  std::function<void(const SimMessage&)> delivery_hook_;
  std::vector<SimMessage> delivered_;
  bool keep_records_ = true;
  std::vector<SimJournalEntry> journal_;
};

}  // namespace prunko
