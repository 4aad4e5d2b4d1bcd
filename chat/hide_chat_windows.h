#pragma once

#include <QList>

#include "chat/chat_target.h"

namespace prunko {

// The send panel's "是否隐藏聊天窗口": WeChat chat windows are hidden or
// shown; QQ chat windows, which must stay shown to take a paste, are moved
// off the screen and out of the taskbar, or back into a cascade from
// (100, 100) moving by (30, 20) per window found. UI thread.
void HideChatWindows(const QList<ChatTarget>& chats, bool hide);

}  // namespace prunko
