#include "send/send_status_line.h"

#include "core/date_util.h"

namespace prunko {

void SendStatusLine::SetListener(SendListener* listener) {
  std::lock_guard lock(mutex_);
  listener_ = listener;
}

void SendStatusLine::ShowArgs(QStringView format, std::span<const FormatArg> args) {
  const QString status = FormatString(u"[实时进度 %s]  %s", TimeString(), FormatArgs(format, args, kMaxChars));
  SendListener* listener = nullptr;
  {
    std::lock_guard lock(mutex_);
    text_ = status;
    listener = listener_;
  }
  if (listener) listener->ShowSendProgress(status);
}

QString SendStatusLine::Text() const {
  std::lock_guard lock(mutex_);
  return text_;
}

}  // namespace prunko
