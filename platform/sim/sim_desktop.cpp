#include "platform/sim/sim_desktop.h"

#include <QString>

#include <algorithm>

#include "core/clock.h"
#include "platform/sim/sim_journal.h"

namespace prunko {

using sim::Hex;
using sim::Utf8;
using sim::WindowName;

namespace {

constexpr std::uint32_t kFirstRegisteredFormat = 0xC000;
constexpr ThreadHandle kFirstCallingThread = 7001;

std::string Call(const char* name, std::initializer_list<std::string> args) {
  std::string call = name;
  call += '(';
  bool first = true;
  for (const std::string& arg : args) {
    if (!first) call += ", ";
    call += arg;
    first = false;
  }
  call += ')';
  return call;
}

std::string Flag(bool value) { return value ? "1" : "0"; }

bool Contains(const DesktopRect& rect, DesktopPoint point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

bool SameTitle(const std::wstring& a, const wchar_t* b) {
  return QString::fromStdWString(a).compare(QString::fromWCharArray(b), Qt::CaseInsensitive) == 0;
}

std::wstring Cut(const std::wstring& text, int max_chars) {
  // The platform fills a buffer of max_chars and keeps room for the NUL.
  const size_t keep = max_chars > 0 ? static_cast<size_t>(max_chars - 1) : 0;
  return text.substr(0, keep);
}

}  // namespace

// --- The scene.

WindowHandle SimDesktop::AddWindow(const SimWindow& window, std::unique_ptr<SimWindowProc> proc) {
  std::lock_guard lock(mutex_);
  return AddWindowLocked(window, std::move(proc));
}

WindowHandle SimDesktop::AddWindowLocked(const SimWindow& window, std::unique_ptr<SimWindowProc> proc) {
  const WindowHandle handle = next_handle_++;
  windows_.emplace(handle, Entry{window, std::move(proc), {}});
  z_order_.insert(z_order_.begin(), handle);
  return handle;
}

void SimDesktop::CloseWindow(WindowHandle window) {
  std::lock_guard lock(mutex_);
  CloseWindowLocked(window);
}

void SimDesktop::CloseWindowLocked(WindowHandle window) {
  Entry* e = Find(window);
  if (!e) return;
  // A proc may close its own window while it handles a message.
  if (e->proc) retired_procs_.push_back(std::move(e->proc));
  windows_.erase(window);
  std::erase(z_order_, window);
  if (focus_ == window) focus_ = 0;
  if (foreground_ == window) {
    foreground_ = 0;
    for (WindowHandle next : z_order_) {
      const SimWindow& w = windows_.at(next).window;
      if (w.visible && !w.iconic) {
        SetForeground(next);
        break;
      }
    }
  }
}

void SimDesktop::SetWindowTitle(WindowHandle window, const std::wstring& title) {
  std::lock_guard lock(mutex_);
  if (Entry* e = Find(window)) e->window.title = title;
}

void SimDesktop::MinimiseWindow(WindowHandle window) {
  std::lock_guard lock(mutex_);
  Entry* e = Find(window);
  if (!e) return;
  e->window.iconic = true;
  if (foreground_ == window) {
    foreground_ = 0;
    focus_ = 0;
    for (WindowHandle next : z_order_) {
      const SimWindow& w = windows_.at(next).window;
      if (next != window && w.visible && !w.iconic) {
        SetForeground(next);
        break;
      }
    }
  }
}

void SimDesktop::SetRefusesForeground(WindowHandle window, bool refuses) {
  std::lock_guard lock(mutex_);
  if (Entry* e = Find(window)) e->window.refuses_foreground = refuses;
}

void SimDesktop::Activate(WindowHandle window) {
  std::lock_guard lock(mutex_);
  if (Find(window)) SetForeground(window);
}

void SimDesktop::HoldClipboard(bool held) {
  std::lock_guard lock(mutex_);
  clipboard_held_ = held;
}

// --- What happened.

std::optional<SimWindow> SimDesktop::WindowState(WindowHandle window) const {
  std::lock_guard lock(mutex_);
  const Entry* e = Find(window);
  if (!e) return std::nullopt;
  return e->window;
}

std::vector<WindowHandle> SimDesktop::ZOrder() const {
  std::lock_guard lock(mutex_);
  return z_order_;
}

WindowHandle SimDesktop::Foreground() const {
  std::lock_guard lock(mutex_);
  return foreground_;
}

WindowHandle SimDesktop::Focus() const {
  std::lock_guard lock(mutex_);
  return focus_;
}

bool SimDesktop::RealKeyDown(std::uint8_t virtual_key) const {
  std::lock_guard lock(mutex_);
  return (real_keys_[virtual_key] & 0x80) != 0;
}

std::optional<ClipboardBytes> SimDesktop::ClipboardData(const std::wstring& format_name) const {
  std::lock_guard lock(mutex_);
  const auto it = clipboard_.find(FormatId(format_name));
  if (it == clipboard_.end()) return std::nullopt;
  return it->second;
}

bool SimDesktop::ClipboardOpen() const {
  std::lock_guard lock(mutex_);
  return clipboard_open_;
}

bool SimDesktop::ScreenSaverActive() const {
  std::lock_guard lock(mutex_);
  return screen_saver_active_;
}

std::uint32_t SimDesktop::ExecutionState() const {
  std::lock_guard lock(mutex_);
  return execution_state_;
}

std::vector<std::string> SimDesktop::MessagesReceivedBy(WindowHandle window) const {
  std::lock_guard lock(mutex_);
  const Entry* e = Find(window);
  return e ? e->received : std::vector<std::string>{};
}

std::vector<SimMessage> SimDesktop::Delivered(size_t from) const {
  std::lock_guard lock(mutex_);
  if (from >= delivered_.size()) return {};
  return {delivered_.begin() + static_cast<std::ptrdiff_t>(from), delivered_.end()};
}

std::vector<std::string> SimDesktop::Journal() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> calls;
  calls.reserve(journal_.size());
  for (const SimJournalEntry& entry : journal_) calls.push_back(entry.call);
  return calls;
}

std::vector<SimJournalEntry> SimDesktop::JournalEntries() const {
  std::lock_guard lock(mutex_);
  return journal_;
}

void SimDesktop::ClearJournal() {
  std::lock_guard lock(mutex_);
  journal_.clear();
}

void SimDesktop::KeepRecords(bool keep) {
  std::lock_guard lock(mutex_);
  keep_records_ = keep;
}

void SimDesktop::NoteSleep(qint64 ms) { Note("Sleep(" + std::to_string(ms) + ")"); }

std::string SimDesktop::Trace() const {
  std::lock_guard lock(mutex_);
  std::string trace;
  for (const SimJournalEntry& entry : journal_) {
    trace += std::to_string(entry.tick);
    trace += '\t';
    trace += entry.call;
    trace += '\n';
  }
  return trace;
}

// --- For the procs.

bool SimDesktop::CtrlDownFor(WindowHandle window) const {
  std::lock_guard lock(mutex_);
  if (real_keys_[win::VK_CONTROL] & 0x80) return true;
  const Entry* e = Find(window);
  if (!e) return false;
  const auto keys = thread_keys_.find(e->window.thread);
  return keys != thread_keys_.end() && (keys->second[win::VK_CONTROL] & 0x80) != 0;
}

std::optional<ClipboardBytes> SimDesktop::ReadClipboard(const std::wstring& format_name) const {
  std::lock_guard lock(mutex_);
  if (clipboard_held_ || clipboard_open_) return std::nullopt;
  const auto it = clipboard_.find(FormatId(format_name));
  if (it == clipboard_.end()) return std::nullopt;
  return it->second;
}

void SimDesktop::Deliver(const SimMessage& message) {
  std::lock_guard lock(mutex_);
  if (keep_records_) delivered_.push_back(message);
  if (delivery_hook_) delivery_hook_(message);
}

void SimDesktop::SetDeliveryHook(std::function<void(const SimMessage&)> hook) {
  std::lock_guard lock(mutex_);
  delivery_hook_ = std::move(hook);
}

// --- Desktop.

std::vector<WindowHandle> SimDesktop::EnumWindows() {
  std::lock_guard lock(mutex_);
  Note("EnumWindows()");
  return z_order_;
}

std::wstring SimDesktop::GetClassName(WindowHandle window, int max_chars) {
  std::lock_guard lock(mutex_);
  Note(Call("GetClassName", {WindowName(window)}));
  const Entry* e = Find(window);
  return e ? Cut(e->window.class_name, max_chars) : std::wstring();
}

std::wstring SimDesktop::GetWindowText(WindowHandle window, int max_chars) {
  std::lock_guard lock(mutex_);
  Note(Call("GetWindowText", {WindowName(window)}));
  const Entry* e = Find(window);
  return e ? Cut(e->window.title, max_chars) : std::wstring();
}

std::uint32_t SimDesktop::GetWindowStyle(WindowHandle window) {
  std::lock_guard lock(mutex_);
  Note(Call("GetWindowStyle", {WindowName(window)}));
  const Entry* e = Find(window);
  return e ? e->window.style : 0;
}

std::uint32_t SimDesktop::GetWindowExStyle(WindowHandle window) {
  std::lock_guard lock(mutex_);
  Note(Call("GetWindowExStyle", {WindowName(window)}));
  const Entry* e = Find(window);
  return e ? e->window.ex_style : 0;
}

bool SimDesktop::SetWindowExStyle(WindowHandle window, std::uint32_t ex_style) {
  std::lock_guard lock(mutex_);
  Note(Call("SetWindowExStyle", {WindowName(window), Hex(ex_style, 8)}));
  Entry* e = Find(window);
  if (!e) return false;
  e->window.ex_style = ex_style;
  return true;
}

WindowHandle SimDesktop::FindWindow(const wchar_t* class_name, const wchar_t* title) {
  std::lock_guard lock(mutex_);
  Note(Call("FindWindow", {sim::Utf8OrNull(class_name), sim::Utf8OrNull(title)}));
  for (WindowHandle handle : z_order_) {
    const SimWindow& w = windows_.at(handle).window;
    if (class_name && !SameTitle(w.class_name, class_name)) continue;
    if (title && !SameTitle(w.title, title)) continue;
    return handle;
  }
  return 0;
}

bool SimDesktop::IsWindow(WindowHandle window) {
  std::lock_guard lock(mutex_);
  Note(Call("IsWindow", {WindowName(window)}));
  return Find(window) != nullptr;
}

bool SimDesktop::IsWindowVisible(WindowHandle window) {
  std::lock_guard lock(mutex_);
  Note(Call("IsWindowVisible", {WindowName(window)}));
  const Entry* e = Find(window);
  return e && e->window.visible;
}

bool SimDesktop::IsIconic(WindowHandle window) {
  std::lock_guard lock(mutex_);
  Note(Call("IsIconic", {WindowName(window)}));
  const Entry* e = Find(window);
  return e && e->window.iconic;
}

bool SimDesktop::GetWindowRect(WindowHandle window, DesktopRect& rect) {
  std::lock_guard lock(mutex_);
  Note(Call("GetWindowRect", {WindowName(window)}));
  const Entry* e = Find(window);
  if (!e) return false;
  rect = e->window.rect;
  return true;
}

bool SimDesktop::GetClientRect(WindowHandle window, DesktopRect& rect) {
  std::lock_guard lock(mutex_);
  Note(Call("GetClientRect", {WindowName(window)}));
  const Entry* e = Find(window);
  if (!e) return false;
  // Simulated windows have no frame: the client area is the whole window.
  rect = {0, 0, e->window.rect.right - e->window.rect.left, e->window.rect.bottom - e->window.rect.top};
  return true;
}

bool SimDesktop::ScreenToClient(WindowHandle window, DesktopPoint& point) {
  std::lock_guard lock(mutex_);
  Note(Call("ScreenToClient", {WindowName(window), std::to_string(point.x), std::to_string(point.y)}));
  const Entry* e = Find(window);
  if (!e) return false;
  point.x -= e->window.rect.left;
  point.y -= e->window.rect.top;
  return true;
}

bool SimDesktop::ShowWindow(WindowHandle window, int command) {
  std::lock_guard lock(mutex_);
  const char* names[] = {"SW_HIDE", "SW_SHOWNORMAL"};
  Note(Call("ShowWindow", {WindowName(window), command == 0 || command == 1 ? names[command] : Hex(command)}));
  Entry* e = Find(window);
  if (!e) return false;
  const bool was_visible = e->window.visible;
  if (command == win::SW_SHOWNORMAL) {
    e->window.visible = true;
    e->window.iconic = false;
  } else if (command == win::SW_HIDE) {
    e->window.visible = false;
    if (foreground_ == window) foreground_ = 0;
  }
  return was_visible;
}

bool SimDesktop::SetWindowPos(WindowHandle window, WindowHandle insert_after, int x, int y, int cx, int cy,
                              std::uint32_t flags) {
  std::lock_guard lock(mutex_);
  Note(Call("SetWindowPos", {WindowName(window), WindowName(insert_after), std::to_string(x), std::to_string(y),
                             std::to_string(cx), std::to_string(cy), sim::WindowPosFlags(flags)}));
  Entry* e = Find(window);
  if (!e) return false;
  if (insert_after == win::HWND_BOTTOM) {
    std::erase(z_order_, window);
    z_order_.push_back(window);
  } else if (insert_after == win::HWND_TOPMOST) {
    BringToTop(window);
  }
  DesktopRect& rect = e->window.rect;
  if (!(flags & win::SWP_NOMOVE)) {
    rect = {x, y, x + rect.right - rect.left, y + rect.bottom - rect.top};
  }
  if (!(flags & win::SWP_NOSIZE)) {
    rect.right = rect.left + cx;
    rect.bottom = rect.top + cy;
  }
  return true;
}

std::intptr_t SimDesktop::SendMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                      std::intptr_t lparam) {
  std::lock_guard lock(mutex_);
  Note(Call("SendMessage",
            {WindowName(window), sim::MessageName(message), sim::WParamText(message, wparam), sim::LParamText(lparam)}));
  Dispatch(window, message, wparam, lparam);
  return 0;
}

bool SimDesktop::PostMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
  std::lock_guard lock(mutex_);
  Note(Call("PostMessage",
            {WindowName(window), sim::MessageName(message), sim::WParamText(message, wparam), sim::LParamText(lparam)}));
  if (!Find(window)) return false;
  // The window's thread would handle it a moment later; here at once.
  Dispatch(window, message, wparam, lparam);
  return true;
}

WindowHandle SimDesktop::GetForegroundWindow() {
  std::lock_guard lock(mutex_);
  Note("GetForegroundWindow()");
  return foreground_;
}

bool SimDesktop::SetForegroundWindow(WindowHandle window) {
  std::lock_guard lock(mutex_);
  Note(Call("SetForegroundWindow", {WindowName(window)}));
  Entry* e = Find(window);
  if (!e || e->window.refuses_foreground) return false;
  SetForeground(window);
  return true;
}

WindowHandle SimDesktop::SetFocus(WindowHandle window) {
  std::lock_guard lock(mutex_);
  Note(Call("SetFocus", {WindowName(window)}));
  const WindowHandle previous = focus_;
  if (Find(window)) focus_ = window;
  return previous;
}

ThreadHandle SimDesktop::GetWindowThread(WindowHandle window) {
  std::lock_guard lock(mutex_);
  Note(Call("GetWindowThread", {WindowName(window)}));
  const Entry* e = Find(window);
  return e ? e->window.thread : 0;
}

ThreadHandle SimDesktop::GetCurrentThreadId() {
  std::lock_guard lock(mutex_);
  Note("GetCurrentThreadId()");
  return ThisThread();
}

bool SimDesktop::AttachThreadInput(ThreadHandle from, ThreadHandle to, bool attach) {
  std::lock_guard lock(mutex_);
  Note(Call("AttachThreadInput", {std::to_string(from), std::to_string(to), Flag(attach)}));
  if (from == to || from == 0 || to == 0) return false;
  if (attach) {
    attached_.insert({from, to});
  } else {
    attached_.erase({from, to});
  }
  return true;
}

bool SimDesktop::GetKeyboardState(KeyboardState& state) {
  std::lock_guard lock(mutex_);
  Note("GetKeyboardState()");
  state = thread_keys_[ThisThread()];
  return true;
}

bool SimDesktop::SetKeyboardState(const KeyboardState& state) {
  std::lock_guard lock(mutex_);
  Note(Call("SetKeyboardState", {sim::KeyboardStateText(state)}));
  const ThreadHandle self = ThisThread();
  thread_keys_[self] = state;
  // Threads whose input is attached share one keyboard state.
  for (const auto& [from, to] : attached_) {
    if (from == self) thread_keys_[to] = state;
    if (to == self) thread_keys_[from] = state;
  }
  return true;
}

short SimDesktop::GetKeyState(int virtual_key) {
  std::lock_guard lock(mutex_);
  Note(Call("GetKeyState", {sim::KeyName(static_cast<std::uint8_t>(virtual_key))}));
  const std::uint8_t byte = thread_keys_[ThisThread()][static_cast<std::uint8_t>(virtual_key)];
  // The high bit says down, the low bit toggled: 0xFF reads as -127.
  std::uint16_t value = (byte & 0x80) ? 0xFF80 : 0;
  value |= byte & 1;
  return static_cast<short>(value);
}

void SimDesktop::KeybdEvent(std::uint8_t virtual_key, std::uint32_t flags) {
  std::lock_guard lock(mutex_);
  Note(Call("KeybdEvent", {sim::KeyName(virtual_key), sim::KeyEventFlags(flags)}));
  const bool up = (flags & win::KEYEVENTF_KEYUP) != 0;
  real_keys_[virtual_key] = up ? 0 : 0x80;
  if (foreground_ == 0) return;
  const bool alt = (real_keys_[win::VK_MENU] & 0x80) != 0;
  std::uint32_t message = up ? win::WM_KEYUP : win::WM_KEYDOWN;
  std::intptr_t lparam = 0;
  if (virtual_key == win::VK_MENU || (alt && virtual_key != win::VK_CONTROL)) {
    message = up ? win::WM_SYSKEYUP : win::WM_SYSKEYDOWN;
    if (alt) lparam = win::kAltContextBit;
  }
  Dispatch(foreground_, message, virtual_key, lparam);
}

void SimDesktop::MouseEvent(std::uint32_t flags) {
  std::lock_guard lock(mutex_);
  Note(Call("MouseEvent", {sim::MouseEventFlags(flags)}));
  const WindowHandle target = WindowAt(cursor_);
  if (target == 0) return;
  const DesktopRect rect = windows_.at(target).window.rect;
  const std::intptr_t lparam = ((cursor_.y - rect.top) << 16) | ((cursor_.x - rect.left) & 0xFFFF);
  if (flags & win::MOUSEEVENTF_LEFTDOWN) {
    // A click activates the window under it.
    if (!windows_.at(target).window.refuses_foreground) SetForeground(target);
    Dispatch(target, win::WM_LBUTTONDOWN, win::MK_LBUTTON, lparam);
  }
  if (flags & win::MOUSEEVENTF_LEFTUP) Dispatch(target, win::WM_LBUTTONUP, 0, lparam);
}

bool SimDesktop::SetCursorPos(int x, int y) {
  std::lock_guard lock(mutex_);
  Note(Call("SetCursorPos", {std::to_string(x), std::to_string(y)}));
  cursor_ = {x, y};
  return true;
}

std::uint32_t SimDesktop::RegisterClipboardFormat(const std::wstring& name) {
  std::lock_guard lock(mutex_);
  Note(Call("RegisterClipboardFormat", {Utf8(name)}));
  if (name.empty()) return 0;
  const auto it = registered_formats_.find(name);
  if (it != registered_formats_.end()) return it->second;
  const std::uint32_t id = kFirstRegisteredFormat + static_cast<std::uint32_t>(registered_formats_.size());
  registered_formats_.emplace(name, id);
  return id;
}

bool SimDesktop::OpenClipboard(WindowHandle owner) {
  std::lock_guard lock(mutex_);
  Note(Call("OpenClipboard", {WindowName(owner)}));
  if (clipboard_held_ || clipboard_open_) return false;
  clipboard_open_ = true;
  clipboard_owner_ = owner;
  return true;
}

bool SimDesktop::EmptyClipboard() {
  std::lock_guard lock(mutex_);
  Note("EmptyClipboard()");
  if (!clipboard_open_) return false;
  clipboard_.clear();
  return true;
}

bool SimDesktop::SetClipboardData(std::uint32_t format, const ClipboardBytes& bytes) {
  std::lock_guard lock(mutex_);
  Note(Call("SetClipboardData", {FormatName(format), std::to_string(bytes.size()) + " bytes"}));
  if (!clipboard_open_) return false;
  clipboard_[format] = bytes;
  return true;
}

bool SimDesktop::CloseClipboard() {
  std::lock_guard lock(mutex_);
  Note("CloseClipboard()");
  if (!clipboard_open_) return false;
  clipboard_open_ = false;
  return true;
}

bool SimDesktop::GetScreenSaverActive() {
  std::lock_guard lock(mutex_);
  Note("GetScreenSaverActive()");
  return screen_saver_active_;
}

bool SimDesktop::SetScreenSaverActive(bool active) {
  std::lock_guard lock(mutex_);
  Note(Call("SetScreenSaverActive", {Flag(active)}));
  screen_saver_active_ = active;
  return true;
}

void SimDesktop::SetThreadExecutionState(std::uint32_t flags) {
  std::lock_guard lock(mutex_);
  Note(Call("SetThreadExecutionState", {sim::ExecutionStateFlags(flags)}));
  execution_state_ = flags;
}

// --- Private.

void SimDesktop::Note(std::string call) {
  const qint64 tick = CurrentClock().TickCount();
  std::lock_guard lock(mutex_);
  if (keep_records_) journal_.push_back({tick, std::move(call)});
}

SimDesktop::Entry* SimDesktop::Find(WindowHandle window) {
  const auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : &it->second;
}

const SimDesktop::Entry* SimDesktop::Find(WindowHandle window) const {
  const auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : &it->second;
}

void SimDesktop::Dispatch(WindowHandle window, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
  Entry* e = Find(window);
  if (!e) return;
  if (keep_records_) {
    e->received.push_back(sim::MessageName(message) + "(" + sim::WParamText(message, wparam) + ", " +
                          sim::LParamText(lparam) + ")");
  }
  if (message == win::WM_SYSCOMMAND && wparam == win::SC_RESTORE) {
    e->window.iconic = false;
    e->window.visible = true;
  }
  if (e->proc) e->proc->OnMessage(*this, window, message, wparam, lparam);
}

void SimDesktop::BringToTop(WindowHandle window) {
  std::erase(z_order_, window);
  z_order_.insert(z_order_.begin(), window);
}

void SimDesktop::SetForeground(WindowHandle window) {
  BringToTop(window);
  foreground_ = window;
  focus_ = window;
}

ThreadHandle SimDesktop::ThisThread() {
  const auto [it, added] = thread_ids_.try_emplace(
      std::this_thread::get_id(), kFirstCallingThread + static_cast<ThreadHandle>(thread_ids_.size()));
  return it->second;
}

std::uint32_t SimDesktop::FormatId(const std::wstring& format_name) const {
  if (format_name == L"CF_TEXT") return win::CF_TEXT;
  if (format_name == L"CF_UNICODETEXT") return win::CF_UNICODETEXT;
  const auto it = registered_formats_.find(format_name);
  return it == registered_formats_.end() ? 0 : it->second;
}

std::string SimDesktop::FormatName(std::uint32_t format) const {
  if (format == win::CF_TEXT) return "CF_TEXT";
  if (format == win::CF_UNICODETEXT) return "CF_UNICODETEXT";
  for (const auto& [name, id] : registered_formats_) {
    if (id == format) return Utf8(name);
  }
  return Hex(format);
}

WindowHandle SimDesktop::WindowAt(DesktopPoint point) const {
  for (WindowHandle handle : z_order_) {
    const SimWindow& w = windows_.at(handle).window;
    if (w.visible && !w.iconic && Contains(w.rect, point)) return handle;
  }
  return 0;
}

}  // namespace prunko
