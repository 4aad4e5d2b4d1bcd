// prunko-sandbox --home DIR: runs every stand-in on loopback and writes
// DIR/endpoints.ini, which points the program (started with
// PRADELUNKO_HOME=DIR) at them; a home without settings yet gets the demo
// account remembered in its config.cfg. Runs until interrupted.

#include <QDir>
#include <QString>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

#include "core/app_config.h"
#include "core/config_file.h"
#include "core/file_util.h"
#include "sandbox/cloud_seed.h"
#include "sandbox/stand_ins.h"

namespace {

std::atomic<bool> stop_requested{false};

void RequestStop(int) { stop_requested = true; }

QString ConnectTo(const std::string& host, int port) {
  return QString::fromStdString(host) + QStringLiteral("=127.0.0.1:") + QString::number(port) + QStringLiteral("\r\n");
}

// The endpoints file: the roles, where each host is, and the certificate.
QString EndpointsIni(const prunko::Endpoints& e, const prunko::sandbox::StandInServer& plain,
                     const prunko::sandbox::StandInServer& tls) {
  QString ini = prunko::EndpointsSection(e);
  ini += QStringLiteral("[ConnectTo]\r\n");
  for (const std::string& host : plain.hosts()) {
    if (host.front() != '*') ini += ConnectTo(host, plain.port());
  }
  // Each seeded user's own summary site.
  for (const prunko::sandbox::SeedAccount& a : prunko::sandbox::SeedAccounts()) {
    const QString site = QString::number(static_cast<quint32>(a.user_id & 0xFFFFFFFF), 36) + e.summary_site_suffix;
    ini += ConnectTo(site.toStdString(), plain.port());
  }
  for (const std::string& host : tls.hosts()) ini += ConnectTo(host, tls.port());
  ini += QStringLiteral("[Http]\r\nca_file=") + tls.certificate_path() + QStringLiteral("\r\n");
  return ini;
}

}  // namespace

int main(int argc, char* argv[]) {
  using namespace prunko::sandbox;
  if (argc != 3 || std::strcmp(argv[1], "--home") != 0) {
    std::fprintf(stderr, "usage: prunko-sandbox --home DIR\n");
    return 1;
  }
  const QString home = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(home);

  StandIns stand_ins;
  if (!stand_ins.Start()) {
    std::fprintf(stderr, "prunko-sandbox: cannot listen on loopback\n");
    return 1;
  }
  // The login window then opens with the demo account filled in. Written
  // before the endpoints file, which tells scripts/run the home is ready.
  const SeedAccount demo = SeedAccounts().front();
  prunko::AppConfig config;
  config.config_path = prunko::WithTrailingSeparator(home) + QStringLiteral("config.cfg");
  if (!prunko::FileExists(config.config_path)) {
    config.username = QString::fromStdString(demo.mobile);
    config.password = QString::fromStdString(demo.password);
    prunko::SaveAccount(config);
    prunko::SaveGeneralSettings(config);
  }
  const QString path = prunko::WithTrailingSeparator(home) + QStringLiteral("endpoints.ini");
  if (!prunko::WriteTextFile(path, EndpointsIni(stand_ins.SandboxEndpoints(), stand_ins.plain(), stand_ins.tls()))) {
    std::fprintf(stderr, "prunko-sandbox: cannot write %s\n", qPrintable(path));
    return 1;
  }
  std::printf("prunko-sandbox: stand-ins on 127.0.0.1:%d and :%d, endpoints in %s\n", stand_ins.plain().port(),
              stand_ins.tls().port(), qPrintable(path));
  std::printf("prunko-sandbox: log in with %s / %s\n", demo.mobile.c_str(), demo.password.c_str());
  std::fflush(stdout);

  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  while (!stop_requested) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  return 0;
}
