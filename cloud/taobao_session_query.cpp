#include "cloud/taobao_session_query.h"

#include "core/log_sink.h"

namespace prunko {

TaobaoSessionQuery::~TaobaoSessionQuery() {
  std::thread ending;
  {
    // Not joined under the lock: the worker takes it once more to end.
    std::lock_guard lock(mutex_);
    pending_.reset();
    ending = std::move(thread_);
  }
  if (ending.joinable()) ending.join();
}

void TaobaoSessionQuery::Query(SessionSource source, const QString& session_from_mobile) {
  std::lock_guard lock(mutex_);
  pending_ = Request{source, session_from_mobile};
  if (busy_) return;  // the running worker takes it next
  // An idle worker has told everything and only returns.
  if (thread_.joinable()) thread_.join();
  busy_ = true;
  thread_ = std::thread(&TaobaoSessionQuery::Run, this);
}

bool TaobaoSessionQuery::Finished() const {
  std::lock_guard lock(mutex_);
  return !busy_;
}

void TaobaoSessionQuery::Run() {
  for (;;) {
    Request request;
    {
      std::lock_guard lock(mutex_);
      if (!pending_) {
        busy_ = false;
        return;
      }
      request = std::move(*pending_);
      pending_.reset();
    }
    LogPrint(u"淘宝联盟授权：%s", QueryTaobaoSession(request.source, request.mobile).message);
  }
}

}  // namespace prunko
