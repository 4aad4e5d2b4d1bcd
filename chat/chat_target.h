#pragma once

#include <QString>

#include "core/chat_kind.h"
#include "platform/desktop.h"

namespace prunko {

// One chat window messages go to.
struct ChatTarget {
  ChatKind kind = ChatKind::kWeChat;
  WindowHandle hwnd = 0;  // as found; the senders look the name up when it is gone
  QString name;           // the title; a QQ title with A-Z lowered
  QString pid;            // the promotion position its links are made for
  QString tail;           // appended after a CR to every message; empty: none
  bool operator==(const ChatTarget&) const = default;
};

// The client's name as the user reads it: "微信" or "QQ".
inline QString ChatKindName(ChatKind kind) {
  return kind == ChatKind::kWeChat ? QStringLiteral("微信") : QStringLiteral("QQ");
}

}  // namespace prunko
