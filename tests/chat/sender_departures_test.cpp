#include "chat/clipboard.h"
#include "chat/window_steps.h"
#include "core/log_sink.h"
#include "sender_fixture.h"

namespace prunko::test {
namespace {

using SenderDeparture = SenderTest;

// Pasting anyway would send what the user copied last to the group.
TEST_F(SenderDeparture, NothingIsPastedWhenAnotherProgramHoldsTheClipboard) {
  for (const bool qq : {true, false}) {
    for (const int mode : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << (qq ? "QQ" : "WeChat") << " mode " << mode);
      Configure(mode);
      scene_.desktop.HoldClipboard(true);
      scene_.desktop.ClearJournal();
      AppLog().SetText(QString());
      EXPECT_EQ(qq ? SendQq() : SendWeChat(), kSendFailed);
      EXPECT_FALSE(HasInput(scene_.desktop.Journal())) << Lines(scene_.desktop.Journal());
      EXPECT_TRUE(AppLog().Text().contains(qq ? QStringLiteral("本次不发送到“work group”")
                                              : QStringLiteral("本次不发送到“家人群”")));
      scene_.desktop.HoldClipboard(false);
    }
  }
  EXPECT_TRUE(scene_.desktop.Delivered().empty());
  EXPECT_TRUE(scene_.desktop.MessagesReceivedBy(editor_).empty());
}

// Clicks and keys would go to whatever window the user works in.
TEST_F(SenderDeparture, NoInputWhenTheChatNeverComesToTheFront) {
  Configure(0);
  for (const bool qq : {true, false}) {
    SCOPED_TRACE(qq ? "QQ" : "WeChat");
    scene_.desktop.SetRefusesForeground(qq ? qq_chat_ : wechat_chat_, true);
    scene_.desktop.ClearJournal();
    EXPECT_EQ(qq ? SendQq() : SendWeChat(), kSendFailed);
    const std::vector<std::string> journal = scene_.desktop.Journal();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), qq ? "SetForegroundWindow(103)" : "SetForegroundWindow(102)"),
              100);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Sleep(100)"), 100);
    // The last try, then only the log line's pause.
    EXPECT_EQ(std::vector<std::string>(journal.end() - 2, journal.end()),
              (std::vector<std::string>{"GetForegroundWindow()", "Sleep(50)"}));
    EXPECT_TRUE(AppLog().Text().contains(QStringLiteral("无法切换到前台")));
  }
  EXPECT_TRUE(scene_.desktop.MessagesReceivedBy(editor_).empty());
  EXPECT_TRUE(scene_.desktop.Delivered().empty());
  ExpectNoKeyHeld();
}

// A text may hold "]]>" and a path "&": the message stays well-formed and
// the chat gets both exactly.
TEST_F(SenderDeparture, TheQqMessageStaysWellFormed) {
  Configure(2);
  const QString picture = QStringLiteral("C:\\Tom & Jerry's \"pics\"\\<a>.jpg");
  const QString text = QStringLiteral("a]]>b]]]]>c<![CDATA[d");
  EXPECT_EQ(QqRichPayload(picture, text),
            QStringLiteral("<QQRichEditFormat><Info version=\"1001\"></Info><EditElement type=\"1\" "
                           "filepath=\"C:\\Tom &amp; Jerry&apos;s &quot;pics&quot;\\&lt;a&gt;.jpg\" shortcut=\"\" />"
                           "<EditElement type=\"0\"><![CDATA[\r\na]]]]><![CDATA[>b]]]]]]><![CDATA[>c<![CDATA[d]]>"
                           "</EditElement></QQRichEditFormat>"));
  EXPECT_EQ(SendToQq(qq_chat_, QStringLiteral("work group"), picture, text), kSendDone);
  EXPECT_EQ(scene_.qq.Delivered(),
            (std::vector<SimMessage>{{qq_chat_, QStringLiteral("work group"), {picture}, QStringLiteral("\r\n") + text}}));
}

}  // namespace
}  // namespace prunko::test

namespace prunko::test {
namespace {

// After a background send the user's window gets the foreground back, from
// whichever thread holds it now.
TEST_F(SenderTest, ForceForegroundWindowTakesTheForegroundThroughItsThread) {
  scene_.desktop.Activate(qq_chat_);
  scene_.desktop.ClearJournal();
  ForceForegroundWindow(editor_);
  EXPECT_EQ(scene_.desktop.Journal(), (std::vector<std::string>{
      "GetForegroundWindow()",
      "GetWindowThread(103)",
      "GetCurrentThreadId()",
      "AttachThreadInput(7001, 2002, 1)",
      "SetWindowPos(104, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE|SWP_NOMOVE)",
      "SetWindowPos(104, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE|SWP_NOMOVE)",
      "SetForegroundWindow(104)",
      "AttachThreadInput(7001, 2002, 0)",
  }));
  EXPECT_EQ(scene_.desktop.Foreground(), editor_);
  scene_.desktop.ClearJournal();
  ForceForegroundWindow(editor_);  // it has it already
  EXPECT_EQ(scene_.desktop.Journal(), std::vector<std::string>{"GetForegroundWindow()"});
}

}  // namespace
}  // namespace prunko::test
