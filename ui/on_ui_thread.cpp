#include "ui/on_ui_thread.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QtGlobal>

namespace prunko {

void RefuseToWaitUnderPoolLock() {
  qFatal("RunOnUiThread: waiting for the UI thread while holding pool_lock would deadlock");
}

bool ServeEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds bound) {
  if (done()) return true;
  constexpr int kLookEveryMs = 5;
  const QDeadlineTimer deadline(bound);
  QEventLoop loop;
  QTimer look;
  look.setInterval(kLookEveryMs);
  QObject::connect(&look, &QTimer::timeout, &loop, [&] {
    if (done() || deadline.hasExpired()) loop.quit();
  });
  look.start();
  loop.exec();
  return done();
}

}  // namespace prunko
