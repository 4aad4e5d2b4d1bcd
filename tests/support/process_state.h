#pragma once

#include <QList>
#include <QString>

#include "alimama/alimama_session.h"
#include "cloud/account_session.h"
#include "cloud/taobao_auth.h"
#include "core/app_config.h"
#include "core/app_paths.h"
#include "core/clock.h"
#include "core/log_sink.h"
#include "core/prompt.h"
#include "net/cookie_store.h"
#include "net/endpoints.h"
#include "net/http_settings.h"
#include "platform/desktop.h"

namespace prunko::test {

// Every process-wide record a test may change; a default-made one holds
// what a fresh process starts with.
struct ProcessRecords {
  AppConfig config;
  AppPaths paths;
  Endpoints endpoints = DefaultEndpoints();
  HttpSettings http_settings;
  AccountSession account;
  TaobaoAuth taobao_auth;
  AlimamaSession alimama_session;
  QList<BrowserCookie> cookies;
  QString log_text;
  bool log_visible = false;
  LogSinkListener* log_listener = nullptr;
  QString log_dir;         // of the log files; empty: none are written
  Clock* clock = nullptr;      // nullptr: the real clock
  Desktop* desktop = nullptr;  // nullptr: the platform's
  Prompt* prompt = nullptr;    // nullptr: boxes go to the log

  static ProcessRecords Current();
  void Install() const;
};

// Saves the process-wide records when made and puts them back when it goes,
// however the test ends (an ASSERT that returns early included); in between
// they start from a fresh process's values. A fixture holds one as its
// first member, so that it is restored last.
class ScopedProcessState {
 public:
  ScopedProcessState() : saved_(ProcessRecords::Current()) { ProcessRecords().Install(); }
  ~ScopedProcessState() { saved_.Install(); }
  ScopedProcessState(const ScopedProcessState&) = delete;
  ScopedProcessState& operator=(const ScopedProcessState&) = delete;

 private:
  const ProcessRecords saved_;
};

}  // namespace prunko::test
