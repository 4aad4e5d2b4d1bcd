#pragma once

#include <QObject>

class QSocketNotifier;

namespace prunko {

// Asks from outside the program to end it: SIGTERM, which a Linux desktop
// sends at logout and a service manager at shutdown. (On Windows, logoff and
// shutdown arrive as the session-end messages, which Qt turns into
// QGuiApplication::commitDataRequest.) The signal handler only writes a byte
// to a pipe; Requested() comes later, on the thread that made this object,
// from its event loop, where saving is safe.
//
// One per process; until it is destroyed, SIGTERM no longer ends the process
// by itself.
class TerminationRequests : public QObject {
  Q_OBJECT

 public:
  TerminationRequests();
  ~TerminationRequests() override;

  // Ends the process as the request would have without this object (status
  // 143 from SIGTERM), once everything is saved.
  [[noreturn]] static void EndAsRequested();

 signals:
  void Requested();

 private:
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace prunko
