#include "chat/chat_list.h"

namespace prunko {

QList<ChatTarget> ChatList::Snapshot() const {
  std::lock_guard lock(mutex_);
  return targets_;
}

qsizetype ChatList::size() const {
  std::lock_guard lock(mutex_);
  return targets_.size();
}

void ChatList::Clear() {
  std::lock_guard lock(mutex_);
  targets_.clear();
}

void ChatList::Append(const ChatTarget& target) {
  std::lock_guard lock(mutex_);
  targets_.append(target);
}

void ChatList::Replace(const QList<ChatTarget>& targets) {
  std::lock_guard lock(mutex_);
  targets_ = targets;
  targets_.reserve(kRoom);
}

bool ChatList::RemoveAt(qsizetype index) {
  std::lock_guard lock(mutex_);
  if (index < 0 || index >= targets_.size()) return false;
  targets_.removeAt(index);
  return true;
}

void ChatList::EditAll(const std::function<void(ChatTarget&)>& edit) {
  std::lock_guard lock(mutex_);
  for (ChatTarget& target : targets_) edit(target);
}

}  // namespace prunko
