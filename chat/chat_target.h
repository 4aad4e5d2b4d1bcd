#pragma once

#include <QString>

#include "platform/desktop.h"

namespace prunko {

// One chat window messages go to.
struct ChatTarget {
  enum Kind { kWeChat = 1, kQq = 2 };
  int kind = kWeChat;
  WindowHandle hwnd = 0;  // as found; the senders look the name up when it is gone
  QString name;           // the title; a QQ title with A-Z lowered
  QString pid;            // the promotion position its links are made for
  QString tail;           // appended after a CR to every message; empty: none
  bool operator==(const ChatTarget&) const = default;
};

}  // namespace prunko
