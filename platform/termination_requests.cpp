/*
 * Turns SIGTERM into a Qt signal. On Unix the constructor makes a nonblocking socket pair and
 * installs a handler that writes one byte into one end. A QSocketNotifier on the other end drains
 * the bytes and emits Requested() from the event loop. The destructor restores the default action
 * before closing the pair, and EndAsRequested lets the process die by SIGTERM itself. On other
 * systems the object does nothing, and ending is a quick exit with status 0.
 */
#include "platform/termination_requests.h"

#include <QSocketNotifier>

#include <cstdio>
#include <cstdlib>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <unistd.h>
#include <csignal>
#endif

namespace prunko {

#ifdef Q_OS_UNIX
namespace {

// [0] is read on the UI thread, [1] written by the handler.
int pipe_ends[2] = {-1, -1};

extern "C" void OnTerminate(int) {
  const char byte = 1;
  // Async-signal-safe: one write, whatever it returns.
  [[maybe_unused]] const ssize_t written = ::write(pipe_ends[1], &byte, 1);
}

}  // namespace

TerminationRequests::TerminationRequests() {
  // If the pair cannot be made, notifier_ stays null and no handler is installed, so the
  // destructor then returns at once.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipe_ends) != 0) return;
  notifier_ = new QSocketNotifier(pipe_ends[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    char bytes[16];
    while (::read(pipe_ends[0], bytes, sizeof bytes) > 0) {
    }
    emit Requested();
  });
  struct sigaction action = {};
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
}

TerminationRequests::~TerminationRequests() {
  if (!notifier_) return;
  std::signal(SIGTERM, SIG_DFL);
  delete notifier_;
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
  pipe_ends[0] = pipe_ends[1] = -1;
}

void TerminationRequests::EndAsRequested() {
  std::fflush(nullptr);
  std::signal(SIGTERM, SIG_DFL);
  std::raise(SIGTERM);
  std::_Exit(128 + SIGTERM);  // a blocked signal
}

#else

TerminationRequests::TerminationRequests() = default;
TerminationRequests::~TerminationRequests() = default;

void TerminationRequests::EndAsRequested() {
  std::fflush(nullptr);
  std::quick_exit(0);
}

#endif

}  // namespace prunko
