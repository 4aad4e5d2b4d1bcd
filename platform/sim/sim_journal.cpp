#include "platform/sim/sim_journal.h"

#include <QString>

#include <cstdio>

namespace prunko::sim {

std::string Hex(std::uint64_t value, int digits) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%0*llX", digits, static_cast<unsigned long long>(value));
  return text;
}

std::string WindowName(WindowHandle window) {
  switch (window) {
    case win::HWND_BOTTOM:
      return "HWND_BOTTOM";
    case win::HWND_TOPMOST:
      return "HWND_TOPMOST";
    case win::HWND_NOTOPMOST:
      return "HWND_NOTOPMOST";
    default:
      return std::to_string(window);
  }
}

std::string MessageName(std::uint32_t message) {
  switch (message) {
    case win::WM_KEYDOWN:
      return "WM_KEYDOWN";
    case win::WM_KEYUP:
      return "WM_KEYUP";
    case win::WM_SYSKEYDOWN:
      return "WM_SYSKEYDOWN";
    case win::WM_SYSKEYUP:
      return "WM_SYSKEYUP";
    case win::WM_SYSCOMMAND:
      return "WM_SYSCOMMAND";
    case win::WM_LBUTTONDOWN:
      return "WM_LBUTTONDOWN";
    case win::WM_LBUTTONUP:
      return "WM_LBUTTONUP";
    case win::WM_PASTE:
      return "WM_PASTE";
    default:
      return Hex(message, 4);
  }
}

std::string KeyName(std::uint8_t virtual_key) {
  switch (virtual_key) {
    case win::VK_RETURN:
      return "VK_RETURN";
    case win::VK_CONTROL:
      return "VK_CONTROL";
    case win::VK_MENU:
      return "VK_MENU";
    default:
      if ((virtual_key >= '0' && virtual_key <= '9') || (virtual_key >= 'A' && virtual_key <= 'Z')) {
        return std::string{'\'', static_cast<char>(virtual_key), '\''};
      }
      return Hex(virtual_key, 2);
  }
}

std::string WParamText(std::uint32_t message, std::uintptr_t wparam) {
  switch (message) {
    case win::WM_KEYDOWN:
    case win::WM_KEYUP:
    case win::WM_SYSKEYDOWN:
    case win::WM_SYSKEYUP:
      if (wparam <= 0xFF) return KeyName(static_cast<std::uint8_t>(wparam));
      break;
    case win::WM_SYSCOMMAND:
      if (wparam == win::SC_RESTORE) return "SC_RESTORE";
      break;
    case win::WM_LBUTTONDOWN:
      if (wparam == win::MK_LBUTTON) return "MK_LBUTTON";
      break;
  }
  return wparam == 0 ? "0" : Hex(wparam);
}

std::string LParamText(std::intptr_t lparam) {
  return lparam == 0 ? "0" : Hex(static_cast<std::uint32_t>(lparam), 8);
}

namespace {

struct FlagName {
  std::uint32_t bit;
  const char* name;
};

template <size_t N>
std::string FlagsText(std::uint32_t flags, const FlagName (&names)[N]) {
  std::string text;
  for (const FlagName& flag : names) {
    if ((flags & flag.bit) == 0) continue;
    if (!text.empty()) text += '|';
    text += flag.name;
    flags &= ~flag.bit;
  }
  if (flags != 0) {
    if (!text.empty()) text += '|';
    text += Hex(flags);
  }
  return text.empty() ? "0" : text;
}

}  // namespace

std::string KeyEventFlags(std::uint32_t flags) {
  static constexpr FlagName kNames[] = {{win::KEYEVENTF_KEYUP, "KEYEVENTF_KEYUP"}};
  return FlagsText(flags, kNames);
}

std::string MouseEventFlags(std::uint32_t flags) {
  static constexpr FlagName kNames[] = {{win::MOUSEEVENTF_LEFTDOWN, "MOUSEEVENTF_LEFTDOWN"},
                                        {win::MOUSEEVENTF_LEFTUP, "MOUSEEVENTF_LEFTUP"}};
  return FlagsText(flags, kNames);
}

std::string WindowPosFlags(std::uint32_t flags) {
  static constexpr FlagName kNames[] = {
      {win::SWP_NOSIZE, "SWP_NOSIZE"}, {win::SWP_NOMOVE, "SWP_NOMOVE"}, {win::SWP_NOZORDER, "SWP_NOZORDER"}};
  return FlagsText(flags, kNames);
}

std::string ExecutionStateFlags(std::uint32_t flags) {
  static constexpr FlagName kNames[] = {{win::ES_CONTINUOUS, "ES_CONTINUOUS"},
                                        {win::ES_SYSTEM_REQUIRED, "ES_SYSTEM_REQUIRED"},
                                        {win::ES_DISPLAY_REQUIRED, "ES_DISPLAY_REQUIRED"}};
  return FlagsText(flags, kNames);
}

std::string KeyboardStateText(const KeyboardState& state) {
  std::string text;
  for (size_t vk = 0; vk < state.size(); ++vk) {
    if (state[vk] == 0) continue;
    if (!text.empty()) text += ' ';
    text += KeyName(static_cast<std::uint8_t>(vk)) + "=" + Hex(state[vk], 2);
  }
  return text;
}

std::string Utf8(const std::wstring& text) { return QString::fromStdWString(text).toStdString(); }

std::string Utf8OrNull(const wchar_t* text) { return text ? Utf8(text) : "NULL"; }

}  // namespace prunko::sim
