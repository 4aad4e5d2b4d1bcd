/*
 * Does the same as SendStatus, except that the line is copied into a fresh buffer both when it is
 * stored and when Text hands it out. The listener is still given the original string, outside the
 * lock.
 */
#include "send/send_status_line.h"

#include "core/date_util.h"

namespace prunko {
namespace {

// A copy that shares no data with `text`.
QString Unshared(const QString& text) { return QString(text.constData(), text.size()); }

}  // namespace

void SendStatusLine::SetListener(SendListener* listener) {
  std::lock_guard lock(mutex_);
  listener_ = listener;
}

void SendStatusLine::ShowArgs(QStringView format, std::span<const FormatArg> args) {
  const QString status = FormatString(u"[实时进度 %s]  %s", TimeString(), FormatArgs(format, args, kMaxChars));
  SendListener* listener = nullptr;
  {
    std::lock_guard lock(mutex_);
    // Only the unshared copy is kept here, so text_ never shares its buffer with the caller's
    // string.
    text_ = Unshared(status);
    listener = listener_;
  }
  if (listener) listener->ShowSendProgress(status);
}

QString SendStatusLine::Text() const {
  std::lock_guard lock(mutex_);
  return Unshared(text_);
}

}  // namespace prunko
