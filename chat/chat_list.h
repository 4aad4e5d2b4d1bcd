#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <mutex>

#include "chat/chat_target.h"

namespace prunko {

// The chat list control of the send panel, as discovery fills it. UI
// thread only.
class ChatListView {
 public:
  virtual ~ChatListView() = default;
  virtual void ClearChatItems() = 0;
  // `pid_line`: the PID, or what stands in its place.
  virtual void AddChatItem(ChatKind kind, const QString& name, const QString& pid_line) = 0;
  virtual void RemoveChatItem(int index) = 0;
};

// The chats to send to, in the order the desktop listed their windows.
// Changed on the UI thread (refresh, removal, PID edits) while the send
// thread works: it takes a copy for each goods item, so a change never
// pulls the list from under it. Any thread.
class ChatList {
 public:
  static constexpr qsizetype kRoom = 1000;

  ChatList() { targets_.reserve(kRoom); }
  ChatList(const ChatList&) = delete;
  ChatList& operator=(const ChatList&) = delete;

  QList<ChatTarget> Snapshot() const;
  qsizetype size() const;
  bool empty() const { return size() == 0; }

  void Clear();
  void Append(const ChatTarget& target);
  void Replace(const QList<ChatTarget>& targets);
  bool RemoveAt(qsizetype index);
  // Changes every target under the list's lock (PID edits).
  void EditAll(const std::function<void(ChatTarget&)>& edit);

 private:
  mutable std::mutex mutex_;
  QList<ChatTarget> targets_;
};

}  // namespace prunko
