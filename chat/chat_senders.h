#pragma once

#include <QString>

#include "platform/desktop.h"

namespace prunko {

// What a sender did. kSendDone means only that every step ran: whether the
// client really sent the message cannot be seen.
enum [[nodiscard]] SendResult {
  kSendDone = 0,
  kSendWeChatNotRunning = 1,  // the user was told
  kSendChatNotFound = 2,      // nothing was pasted
  kSendFailed = 3,            // stopped before any click or key; the cause is logged
};

inline constexpr char16_t kWeChatNotRunningText[] = u"发群失败，检测到你还没有登录电脑版微信，请先登录电脑版微信！";
inline constexpr char16_t kWeChatAlertText[] = u"检测到微信弹出提示框，可能微信缓存已满导致发不出图片，请清理!";

// The senders run on the send thread; every wait of theirs goes through
// the clock.

// Puts the picture and the text into a QQ chat window as one message and
// presses QQ's send key (Enter, or Ctrl+Enter for qq_keyboard 1), in the
// configured mode (SendModeOf). `window` is looked up again by `name` when it has gone.
SendResult SendToQq(WindowHandle window, const QString& name, const QString& picture_path, const QString& text);
// The same for a WeChat chat window: the picture, then after
// copytext_delay seconds the text, as two messages.
SendResult SendToWeChat(WindowHandle window, const QString& name, const QString& picture_path, const QString& text);

}  // namespace prunko
