#include "send/app_services.h"

#include "cloud/taobao_auth.h"
#include "core/app_config.h"
#include "core/cache_cleanup.h"
#include "core/log_sink.h"

namespace prunko {

AppServices::AppServices(const PipelineCalls& calls) : engine_(goods_, chats_, calls) {}

void AppServices::SetListeners(LoginListener* login, PoolListener* pool, MonitorListener* monitor, SendListener* send) {
  login_.SetListener(login);
  goods_.SetListener(pool);
  monitor_.SetListener(monitor);
  engine_.SetListener(send);
}

void AppServices::Start() {
  engine_.LoadHistory();
  // The pool before its save thread: a damaged file is moved aside first.
  goods_.LoadPool();
  goods_.StartWorkers();
  monitor_.StartGroupsList();
  cache_cleanup_.Start([this] { CleanStaleCache(stopping_); });
  // The Taobao authorisation's query: a stored grant or shared number.
  const QString mobile = CurrentConfig().session_from_mobile;
  taobao_session_.Query(SessionSourceFor(mobile), mobile);
}

void AppServices::Stop() {
  stopping_.Set();
  if (engine_.running()) engine_.StopSending();
  monitor_.Stop();
  goods_.StopWorkers();
  web_login_.Stop();
}

bool AppServices::Finished() const {
  return login_.Finished() && engine_.Finished() && monitor_.Finished() && monitor_.GroupsListFinished() &&
         goods_.WorkersFinished() && cache_cleanup_.Finished() && taobao_session_.Finished() && web_login_.Finished();
}

}  // namespace prunko
