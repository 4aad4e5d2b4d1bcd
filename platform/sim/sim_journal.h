#pragma once

#include <cstdint>
#include <string>

#include "platform/desktop.h"

namespace prunko::sim {

// The names a journal line gives the platform's values, so that a line reads
// like the call it stands for: "SendMessage(101, WM_LBUTTONDOWN, MK_LBUTTON,
// 0x00C80064)". Values without a name are written in hexadecimal.
std::string WindowName(WindowHandle window);
std::string MessageName(std::uint32_t message);
std::string KeyName(std::uint8_t virtual_key);
// wParam and lParam as the message gives them meaning.
std::string WParamText(std::uint32_t message, std::uintptr_t wparam);
std::string LParamText(std::intptr_t lparam);
std::string KeyEventFlags(std::uint32_t flags);
std::string MouseEventFlags(std::uint32_t flags);
std::string WindowPosFlags(std::uint32_t flags);
std::string ExecutionStateFlags(std::uint32_t flags);
// The entries that are not zero: "VK_CONTROL=0xFF".
std::string KeyboardStateText(const KeyboardState& state);
std::string Utf8(const std::wstring& text);
// A null pointer is "NULL".
std::string Utf8OrNull(const wchar_t* text);
std::string Hex(std::uint64_t value, int digits = 0);

}  // namespace prunko::sim
