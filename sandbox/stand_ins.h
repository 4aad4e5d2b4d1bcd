#pragma once

#include "net/endpoints.h"
#include "sandbox/alimama_stand_in.h"
#include "sandbox/cloud_stand_in.h"
#include "sandbox/stand_in_server.h"

namespace prunko::sandbox {

// Every stand-in as the sandbox program runs them: the cloud service and
// the Alimama site (with the coupon landing and the H5 gateway) on one
// plain server, the microblog API on a TLS one.
class StandIns {
 public:
  // `catalogue_size`: how many goods the cloud and Alimama know.
  explicit StandIns(size_t catalogue_size = kSeedCatalogueSize);
  StandIns(const StandIns&) = delete;
  StandIns& operator=(const StandIns&) = delete;

  // False when a server cannot listen on loopback.
  bool Start();
  // The endpoints that lead to them.
  Endpoints SandboxEndpoints() const;
  // Points this process's client at them: endpoints and host routes.
  void RouteClient() const;

  StandInServer& plain() { return plain_; }
  StandInServer& tls() { return tls_; }
  CloudStandIn& cloud() { return cloud_; }
  AlimamaStandIn& alimama() { return alimama_; }

 private:
  StandInServer plain_;
  CloudStandIn cloud_;
  AlimamaStandIn alimama_;
  StandInServer tls_{StandInServer::Scheme::kHttps};
};

}  // namespace prunko::sandbox
