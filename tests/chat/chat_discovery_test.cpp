#include "chat/chat_discovery.h"

#include <gtest/gtest.h>

#include "chat/hide_chat_windows.h"
#include "core/app_config.h"
#include "core/log_sink.h"
#include "support/process_state.h"
#include "support/sim_scene.h"

namespace prunko::test {
namespace {

// The send panel's chat list control, as rows of text.
class RecordingView : public ChatListView {
 public:
  void ClearChatItems() override { rows.clear(); }
  void AddChatItem(ChatKind kind, const QString& name, const QString& pid_line) override {
    rows.append(QString::number(static_cast<int>(kind)) + u'|' + name + u'|' + pid_line);
  }
  void RemoveChatItem(int index) override { rows.removeAt(index); }
  QStringList rows;
};

class ChatDiscovery : public ::testing::Test {
 protected:
  QStringList Names() const {
    QStringList names;
    for (const ChatTarget& t : chats_.Snapshot()) names.append(t.name);
    return names;
  }

  ScopedProcessState state_;
  SimScene scene_;
  ChatList chats_;
  RecordingView view_;
};

// Which windows of QQ's class are chats: a maximise box, an edge, a title,
// and not the main panel, a session list, a menu or the tray.
TEST_F(ChatDiscovery, QqWindowsByStyleAndTitle) {
  constexpr std::uint32_t kMax = win::WS_MAXIMIZEBOX;
  constexpr std::uint32_t kEdge = win::WS_EX_WINDOWEDGE;
  struct Case {
    const wchar_t* title;
    std::uint32_t style;
    std::uint32_t ex_style;
    const char16_t* name;  // null: not a chat
  };
  const Case cases[] = {
      {L"Work Group", kMax, kEdge, u"work group"},
      {L"淘客交流群", kMax, win::WS_EX_CLIENTEDGE, u"淘客交流群"},
      {L"ÄBC Fans", kMax, kEdge, u"Äbc fans"},  // only A-Z are lowered
      {L"QQ", kMax, kEdge, nullptr},
      {L"Qq", kMax, kEdge, nullptr},
      {L"QQ2", kMax, kEdge, u"qq2"},
      {L"我的会话", kMax, kEdge, nullptr},
      {L"TXMenuWindow", kMax, kEdge, nullptr},
      {L"QQPCTray", kMax, kEdge, nullptr},
      {L"Popup Window", kMax, kEdge, nullptr},
      {L"", kMax, kEdge, nullptr},
      {L"No Maximise", 0, kEdge, nullptr},
      {L"No Edge", kMax, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString::fromWCharArray(c.title).toStdString());
    const WindowHandle window = scene_.qq.OpenWindow(c.title, c.style, c.ex_style);
    const std::optional<ChatWindow> found = ClassifyChatWindow(scene_.desktop, window);
    ASSERT_EQ(found.has_value(), c.name != nullptr);
    if (!found) continue;
    EXPECT_EQ(found->kind, ChatKind::kQq);
    EXPECT_EQ(found->name, QString::fromUtf16(c.name));
  }
}

TEST_F(ChatDiscovery, EveryChatWindowInTheDesktopsOrder) {
  scene_.wechat.Start();
  scene_.wechat.OpenChat(L"");
  scene_.qq.OpenChat(L"Work Group");
  scene_.wechat.OpenChat(L"家人群");
  scene_.wechat.OpenChat(L"家人群");
  AddSimProgramWindow(scene_.desktop, L"Notepad", L"ChatWnd");
  scene_.qq.OpenWindow(L"QQ", win::WS_MAXIMIZEBOX, win::WS_EX_WINDOWEDGE);

  RefreshChats(chats_, &view_);
  // Front to back: the windows opened last are in front.
  EXPECT_EQ(Names(), (QStringList{QStringLiteral("家人群"), QStringLiteral("家人群"), QStringLiteral("work group"),
                                  QString()}));
  const QList<ChatTarget> targets = chats_.Snapshot();
  EXPECT_EQ(targets[0].hwnd, 105u);
  EXPECT_EQ(targets[2].kind, ChatKind::kQq);
  EXPECT_TRUE(AppLog().Text().contains(QStringLiteral("刷新到微信窗口：家人群")));
  EXPECT_TRUE(AppLog().Text().contains(QStringLiteral("将 work group 添加到发送队列")));

  // A refresh starts over.
  scene_.desktop.CloseWindow(targets[0].hwnd);
  RefreshChats(chats_, &view_);
  EXPECT_EQ(chats_.size(), 3);
  EXPECT_EQ(view_.rows.size(), 3);
}

TEST_F(ChatDiscovery, PidsAndTailsFromTheSettings) {
  UpdateConfig([](AppConfig& c) {
    c.wx_default_pid = "mm_1_2_3";
    c.qq_default_pid = "";
    c.chat_pids = {{"Work Group", "mm_9_9_9", "never"},
                   {"work group", "mm_4_5_6", "【群专享】"},
                   {"work group", "mm_7_7_7", "second"},
                   {"家人群", "", ""}};
  });
  scene_.qq.OpenChat(L"Other QQ");
  scene_.qq.OpenChat(L"Work Group");
  scene_.wechat.OpenChat(L"家人群");
  scene_.wechat.OpenChat(L"同事群");
  RefreshChats(chats_, &view_);
  EXPECT_EQ(view_.rows, (QStringList{QStringLiteral("1|同事群|mm_1_2_3"), QStringLiteral("1|家人群|未设置推广位PID"),
                                     QStringLiteral("2|work group|mm_4_5_6"),
                                     QStringLiteral("2|other qq|未设置推广位PID")}));
  EXPECT_EQ(chats_.Snapshot()[2].tail, QStringLiteral("【群专享】"));
  EXPECT_TRUE(chats_.Snapshot()[0].tail.isEmpty());

  // Shown again as stored: an empty PID is an empty line.
  RebuildChatList(chats_, &view_);
  EXPECT_EQ(view_.rows[1], QStringLiteral("1|家人群|"));

  RemoveChat(chats_, &view_, 0);
  RemoveChat(chats_, &view_, 7);  // no such row
  EXPECT_EQ(Names(), (QStringList{QStringLiteral("家人群"), QStringLiteral("work group"), QStringLiteral("other qq")}));
  EXPECT_EQ(view_.rows.size(), 3);

  AddChat(chats_, &view_, ChatKind::kQq, 0, QStringLiteral("work group"));
  EXPECT_EQ(view_.rows.back(), QStringLiteral("2|work group|mm_4_5_6"));
}

TEST_F(ChatDiscovery, NoWindowsLeaveTheListEmpty) {
  chats_.Append({ChatKind::kWeChat, 1, QStringLiteral("old"), QString(), QString()});
  RefreshChats(chats_, &view_);
  EXPECT_TRUE(chats_.empty());
  EXPECT_TRUE(view_.rows.isEmpty());
}

}  // namespace
}  // namespace prunko::test

namespace prunko::test {
namespace {

// Hiding keeps the QQ chats shown (they must take a paste) but off the
// screen and out of the taskbar; WeChat's are simply hidden.
TEST_F(ChatDiscovery, HidingTheChatWindows) {
  scene_.wechat.Start();
  const WindowHandle wechat = scene_.wechat.OpenChat(L"家人群");
  const WindowHandle qq = scene_.qq.OpenChat(L"work group");
  const WindowHandle closed = scene_.qq.OpenChat(L"closed");
  RefreshChats(chats_, nullptr);
  scene_.desktop.CloseWindow(closed);
  scene_.desktop.MinimiseWindow(qq);

  HideChatWindows(chats_.Snapshot(), true);
  EXPECT_FALSE(scene_.desktop.WindowState(wechat)->visible);
  const SimWindow hidden = *scene_.desktop.WindowState(qq);
  EXPECT_TRUE(hidden.visible);
  EXPECT_FALSE(hidden.iconic);
  // Its client width is 700; it is the first window found: y = 100 - 99.
  EXPECT_EQ(hidden.rect, (DesktopRect{-701, 1, -1, 601}));
  EXPECT_EQ(hidden.ex_style, win::WS_EX_WINDOWEDGE | win::WS_EX_TOOLWINDOW);

  HideChatWindows(chats_.Snapshot(), false);
  EXPECT_TRUE(scene_.desktop.WindowState(wechat)->visible);
  const SimWindow shown = *scene_.desktop.WindowState(qq);
  EXPECT_EQ(shown.rect, (DesktopRect{100, 100, 800, 700}));
  EXPECT_EQ(shown.ex_style, win::WS_EX_WINDOWEDGE | win::WS_EX_APPWINDOW);
  const std::vector<qint64> sleeps = scene_.clock.Sleeps();
  EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 10), 2);
}

}  // namespace
}  // namespace prunko::test
