#pragma once

#include <QString>

#include <mutex>
#include <span>

#include "core/format.h"
#include "send/send_listener.h"

namespace prunko {

// The send panel's status line: the last line given, "[实时进度 hh:mm:ss]
// text", posted to the listener as it changes. Any thread. The text kept is
// never shared with another thread's strings: a string whose last holder
// lets it go inside Qt's library would be freed where ThreadSanitizer cannot
// see the reference count that orders it.
class SendStatusLine {
 public:
  static constexpr qsizetype kMaxChars = 255;

  void SetListener(SendListener* listener);

  // ShowSendStatus: the formatted text (at most 255 characters) with the
  // local time.
  template <typename... Args>
  void Show(QStringView format, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    ShowArgs(format, list);
  }
  void ShowArgs(QStringView format, std::span<const FormatArg> args);
  QString Text() const;

 private:
  mutable std::mutex mutex_;
  SendListener* listener_ = nullptr;
  QString text_;
};

}  // namespace prunko
