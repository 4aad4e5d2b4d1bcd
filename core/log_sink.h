#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <mutex>
#include <span>

#include "core/format.h"

namespace prunko {

// Told when the log text changed while the log window is shown: the
// WM_USER_PRINT the log window is posted. Called on the printing thread,
// any thread, under the log's lock. An implementation only posts (a refresh
// that reads Text() on the UI thread): it never blocks, and it never logs,
// which would deadlock on that lock (the log stops the program instead).
class LogSinkListener {
 public:
  virtual ~LogSinkListener() = default;
  virtual void LogTextChanged() = 0;
};

// The in-memory log behind the log window: every printed line goes to the
// day's output file and to the window's text, which keeps the last 30000 to
// 31000 characters. Worker threads print one at a time and pause 50 ms each
// before the next may print, which bounds their logging rate together to
// about twenty lines a second. The UI thread never pauses and never waits
// for a pausing worker: it would freeze the windows (refreshing the chat
// list logs a hundred lines); its lines go in between the workers'.
class LogSink {
 public:
  static constexpr qsizetype kTrimAbove = 31000;
  static constexpr qsizetype kKeepChars = 30000;
  static constexpr qsizetype kPrintBufferChars = 2097152;
  static constexpr qint64 kPauseMs = 50;

  template <typename... Args>
  void Print(QStringView format, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    PrintArgs(format, list);
  }
  void PrintArgs(QStringView format, std::span<const FormatArg> args);

  // A consistent copy of the text.
  QString Text() const;
  // Whether the window is shown; the listener hears of changes only then.
  void SetVisible(bool visible);
  bool visible() const;
  void SetListener(LogSinkListener* listener);
  LogSinkListener* listener() const;
  // Replaces the text (tests).
  void SetText(const QString& text);

 private:
  void Append(QStringView format, std::span<const FormatArg> args);
  // One line of the window's text, with its time; under mutex_.
  void AppendLine(const QString& text);

  std::mutex pace_mutex_;     // held by a worker's print with its pause
  mutable std::mutex mutex_;  // the text, the file and the listener
  QString log_text_;
  bool visible_ = false;
  bool file_failing_ = false;  // the last line could not go into the file
  LogSinkListener* listener_ = nullptr;
};

// The process's log.
LogSink& AppLog();

template <typename... Args>
void LogPrint(QStringView format, const Args&... args) {
  AppLog().Print(format, args...);
}

// What a worker or a handler caught, after which it carries on: the text
// ("GoodsManager::ThreadWorker发生一个异常") to the error file and, after
// "【×】", to the log.
void ReportException(QStringView what);

// Prints, one line each, what code that must not log itself gathered (the
// readers of replies, which tests and fuzzers feed anything).
void PrintLogLines(const QStringList& lines);

}  // namespace prunko
