/*
 * Formats log entries, writes each one to the daily output file, and keeps them with a time stamp
 * in an in-memory text. A listener is told of each change while the sink is visible. mutex_ guards
 * that text, the visibility and the listener. Calls from any thread but the UI thread also queue
 * on pace_mutex_, and each is followed by a pause.
 */
#include "core/log_sink.h"

#include "core/clock.h"
#include "core/date_util.h"
#include "core/log_file.h"
#include "core/no_destructor.h"
#include "core/thread_id.h"

namespace prunko {
namespace {

// Set while this thread is in the listener, which must not log.
thread_local bool in_listener = false;

}  // namespace

void LogSink::PrintArgs(QStringView format, std::span<const FormatArg> args) {
  // Logging from inside the listener would enter Append again while its lock is held, so the
  // process ends instead.
  if (in_listener) qFatal("LogSinkListener::LogTextChanged must not log");
  const bool paced = !IsUiThread();
  std::unique_lock pace(pace_mutex_, std::defer_lock);
  if (paced) pace.lock();
  Append(format, args);
  // The pause comes while pace_mutex_ is still held, so the next background entry waits for it
  // too.
  if (paced) CurrentClock().Sleep(kPauseMs);
}

void LogSink::Append(QStringView format, std::span<const FormatArg> args) {
  std::lock_guard lock(mutex_);
  try {
    const QString text = FormatArgs(format, args, kPrintBufferChars - 1);
    const bool written = WriteOutput(text);
    AppendLine(text);
    // Said once, here only: a line about the file could not go into it.
    if (written == file_failing_) {
      file_failing_ = !written;
      AppendLine(written ? QStringLiteral("日志文件又能正常写入了")
                         : QStringLiteral("日志文件写入失败（磁盘已满或不能写入？），日志暂时只显示在本窗口：") +
                               InstalledLogFileDir());
    }
    // Once the text is over kTrimAbove characters, only its last kKeepChars characters are kept.
    if (log_text_.size() > kTrimAbove) log_text_.remove(0, log_text_.size() - kKeepChars);
    if (visible_ && listener_) {
      in_listener = true;
      listener_->LogTextChanged();
      in_listener = false;
    }
  } catch (...) {
    in_listener = false;
    WriteError(u"CLogWnd::Print发生一个异常");
  }
}

void LogSink::AppendLine(const QString& text) {
  log_text_ += TimeString();
  log_text_ += u"  ";
  log_text_ += text;
  log_text_ += u'\n';
}

QString LogSink::Text() const {
  std::lock_guard lock(mutex_);
  return log_text_;
}

void LogSink::SetVisible(bool visible) {
  std::lock_guard lock(mutex_);
  visible_ = visible;
}

bool LogSink::visible() const {
  std::lock_guard lock(mutex_);
  return visible_;
}

void LogSink::SetListener(LogSinkListener* listener) {
  std::lock_guard lock(mutex_);
  listener_ = listener;
}

LogSinkListener* LogSink::listener() const {
  std::lock_guard lock(mutex_);
  return listener_;
}

void LogSink::SetText(const QString& text) {
  std::lock_guard lock(mutex_);
  log_text_ = text;
}

void ReportException(QStringView what) {
  WriteError(what);
  LogPrint(u"【×】%s", what);
}

void PrintLogLines(const QStringList& lines) {
  for (const QString& line : lines) LogPrint(u"%s", line);
}

LogSink& AppLog() {
  static NoDestructor<LogSink> sink;
  return *sink;
}

}  // namespace prunko
