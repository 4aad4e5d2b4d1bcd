/*
 * Current reads every process-wide record through its getter into one value, and Install writes
 * each one back through its setter, with the clock, desktop and prompt pointers set last. Install
 * replaces the whole cookie store and reinstalls the log file writer for log_dir, so installing a
 * default-made value also turns the log files off.
 */
#include "support/process_state.h"

#include "core/log_file.h"

namespace prunko::test {

ProcessRecords ProcessRecords::Current() {
  ProcessRecords r;
  r.config = CurrentConfig();
  r.paths = Paths();
  r.endpoints = CurrentEndpoints();
  r.http_settings = CurrentHttpSettings();
  r.account = CurrentAccount();
  r.taobao_auth = CurrentTaobaoAuth();
  r.alimama_session = CurrentAlimamaSession();
  r.cookies = BrowserCookies().All();
  r.log_text = AppLog().Text();
  r.log_visible = AppLog().visible();
  r.log_listener = AppLog().listener();
  r.log_dir = InstalledLogFileDir();
  r.clock = InstalledClock();
  r.desktop = InstalledDesktop();
  r.prompt = InstalledPrompt();
  return r;
}

void ProcessRecords::Install() const {
  UpdateConfig([this](AppConfig& c) { c = config; });
  SetPaths(paths);
  SetEndpoints(endpoints);
  SetHttpSettings(http_settings);
  SetAccount(account);
  SetTaobaoAuth(taobao_auth);
  SetAlimamaSession(alimama_session);
  BrowserCookies().Replace(cookies);
  AppLog().SetText(log_text);
  AppLog().SetVisible(log_visible);
  AppLog().SetListener(log_listener);
  InstallLogFileWriter(log_dir);
  SetClock(clock);
  SetDesktop(desktop);
  SetPrompt(prompt);
}

}  // namespace prunko::test
