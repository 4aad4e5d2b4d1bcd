#include "cloud/login_worker.h"

namespace prunko {

bool LoginWorker::Start(const QString& mobile, const QString& password, bool remember) {
  return task_.Start([this, mobile, password, remember] {
    const LoginOutcome outcome = CloudLogin(mobile, password, remember);
    if (LoginListener* listener = listener_) listener->OnLoginDone(outcome);
  });
}

}  // namespace prunko
