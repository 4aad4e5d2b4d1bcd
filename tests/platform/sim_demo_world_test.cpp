#include "platform/sim/sim_demo_world.h"

#include <gtest/gtest.h>

namespace prunko {
namespace {

// The seed file as a person edits it: prefixes in either case, spaces,
// comments, CRLF line ends, lines of no known form.
TEST(SimDemoWorld, ParsesTheSeedFile) {
  const QString text = QStringLiteral(
      "# 演示群\r\n"
      "微信:家人群\r\n"
      "  qq: Work Group  \n"
      "\n"
      "微信:\n"            // no name
      "钉钉:同事群\n"      // another client
      "QQ:淘客交流群");    // no line end
  const std::vector<SimDemoChat> expected = {
      {ChatKind::kWeChat, L"家人群"}, {ChatKind::kQq, L"Work Group"}, {ChatKind::kQq, L"淘客交流群"}};
  EXPECT_EQ(ParseSimDemoChats(text), expected);
  EXPECT_EQ(ParseSimDemoChats(DefaultSimDemoChatsText()).size(), 4u);
  EXPECT_TRUE(ParseSimDemoChats(QString()).empty());
}

// WeChat is logged in, each chat is a window of its client's class with its
// name as the title, and the windows do not sit on top of each other.
TEST(SimDemoWorld, OpensTheChatsOnTheDesktop) {
  SimDesktop desktop;
  SimDemoWorld world(desktop);
  world.Open({{ChatKind::kWeChat, L"家人群"}, {ChatKind::kQq, L"Work Group"}});
  ASSERT_EQ(world.chats().size(), 2u);
  EXPECT_NE(desktop.FindWindow(kWeChatMainClass, nullptr), 0u);
  std::vector<DesktopRect> rects;
  for (const auto& [window, chat] : world.chats()) {
    EXPECT_EQ(desktop.GetWindowText(window, 256), chat.name);
    EXPECT_EQ(desktop.GetClassName(window, 256), ChatWindowClass(chat.kind));
    rects.push_back(desktop.WindowState(window)->rect);
  }
  EXPECT_NE(rects[0], rects[1]);
}

}  // namespace
}  // namespace prunko
