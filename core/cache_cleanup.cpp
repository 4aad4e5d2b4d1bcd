/*
 * Lists stale files in the temp folder (older than 3 days) and the executable's "Log" folder
 * (older than 7 days). After a start-up pause it deletes them, but only once the user agrees.
 */
#include "core/cache_cleanup.h"

#include <QFile>

#include "core/app_paths.h"
#include "core/clock.h"
#include "core/file_util.h"
#include "core/format.h"
#include "core/log_sink.h"
#include "core/prompt.h"

namespace prunko {
namespace {

constexpr qint64 kStartDelayMs = 10000;
constexpr qsizetype kAskAbove = 1000;

}  // namespace

QStringList StaleCacheFiles() {
  const AppPaths paths = Paths();
  return ListFilesOlderThan(paths.temp_dir, 3) + ListFilesOlderThan(paths.exe_dir + QStringLiteral("Log/"), 7);
}

int CleanStaleCache(const Event& stop) {
  // Returns 0 with no scan when `stop` is set during the 10 s pause, so a quick exit does not wait
  // for it.
  if (CurrentClock().SleepUnless(stop, kStartDelayMs)) return 0;
  LogPrint(u"开始扫描过期缓存文件");
  const QStringList files = StaleCacheFiles();
  LogPrint(u"缓存文件扫描完毕,发现%d个过期缓存文件", files.size());
  // At 1000 files or fewer nothing is asked and nothing is deleted; only 1001 or more leads to the
  // question.
  if (files.size() <= kAskAbove) return 0;
  const int answer = CurrentPrompt().Show({FormatString(u"软件临时目录下有%d张过期图片，是否立即清理？", files.size()),
                                           QStringLiteral("缓存文件清理"), PromptIcon::kQuestion, true,
                                           PromptButtons::kYesNo});
  if (answer != kPromptYes) return 0;
  for (const QString& file : files) QFile::remove(file);
  LogPrint(u"过期缓存文件清理完毕,共清理%d个", files.size());
  // The count returned and logged is the number of files listed, whether or not each removal
  // succeeded.
  return static_cast<int>(files.size());
}

}  // namespace prunko
