/*
 * Keeps the send status line under a mutex. ShowArgs formats a timestamped line, then stores it
 * and reads the listener under the lock. The listener is called after the lock is released; Text
 * returns the last stored line.
 */
#include "send/send_status.h"

#include "core/date_util.h"

namespace prunko {

void SendStatus::SetListener(SendListener* listener) {
  std::lock_guard lock(mutex_);
  listener_ = listener;
}

void SendStatus::ShowArgs(QStringView format, std::span<const FormatArg> args) {
  const QString status = FormatString(u"[实时进度 %s]  %s", TimeString(), FormatArgs(format, args, kMaxChars));
  SendListener* listener = nullptr;
  {
    std::lock_guard lock(mutex_);
    text_ = status;
    listener = listener_;
  }
  if (listener) listener->ShowSendProgress(status);
}

QString SendStatus::Text() const {
  std::lock_guard lock(mutex_);
  return text_;
}

}  // namespace prunko
