#pragma once

#include <QString>

#include "core/app_config.h"
#include "core/app_paths.h"
#include "support/test_support.h"

namespace prunko::test {

// A program home in a fresh folder, removed after the test: its working
// folders are the process's paths (the home itself, exe/, prunko_temp/,
// cache/ and log/ inside it, none made yet) and config.cfg is in it. Make it
// after the test's ScopedProcessState, which puts the paths back.
class TempHome {
 public:
  TempHome() {
    AppPaths paths;
    paths.app_data_dir = dir_.path();
    paths.exe_dir = dir_.File("exe/");
    paths.temp_dir = dir_.File("prunko_temp/");
    paths.cached_dir = dir_.File("cache/");
    paths.log_dir = dir_.File("log/");
    SetPaths(paths);
    UpdateConfig([this](AppConfig& c) { c.config_path = dir_.File("config.cfg"); });
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  QString path() const { return dir_.path(); }
  QString File(const QString& name) const { return dir_.File(name); }

 private:
  TempFolder dir_;
};

}  // namespace prunko::test
