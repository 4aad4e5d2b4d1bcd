/*
 * Runs the web login's background work on three workers. watcher_ keeps a logged-in session alive
 * and reports whether the login is confirmed; detector_ looks for the Aliwangwang client;
 * page_check_ captures and confirms the session when a page asks for it. Each worker copies
 * listener_ once per report and skips the report when it is null. Each round returns the delay
 * before its next round. The destructor stops the workers and joins all three.
 */
#include "alimama/web_login_watch.h"

#include "alimama/alimama_session.h"
#include "alimama/login_state.h"
#include "alimama/web_login_rules.h"
#include "core/clock.h"
#include "net/endpoints.h"
#include "net/http_client.h"
#include "platform/desktop.h"

namespace prunko {

bool AliwangwangRunning() {
  Desktop& desktop = CurrentDesktop();
  // Either the known window title or the known window class is enough to count the client as
  // running.
  return desktop.FindWindow(nullptr, kAliwangwangTitle) != 0 || desktop.FindWindow(kAliwangwangClass, nullptr) != 0;
}

WebLoginWatch::WebLoginWatch()
    : watcher_({.turn = [this] { return WatchRound(); },
                .exception_text = QStringLiteral("WebLoginWatch::WatchRound发生一个异常"),
                .wait_after_exception_ms = kWatchIntervalMs}),
      detector_({.turn = [this] { return DetectRound(); },
                 .exception_text = QStringLiteral("WebLoginWatch::DetectRound发生一个异常"),
                 .wait_after_exception_ms = kDetectWhileMissingMs}) {}

WebLoginWatch::~WebLoginWatch() {
  // Stop signals only watcher_ and detector_, while page_check_ is only joined, so a running check
  // finishes before destruction completes.
  Stop();
  watcher_.Join();
  detector_.Join();
  page_check_.Join();
}

void WebLoginWatch::Start() {
  detector_.Start();
  watcher_.Start();
}

void WebLoginWatch::Stop() {
  watcher_.Stop();
  detector_.Stop();
}

bool WebLoginWatch::Finished() const { return watcher_.Finished() && detector_.Finished() && page_check_.Finished(); }

void WebLoginWatch::CheckPage() {
  page_check_.Start([this] {
    WebLoginCheck check;
    // A capture that finds nothing leaves its text, which the check's own
    // then replaces; the check runs with the cookie captured before.
    CaptureSession(check.tips);
    check.confirmed = ConfirmLoginState(check.tips);
    if (WebLoginListener* listener = listener_) listener->OnPageChecked(check);
  });
}

qint64 WebLoginWatch::WatchRound() {
  const AlimamaSession session = CurrentAlimamaSession();
  if (session.loggedIn) {
    const QStringList keep_alive = KeepAliveAddresses(CurrentEndpoints());
    // The tick count's parity picks one of the two keep-alive addresses each round; the same
    // address is passed as both of the first two arguments.
    const QString& address = keep_alive[CurrentClock().TickCount() % 2];
    HttpResponse ignored;
    HttpClient().Get(address, address, session.cookie, ignored);
    QString capture_text;
    CaptureSession(capture_text);
  }
  QString tips;
  const bool confirmed = ConfirmLoginState(tips);
  // A reload is asked for only when the login is not confirmed and automatic login is not paused.
  const bool reload = !confirmed && !paused_;
  if (WebLoginListener* listener = listener_) listener->OnSessionWatched(confirmed, reload);
  return kWatchIntervalMs;
}

qint64 WebLoginWatch::DetectRound() {
  const bool running = AliwangwangRunning();
  if (WebLoginListener* listener = listener_) listener->OnAliwangwangSeen(running);
  // Finding the client switches to the running interval. Missing it uses the missing interval,
  // which is also the wait after an exception.
  return running ? kDetectWhileRunningMs : kDetectWhileMissingMs;
}

}  // namespace prunko
