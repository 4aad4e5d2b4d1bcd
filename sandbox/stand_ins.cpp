#include "sandbox/stand_ins.h"

namespace prunko::sandbox {

StandIns::StandIns() : cloud_(plain_), alimama_(plain_) { AlimamaStandIn::RouteShortUrlApi(tls_); }

bool StandIns::Start() { return plain_.Start() && tls_.Start(); }

Endpoints StandIns::SandboxEndpoints() const { return alimama_.SandboxEndpoints(cloud_.SandboxEndpoints()); }

void StandIns::RouteClient() const {
  plain_.RouteClient();
  tls_.RouteClient();
  SetEndpoints(SandboxEndpoints());
}

}  // namespace prunko::sandbox
