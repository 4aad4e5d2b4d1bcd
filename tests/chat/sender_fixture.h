#pragma once

#include <QByteArray>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chat/chat_senders.h"
#include "core/app_config.h"
#include "support/process_state.h"
#include "support/sim_scene.h"
#include "support/test_support.h"

namespace prunko::test {

// WeChat's main window (101), a WeChat chat "家人群" (102) and a QQ chat
// "work group" (103), both at (200, 100, 900, 700), and the user's editor
// (104) in front; the journal starts empty.
class SenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wechat_main_ = scene_.wechat.Start();
    wechat_chat_ = scene_.wechat.OpenChat(L"家人群");
    qq_chat_ = scene_.qq.OpenChat(L"work group");
    editor_ = AddSimProgramWindow(scene_.desktop, L"Notepad", L"notes.txt");
    scene_.desktop.Activate(editor_);
    scene_.desktop.ClearJournal();
  }

  static void Configure(int mode, int qq_keyboard = 0, int copytext_delay = 3) {
    UpdateConfig([&](AppConfig& c) {
      c.mode = mode;
      c.qq_keyboard = qq_keyboard;
      c.copytext_delay = copytext_delay;
    });
  }

  SendResult SendQq(const QString& text = QStringLiteral("文案")) {
    return SendToQq(qq_chat_, QStringLiteral("work group"), QStringLiteral("C:\\pic\\a.jpg"), text);
  }
  SendResult SendWeChat(const QString& text = QStringLiteral("文案")) {
    return SendToWeChat(wechat_chat_, QStringLiteral("家人群"), QStringLiteral("C:\\pic\\a.jpg"), text);
  }

  // No key of the real keyboard is left down and no thread holds Ctrl.
  void ExpectNoKeyHeld() {
    for (std::uint8_t vk : {win::VK_CONTROL, win::VK_MENU, win::VK_V, win::VK_S, win::VK_RETURN}) {
      EXPECT_FALSE(scene_.desktop.RealKeyDown(vk)) << "key " << int(vk);
    }
    KeyboardState state{};
    scene_.desktop.GetKeyboardState(state);
    EXPECT_EQ(state[win::VK_CONTROL] & 0x80, 0);
  }

  ScopedProcessState state_;
  SimScene scene_;
  WindowHandle wechat_main_ = 0;
  WindowHandle wechat_chat_ = 0;
  WindowHandle qq_chat_ = 0;
  WindowHandle editor_ = 0;
};

using Journal = std::vector<std::string>;

// The journal's parts, in order, as one.
inline Journal Join(std::initializer_list<Journal> parts) {
  Journal joined;
  for (const Journal& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

// The journal blocks both senders share, for a chat window `chat`.

// A minimised chat restored at the bottom of the windows, the focus and the
// foreground given back to the user's editor (104), then a second.
inline Journal RestoreBehindTheEditor(const std::string& chat) {
  return {"IsIconic(" + chat + ")",
          "GetForegroundWindow()",
          "SendMessage(" + chat + ", WM_SYSCOMMAND, SC_RESTORE, 0)",
          "SetWindowPos(" + chat + ", HWND_BOTTOM, 0, 0, 0, 0, SWP_NOSIZE|SWP_NOMOVE)",
          "SetFocus(104)",
          "SetForegroundWindow(104)",
          "Sleep(1000)"};
}

// Mode 0: the chat brought to the front, the real mouse clicked at the
// input box `at` ("x, y" on the screen), Ctrl+V, `wait_before_send`, Alt+S.
inline Journal ForegroundPasteSend(const std::string& chat, const std::string& at, int wait_before_send) {
  return {"SendMessage(" + chat + ", WM_SYSCOMMAND, SC_RESTORE, 0)",
          "IsWindowVisible(" + chat + ")",
          "SetForegroundWindow(" + chat + ")",
          "Sleep(100)",
          "GetForegroundWindow()",
          "Sleep(200)",
          "GetWindowRect(" + chat + ")",
          "Sleep(1000)",
          "SetCursorPos(" + at + ")",
          "MouseEvent(MOUSEEVENTF_LEFTDOWN)",
          "MouseEvent(MOUSEEVENTF_LEFTUP)",
          "Sleep(200)",
          "KeybdEvent(VK_CONTROL, 0)",
          "Sleep(50)",
          "KeybdEvent('V', 0)",
          "Sleep(50)",
          "KeybdEvent('V', KEYEVENTF_KEYUP)",
          "Sleep(50)",
          "KeybdEvent(VK_CONTROL, KEYEVENTF_KEYUP)",
          "Sleep(" + std::to_string(wait_before_send) + ")",
          "KeybdEvent(VK_MENU, 0)",
          "KeybdEvent('S', 0)",
          "KeybdEvent('S', KEYEVENTF_KEYUP)",
          "KeybdEvent(VK_MENU, KEYEVENTF_KEYUP)"};
}

// Ctrl held in the keyboard state the test's thread (7001) shares with the
// chat's (`thread`): attached, set twice (GetKeyState reads -127, never -1).
inline Journal HoldSharedCtrl(const std::string& thread) {
  return {"AttachThreadInput(" + thread + ", 7001, 1)",
          "Sleep(50)",
          "GetKeyboardState()",
          "SetKeyboardState(VK_CONTROL=0xFF)",
          "Sleep(50)",
          "GetKeyState(VK_CONTROL)",
          "SetKeyboardState(VK_CONTROL=0xFF)"};
}
// ... and let go, detached.
inline Journal ReleaseSharedCtrl(const std::string& thread) {
  return {"GetKeyboardState()", "SetKeyboardState(VK_CONTROL=0x01)", "AttachThreadInput(" + thread + ", 7001, 0)"};
}

// Journal lines, one a line, for a readable failure.
inline std::string Lines(const std::vector<std::string>& journal) {
  std::string text;
  for (const std::string& line : journal) text += line + "\n";
  return text;
}

// Whether `block` appears in the journal as consecutive lines.
inline bool HasBlock(const std::vector<std::string>& journal, const std::vector<std::string>& block) {
  return std::search(journal.begin(), journal.end(), block.begin(), block.end()) != journal.end();
}

// Whether any call of the journal clicks, types or moves the mouse.
inline bool HasInput(const std::vector<std::string>& journal) {
  return std::any_of(journal.begin(), journal.end(), [](const std::string& line) {
    for (const char* input : {"SendMessage(", "PostMessage(", "KeybdEvent(", "MouseEvent(", "SetCursorPos("}) {
      if (line.starts_with(input)) return true;
    }
    return false;
  });
}

inline QByteArray Bytes(const std::optional<ClipboardBytes>& bytes) {
  return bytes ? QByteArray(reinterpret_cast<const char*>(bytes->data()), qsizetype(bytes->size())) : QByteArray();
}

}  // namespace prunko::test
