#pragma once

#include <QString>

#include <atomic>

#include "core/background_task.h"
#include "core/worker_loop.h"

namespace prunko {

// The Aliwangwang / Qianniu client as the window system shows it: a
// top-level window with this title, or one of this class.
inline constexpr wchar_t kAliwangwangTitle[] = L"阿里旺旺";
inline constexpr wchar_t kAliwangwangClass[] = L"StandardWindow";
// Whether the current desktop shows one.
bool AliwangwangRunning();

// What a check of the Alimama web session found: whether the login holds
// (an inconclusive check holds it too) and the status text for the login
// window's tips.
struct WebLoginCheck {
  bool confirmed = false;
  QString tips;
};

// What the web login's workers tell its window; all posted (no worker
// waits for the UI).
class WebLoginListener {
 public:
  virtual ~WebLoginListener() = default;
  // A page of the Alimama site has loaded: its capture and check.
  virtual void OnPageChecked(const WebLoginCheck& check) = 0;
  // The watcher's round: the login holds (hide the window), or it was lost
  // while not paused (load the auto-login page again).
  virtual void OnSessionWatched(bool confirmed, bool reload) = 0;
  // Whether the Aliwangwang client runs, each time the detector looked.
  virtual void OnAliwangwangSeen(bool running) = 0;
};

// The Alimama web login's work off the UI thread: the session watcher
// (every two minutes: keep the session alive, capture it again from the
// browser's cookies, check it), the Aliwangwang detector (every ten seconds
// while it is missing, every minute while it runs) and the check of a
// loaded Alimama page. Every pause goes through the clock.
//
// Threads: any thread may start, stop, pause and ask for a check, and none
// of them waits; the listener hears from the workers.
class WebLoginWatch {
 public:
  static constexpr qint64 kWatchIntervalMs = 120000;
  static constexpr qint64 kDetectWhileRunningMs = 60000;
  static constexpr qint64 kDetectWhileMissingMs = 10000;

  WebLoginWatch();
  ~WebLoginWatch();
  WebLoginWatch(const WebLoginWatch&) = delete;
  WebLoginWatch& operator=(const WebLoginWatch&) = delete;

  // Not owned; null: none.
  void SetListener(WebLoginListener* listener) { listener_ = listener; }
  // The detector, then the watcher, whose first round runs at once.
  void Start();
  void Stop();
  bool Finished() const;

  // The pause box: while it is set the watcher never asks for a reload.
  void SetPaused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }

  // CaptureSession and ConfirmLoginState for a page of the Alimama site
  // that has loaded; a check still running takes this one's place.
  void CheckPage();

 private:
  qint64 WatchRound();
  qint64 DetectRound();

  std::atomic<WebLoginListener*> listener_{nullptr};
  std::atomic<bool> paused_{false};
  WorkerLoop watcher_;
  WorkerLoop detector_;
  BackgroundTask page_check_;
};

}  // namespace prunko
