/*
 * Drives SendToWeChat against the simulated desktop and checks the exact journal of window calls
 * each mode makes, what the simulated WeChat received, and where the foreground and keys end up.
 * The journal blocks below are joined into the sequence a whole send must produce. The picture is
 * put on the clipboard in WeChat's rich-edit format, then pasted and sent. The alert dialog is
 * looked for, and after copytext_delay the text is put on the clipboard as Unicode text and pasted
 * and sent the same way. On a failure the whole journal is printed through Lines.
 */
#include "sender_fixture.h"

#include "chat/clipboard.h"
#include "core/log_sink.h"

namespace prunko::test {
namespace {

using WeChatSender = SenderTest;

// The main window is found and the chat handle checked with IsWindow before the clipboard is
// opened for the chat window.
const Journal kPutPicture{
    "FindWindow(WeChatMainWndForPC, NULL)",
    "IsWindow(102)",
    "RegisterClipboardFormat(WeChat_RichEdit_Format)",
    "OpenClipboard(102)",
    "EmptyClipboard()",
    "SetClipboardData(WeChat_RichEdit_Format, 106 bytes)",
    "CloseClipboard()",
};
// 6 bytes are the two UTF-16 characters of the default text 文案, 4 bytes, plus a two-byte
// terminator.
const Journal kPutText{
    "OpenClipboard(102)",
    "EmptyClipboard()",
    "SetClipboardData(CF_UNICODETEXT, 6 bytes)",
    "CloseClipboard()",
};

// Two clicks by message into the input box, (right - 150, bottom - 65).
const Journal kDoubleClickInputBox{
    "GetWindowRect(102)",
    "ScreenToClient(102, 750, 635)",
    "SendMessage(102, WM_LBUTTONDOWN, MK_LBUTTON, 0x02170226)",
    "Sleep(50)",
    "SendMessage(102, WM_LBUTTONUP, 0, 0x02170226)",
    "Sleep(200)",
    "ScreenToClient(102, 750, 635)",
    "SendMessage(102, WM_LBUTTONDOWN, MK_LBUTTON, 0x02170226)",
    "SendMessage(102, WM_LBUTTONUP, 0, 0x02170226)",
};

// Mode 2's paste and send, entirely by window messages.
const Journal kBackgroundPasteSend = Join({
    {"IsIconic(102)", "GetForegroundWindow()"},
    kDoubleClickInputBox,
    {"Sleep(20)", "GetWindowThread(102)", "GetCurrentThreadId()"},
    HoldSharedCtrl("2001"),
    {"SendMessage(102, WM_KEYDOWN, 'V', 0)", "Sleep(50)", "SendMessage(102, WM_KEYUP, 'V', 0)"},
    ReleaseSharedCtrl("2001"),
    {"Sleep(300)", "PostMessage(102, WM_SYSKEYDOWN, 'S', 0x20000000)", "IsWindowVisible(104)",
     "GetForegroundWindow()"},
});

// Mode 1's, after the window is restored: clicks by message, the real Ctrl,
// the send button.
const Journal kHalfBackgroundPasteSend = Join({kDoubleClickInputBox, {
    "Sleep(100)",
    "Sleep(50)",
    "KeybdEvent(VK_CONTROL, 0)",
    "SendMessage(102, WM_KEYDOWN, 'V', 0)",
    "Sleep(50)",
    "SendMessage(102, WM_KEYUP, 'V', 0)",
    "Sleep(50)",
    "KeybdEvent(VK_CONTROL, KEYEVENTF_KEYUP)",
    "Sleep(500)",
    "ScreenToClient(102, 860, 680)",  // the send button, (right - 40, bottom - 20)
    "SendMessage(102, WM_LBUTTONDOWN, MK_LBUTTON, 0x02440294)",
    "Sleep(50)",
    "SendMessage(102, WM_LBUTTONUP, 0, 0x02440294)",
}});

// Two deliveries to chat 102: first the picture alone with an empty text, then the text alone with
// no picture.
const std::vector<SimMessage> kPictureThenText{
    {102, QStringLiteral("家人群"), {QStringLiteral("C:\\pic\\a.jpg")}, QString()},
    {102, QStringLiteral("家人群"), {}, QStringLiteral("文案")},
};

TEST_F(WeChatSender, BackgroundModeSendsThePictureThenTheText) {
  Configure(2, 0, /*copytext_delay=*/3);
  EXPECT_EQ(SendWeChat(), kSendDone);
  // In the clicks' lParam 0x02170226 the high word 0x217 (535) is y and the low word 0x226 (550)
  // is x: the point (750, 635) taken from the chat's origin (200, 100). Between the two sends come
  // the one-second alert check and then copytext_delay minus that second, 2000 ms for 3.
  EXPECT_EQ(scene_.desktop.Journal(), Join({kPutPicture, kBackgroundPasteSend,
                                            {"Sleep(1000)", "FindWindow(AlertDialog, 微信)", "Sleep(2000)"},
                                            kPutText, kBackgroundPasteSend}))
      << Lines(scene_.desktop.Journal());
  EXPECT_EQ(scene_.wechat.Delivered(), kPictureThenText);
  // No step of mode 2 brings the chat forward, so the editor is still in front at the end.
  EXPECT_EQ(scene_.desktop.Foreground(), editor_);
  ExpectNoKeyHeld();
}

TEST_F(WeChatSender, HalfBackgroundModeClicksTheFullCachesAlertAway) {
  Configure(1);
  // With the cache full an alert window (105) appears, and the sender has to find it and close it
  // before the text goes.
  scene_.wechat.SetCacheFull(true);
  // A minimised chat makes mode 1 first restore it behind the editor.
  scene_.desktop.MinimiseWindow(wechat_chat_);
  scene_.desktop.ClearJournal();
  EXPECT_EQ(SendWeChat(), kSendDone);
  // The alert is closed by posted clicks near its top-right corner: 0x00140118 carries y 20 and x
  // 280, the point (680, 340) taken from the box's origin (400, 320).
  const Journal alert{
      "Sleep(1000)",
      "FindWindow(AlertDialog, 微信)",
      "Sleep(50)",  // the log line's pause
      "GetWindowRect(105)",
      "ScreenToClient(105, 680, 340)",  // (right - 20, top + 20) of the box at (400, 320, 700, 480)
      "PostMessage(105, WM_LBUTTONDOWN, MK_LBUTTON, 0x00140118)",
      "Sleep(50)",
      "PostMessage(105, WM_LBUTTONUP, 0, 0x00140118)",
      "Sleep(2000)",
  };
  // The second send only checks IsIconic, because the first send left the chat restored.
  EXPECT_EQ(scene_.desktop.Journal(), Join({kPutPicture, RestoreBehindTheEditor("102"), kHalfBackgroundPasteSend, alert, kPutText,
                                            {"IsIconic(102)"}, kHalfBackgroundPasteSend}))
      << Lines(scene_.desktop.Journal());
  EXPECT_FALSE(scene_.desktop.WindowState(105));  // the alert is gone
  // The alert's text is written to the log.
  EXPECT_TRUE(AppLog().Text().contains(QString::fromUtf16(kWeChatAlertText)));
  EXPECT_EQ(scene_.wechat.Delivered(), kPictureThenText);
  EXPECT_EQ(scene_.desktop.Foreground(), editor_);
  ExpectNoKeyHeld();
}

TEST_F(WeChatSender, ForegroundModeTypesAltSInTheChat) {
  Configure(0);
  EXPECT_EQ(SendWeChat(), kSendDone);
  // Mode 0 waits 500 ms between Ctrl+V and Alt+S, and its real click lands on the same input-box
  // point that the message clicks use.
  EXPECT_TRUE(HasBlock(scene_.desktop.Journal(),
                       Join({ForegroundPasteSend("102", "750, 635", 500),
                             {"Sleep(1000)", "FindWindow(AlertDialog, 微信)", "Sleep(2000)"}})))
      << Lines(scene_.desktop.Journal());
  EXPECT_EQ(scene_.wechat.Delivered(), kPictureThenText);
  ExpectNoKeyHeld();
}

// Mode 4 is not a mode of its own, so its journal must match mode 2's line for line.
TEST_F(WeChatSender, AnyOtherModeSendsAsModeTwo) {
  Configure(2);
  EXPECT_EQ(SendWeChat(), kSendDone);
  const Journal mode_two = scene_.desktop.Journal();
  scene_.desktop.ClearJournal();
  Configure(4);
  EXPECT_EQ(SendWeChat(), kSendDone);
  EXPECT_EQ(scene_.desktop.Journal(), mode_two);
  // Four deliveries: the picture and the text of each of the two sends.
  EXPECT_EQ(scene_.wechat.Delivered().size(), 4u);
}

// copytext_delay counts from the picture's send: 1 s is the alert check's
// own second; 0 does not wait "minus one second".
TEST_F(WeChatSender, TheTextFollowsAfterCopytextDelay) {
  // These are the waits expected between the alert check and the text: none for 0 or 1, otherwise
  // (delay - 1) × 1000 ms. 3000000 gives 2999999000 ms, which is beyond a 32-bit int's range and
  // must still come out exact.
  for (const auto& [delay, waits] : std::vector<std::pair<int, Journal>>{
           {0, {}}, {1, {}}, {3, {"Sleep(2000)"}}, {3000000, {"Sleep(2999999000)"}}}) {
    SCOPED_TRACE(delay);
    Configure(2, 0, delay);
    scene_.desktop.ClearJournal();
    EXPECT_EQ(SendWeChat(), kSendDone);
    EXPECT_TRUE(HasBlock(scene_.desktop.Journal(), Join({{"FindWindow(AlertDialog, 微信)"}, waits, kPutText})))
        << Lines(scene_.desktop.Journal());
  }
}

// With WeChat quit, only the main window lookup happens and the warning prompt is shown once; the
// chat window is never touched.
TEST_F(WeChatSender, NotLoggedInTellsTheUserOnce) {
  scene_.wechat.Quit();
  scene_.desktop.ClearJournal();
  EXPECT_EQ(SendWeChat(), kSendWeChatNotRunning);
  EXPECT_EQ(scene_.desktop.Journal(), Journal{"FindWindow(WeChatMainWndForPC, NULL)"});
  EXPECT_EQ(scene_.prompt.Shown(),
            (std::vector<PromptBox>{{QString::fromUtf16(kWeChatNotRunningText), QString(), PromptIcon::kWarning, false}}));
}

TEST_F(WeChatSender, AClosedChatIsNotFound) {
  scene_.desktop.CloseWindow(wechat_chat_);
  scene_.desktop.ClearJournal();
  EXPECT_EQ(SendWeChat(), kSendChatNotFound);
  // IsWindow fails for the closed handle, so the sender looks for a chat window by class and
  // title. It finds none and stops before opening the clipboard.
  EXPECT_EQ(scene_.desktop.Journal(),
            (Journal{"FindWindow(WeChatMainWndForPC, NULL)", "IsWindow(102)", "FindWindow(ChatWnd, 家人群)"}));
  EXPECT_TRUE(scene_.wechat.Delivered().empty());
}

// The picture's message goes through the ANSI code page to UTF-8, so what
// GBK cannot hold is "?"; the text goes as UTF-16.
TEST_F(WeChatSender, PayloadBytes) {
  // GBK is the ANSI code page for this test only, so the emoji in the path has no conversion.
  test::ScopedAnsiCodePage gbk("GBK");
  Configure(2, 0, 1);
  EXPECT_EQ(SendToWeChat(wechat_chat_, QStringLiteral("家人群"), QStringLiteral("C:\\图😀\\a.jpg"),
                         QStringLiteral("文案😀")),
            kSendDone);
  // With true, the payload bytes end in a terminating NUL.
  EXPECT_EQ(RichPayloadBytes(WeChatPicturePayload(QStringLiteral("C:\\图😀\\a.jpg")), true),
            QByteArray("<WeChatRichEditFormat><EditElement type=\"1\" filepath=\"C:\\\xE5\x9B\xBE?\\a.jpg\" "
                       "shortcut=\"\" /></WeChatRichEditFormat>") + '\0');
  // The text's replaced the picture's on the clipboard.
  EXPECT_EQ(Bytes(scene_.desktop.ClipboardData(L"CF_UNICODETEXT")).toHex(' '),
            QByteArray("\x87\x65\x48\x68\x3D\xD8\x00\xDE\x00\x00", 10).toHex(' '));
  // The delivered picture path keeps the "?" that replaced the emoji, while the text arrives
  // whole.
  EXPECT_EQ(scene_.wechat.Delivered()[0].pictures, QStringList{QStringLiteral("C:\\图?\\a.jpg")});
  EXPECT_EQ(scene_.wechat.Delivered()[1].text, QStringLiteral("文案😀"));
}

}  // namespace
}  // namespace prunko::test
