#pragma once

#include <QString>

#include <atomic>

#include "cloud/account_login.h"
#include "core/background_task.h"

namespace prunko {

// What the account login tells the login window, from its worker; posted
// (the worker never waits for the UI).
class LoginListener {
 public:
  virtual ~LoginListener() = default;
  virtual void OnLoginDone(const LoginOutcome& outcome) = 0;
};

// The login window's login (CloudLogin) on a worker of its own, one at a
// time. Threads: any thread may start it or ask whether it is done, and
// neither waits; the listener hears from the worker.
class LoginWorker {
 public:
  // Not owned; null: none.
  void SetListener(LoginListener* listener) { listener_ = listener; }
  // False, and nothing started, while a login still runs (until its outcome
  // is told).
  bool Start(const QString& mobile, const QString& password, bool remember);
  bool Finished() const { return task_.Finished(); }

 private:
  std::atomic<LoginListener*> listener_{nullptr};
  std::atomic<bool> busy_{false};
  BackgroundTask task_;
};

}  // namespace prunko
