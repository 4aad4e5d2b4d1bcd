#pragma once

#include <QWidget>

#include <atomic>
#include <memory>

#include "core/log_sink.h"

namespace prunko {

namespace Ui {
class CLogWnd;
}

// The log window: the last 30000 to 31000 characters of the log, kept up to
// date while it is shown. Hidden, never destroyed, by its close button.
// UI thread, but for LogTextChanged, which any printing thread calls and
// which only posts.
class CLogWnd final : public QWidget, public LogSinkListener {
  Q_OBJECT
 public:
  static constexpr char16_t kTitle[] = u"日志";

  explicit CLogWnd(QWidget* parent = nullptr);
  ~CLogWnd() override;

  // CLogWnd::Show: with true, centred in front with the whole log.
  void ShowLog(bool visible);
  // WM_USER_PRINT: the control gets the log's text again.
  void Refresh();

  // LogSinkListener: any thread, under the log's lock; posts one refresh
  // however many lines come before it runs.
  void LogTextChanged() override;

 private:
  std::unique_ptr<Ui::CLogWnd> ui_;
  std::atomic<bool> refresh_posted_{false};
};

}  // namespace prunko
