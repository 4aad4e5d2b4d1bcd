#include "ui/on_ui_thread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QtGlobal>

namespace prunko {

void RefuseToWaitUnderPoolLock() {
  qFatal("RunOnUiThread: waiting for the UI thread while holding pool_lock would deadlock");
}

bool ServeEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds bound) {
  constexpr int kLookEveryMs = 5;
  const QDeadlineTimer deadline(bound);
  // Wakes the wait below, so that `done` is looked at even when no event
  // comes (a worker that ended posts nothing).
  QTimer look;
  look.start(kLookEveryMs);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

}  // namespace prunko
