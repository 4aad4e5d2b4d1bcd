/*
 * Identifies the calling thread: the operating system's thread number, used in log lines, and
 * whether it is the application object's thread.
 */
#include "core/thread_id.h"

#include <QCoreApplication>
#include <QThread>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace prunko {

quint64 CurrentThreadId() {
#ifdef Q_OS_WIN
  return GetCurrentThreadId();
#else
  return static_cast<quint64>(syscall(SYS_gettid));
#endif
}

bool IsUiThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  // Without an application object, no thread counts as the UI thread.
  return app && QThread::currentThread() == app->thread();
}

}  // namespace prunko
