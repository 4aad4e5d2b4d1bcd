#include "cloud/login_worker.h"

namespace prunko {

bool LoginWorker::Start(const QString& mobile, const QString& password, bool remember) {
  bool idle = false;
  if (!busy_.compare_exchange_strong(idle, true)) return false;
  // An earlier login has told its outcome and has at most its return left.
  task_.Join();
  return task_.Start([this, mobile, password, remember] {
    const LoginOutcome outcome = CloudLogin(mobile, password, remember);
    // Idle before the outcome goes out: a user who answers a refusal at once
    // can log in again.
    busy_ = false;
    if (LoginListener* listener = listener_) listener->OnLoginDone(outcome);
  });
}

}  // namespace prunko
