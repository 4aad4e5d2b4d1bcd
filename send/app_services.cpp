#include "send/app_services.h"

namespace prunko {

AppServices::AppServices(const PipelineCalls& calls) : engine_(goods_, chats_, calls) {}

void AppServices::SetListeners(PoolListener* pool, MonitorListener* monitor, SendListener* send) {
  goods_.SetListener(pool);
  monitor_.SetListener(monitor);
  engine_.SetListener(send);
}

void AppServices::Start() {
  engine_.LoadHistory();
  goods_.StartWorkers();
  goods_.LoadPool();
  monitor_.StartGroupsList();
}

void AppServices::Stop() {
  if (engine_.running()) engine_.StopSending();
  monitor_.Stop();
  goods_.StopWorkers();
}

bool AppServices::Finished() const {
  return engine_.Finished() && monitor_.Finished() && monitor_.GroupsListFinished() && goods_.WorkersFinished();
}

}  // namespace prunko
