#include "sandbox/stand_ins.h"

namespace prunko::sandbox {

StandIns::StandIns(size_t catalogue_size) : cloud_(plain_, catalogue_size), alimama_(plain_, catalogue_size) {
  AlimamaStandIn::RouteShortUrlApi(tls_);
  AlimamaStandIn::RouteLoginPages(tls_);
}

// The TLS server is not started when the plain one fails.
bool StandIns::Start() { return plain_.Start() && tls_.Start(); }

Endpoints StandIns::SandboxEndpoints() const { return alimama_.SandboxEndpoints(cloud_.SandboxEndpoints()); }

void StandIns::RouteClient() const {
  plain_.RouteClient();
  tls_.RouteClient();
  SetEndpoints(SandboxEndpoints());
}

}  // namespace prunko::sandbox
