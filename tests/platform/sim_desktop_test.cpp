#include "platform/sim/sim_desktop.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_chat_clients.h"
#include "support/process_state.h"
#include "support/sim_scene.h"

namespace prunko::test {
namespace {

class SimChat : public ::testing::Test {
 protected:
  void SetUp() override { chat_ = scene_.qq.OpenChat(L"work group"); }

  void PutText(const std::u16string& text) {
    ClipboardBytes bytes;
    for (char16_t unit : text) {
      bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
      bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    bytes.insert(bytes.end(), {0, 0});
    ASSERT_TRUE(desktop().OpenClipboard(0));
    desktop().EmptyClipboard();
    desktop().SetClipboardData(win::CF_UNICODETEXT, bytes);
    desktop().CloseClipboard();
  }
  // A click at a point of the window's client area.
  void Click(int x, int y) {
    const std::intptr_t at = (y << 16) | x;
    desktop().SendMessage(chat_, win::WM_LBUTTONDOWN, win::MK_LBUTTON, at);
    desktop().SendMessage(chat_, win::WM_LBUTTONUP, 0, at);
  }
  void AltS(std::intptr_t lparam = win::kAltContextBit) {
    desktop().PostMessage(chat_, win::WM_SYSKEYDOWN, win::VK_S, lparam);
  }
  SimDesktop& desktop() { return scene_.desktop; }

  ScopedProcessState state_;
  SimScene scene_;
  WindowHandle chat_ = 0;
};

// A chat acts as the client does: the paste lands only in a clicked input
// box, and only the send key sends it.
TEST_F(SimChat, APasteNeedsTheInputBoxAndTheSendKey) {
  PutText(u"你好");
  desktop().SendMessage(chat_, win::WM_PASTE, 0, 0);  // no click yet
  AltS();
  EXPECT_TRUE(scene_.qq.Delivered().empty());

  Click(150, 100);  // above the input box (rows 470 to 560 of 600)
  desktop().SendMessage(chat_, win::WM_PASTE, 0, 0);
  AltS();
  EXPECT_TRUE(scene_.qq.Delivered().empty());

  Click(150, 520);
  desktop().SendMessage(chat_, win::WM_PASTE, 0, 0);
  EXPECT_TRUE(scene_.qq.Delivered().empty());  // pasted, not sent
  AltS(0);                                      // S without Alt
  EXPECT_TRUE(scene_.qq.Delivered().empty());
  AltS();
  AltS();  // an empty box sends nothing
  EXPECT_EQ(scene_.qq.Delivered(), (std::vector<SimMessage>{{chat_, QStringLiteral("work group"), {}, QStringLiteral("你好")}}));
}

TEST_F(SimChat, AMalformedRichPastePastesNothing) {
  const QByteArray broken = "<QQRichEditFormat><EditElement type=\"0\"><![CDATA[a]]>]]></EditElement></QQRichEditFormat>";
  ASSERT_TRUE(desktop().OpenClipboard(0));
  desktop().SetClipboardData(desktop().RegisterClipboardFormat(L"QQ_RichEdit_Format"),
                             ClipboardBytes(broken.begin(), broken.end()));
  desktop().CloseClipboard();
  Click(150, 520);
  desktop().SendMessage(chat_, win::WM_PASTE, 0, 0);
  AltS();
  EXPECT_TRUE(scene_.qq.Delivered().empty());
}

TEST_F(SimChat, TheTraceHasOneCallALineWithItsTick) {
  desktop().ClearJournal();
  desktop().IsWindow(chat_);
  scene_.clock.Sleep(250);
  desktop().SetCursorPos(-5, 7);
  EXPECT_EQ(desktop().Trace(), "0\tIsWindow(101)\n250\tSleep(250)\n250\tSetCursorPos(-5, 7)\n");
}

TEST_F(SimChat, KeyStateReadsDownAndToggled) {
  KeyboardState state{};
  state[win::VK_CONTROL] = 0xFF;
  desktop().SetKeyboardState(state);
  EXPECT_EQ(desktop().GetKeyState(win::VK_CONTROL), -127);
  state[win::VK_CONTROL] = 0x80;
  desktop().SetKeyboardState(state);
  EXPECT_EQ(desktop().GetKeyState(win::VK_CONTROL), -128);
  state[win::VK_CONTROL] = 0x01;
  desktop().SetKeyboardState(state);
  EXPECT_EQ(desktop().GetKeyState(win::VK_CONTROL), 1);
}

}  // namespace
}  // namespace prunko::test
