#pragma once

#include <QString>

#include <mutex>
#include <optional>
#include <thread>

#include "cloud/taobao_auth.h"

namespace prunko {

// The Taobao authorisation's session query on a worker of its own: at
// start-up, after a grant and after a shared mobile number was saved. A
// query asked for while one runs follows it; of several asked for
// meanwhile, the last. Its outcome goes to the log ("淘宝联盟授权：…") and
// into TaobaoAuth.
//
// Threads: Query and Finished from any thread; neither waits for a query
// (Query waits at most for an idle worker's thread to return).
class TaobaoSessionQuery {
 public:
  TaobaoSessionQuery() = default;
  // Joins the worker.
  ~TaobaoSessionQuery();
  TaobaoSessionQuery(const TaobaoSessionQuery&) = delete;
  TaobaoSessionQuery& operator=(const TaobaoSessionQuery&) = delete;

  void Query(SessionSource source, const QString& session_from_mobile);
  // No query runs or waits.
  bool Finished() const;

 private:
  struct Request {
    SessionSource source = SessionSource::kOwn;
    QString mobile;
  };
  void Run();

  mutable std::mutex mutex_;
  std::optional<Request> pending_;
  bool busy_ = false;
  std::thread thread_;
};

}  // namespace prunko
