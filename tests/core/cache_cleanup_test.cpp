/*
 * Checks the stale-cache cleanup on a temporary program folder and temp folder. The fixture points
 * the app paths there, installs a fake clock and a recording prompt, and moves the clock forward
 * so that files written now count as old. CleanStaleCache gets a manual event that is never set,
 * so no stop is signalled.
 */
#include "core/cache_cleanup.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "core/app_paths.h"
#include "core/log_sink.h"
#include "support/fake_clock.h"
#include "support/process_state.h"
#include "support/recording_prompt.h"
#include "support/test_support.h"

namespace prunko {
namespace {

class CacheCleanup : public ::testing::Test {
 protected:
  void SetUp() override {
    AppPaths paths;
    paths.exe_dir = dir_.File("exe/");
    paths.temp_dir = dir_.File("temp/");
    SetPaths(paths);
    // Both folders must exist before files are written into them.
    QDir().mkpath(paths.temp_dir);
    QDir().mkpath(paths.exe_dir + "Log/");
  }
  static void Files(const QString& folder, int count) {
    // Names run from 0.jpg upward, so a second call on the same folder rewrites the names the
    // first one made.
    for (int i = 0; i < count; ++i) test::WriteAll(folder + QStringLiteral("%1.jpg").arg(i), "JPEG");
  }
  // The clock `days` days after the files were made.
  void Later(int days) { clock_.SetLocalNow(QDateTime::currentDateTime().addDays(days)); }

  // Members are built in order, so each Scoped guard comes after the fake it installs.
  test::ScopedProcessState state_;
  test::TempFolder dir_;
  FakeClock clock_;
  ScopedClock use_clock_{clock_};
  test::RecordingPrompt prompt_;
  ScopedPrompt use_prompt_{prompt_};
  const Event never_stopped_{EventReset::kManual};
};

// A thousand stale files are left alone; above that the user is asked.
TEST_F(CacheCleanup, AskedAboveAThousandStaleFiles) {
  Files(Paths().temp_dir, 995);
  Files(Paths().exe_dir + "Log/", 5);
  Later(8);
  // Exactly 1000 stale files is not above the limit, so nothing is deleted and no prompt is shown.
  EXPECT_EQ(CleanStaleCache(never_stopped_), 0);
  EXPECT_TRUE(prompt_.Shown().empty());
  // The scan starts with a 10 s sleep.
  EXPECT_EQ(clock_.Sleeps().front(), 10000);
  EXPECT_TRUE(AppLog().Text().contains(QStringLiteral("缓存文件扫描完毕,发现1000个过期缓存文件")));

  // Six files into a folder holding 0.jpg to 4.jpg add only 5.jpg: 995 + 6 = 1001.
  Files(Paths().exe_dir + "Log/", 6);  // one more
  prompt_.AnswerNext(kPromptNo);
  // Answering No deletes nothing. The next call asks again, and Yes deletes all 1001.
  EXPECT_EQ(CleanStaleCache(never_stopped_), 0);
  prompt_.AnswerNext(kPromptYes);
  EXPECT_EQ(CleanStaleCache(never_stopped_), 1001);
  ASSERT_EQ(prompt_.Shown().size(), 2u);
  EXPECT_EQ(prompt_.Shown()[0], (PromptBox{QStringLiteral("软件临时目录下有1001张过期图片，是否立即清理？"),
                                           QStringLiteral("缓存文件清理"), PromptIcon::kQuestion, true,
                                           PromptButtons::kYesNo}));
  EXPECT_TRUE(QDir(Paths().temp_dir).isEmpty());
  EXPECT_TRUE(AppLog().Text().contains(QStringLiteral("过期缓存文件清理完毕,共清理1001个")));
}

// Pictures count after 3 days, the program's log files after 7.
TEST_F(CacheCleanup, EachFolderHasItsAge) {
  Files(Paths().temp_dir, 2);
  Files(Paths().exe_dir + "Log/", 3);
  Later(5);
  // After 5 days only the two pictures are past their 3 days. After 9 days the three logs are past
  // their 7 as well.
  EXPECT_EQ(StaleCacheFiles().size(), 2);
  Later(9);
  EXPECT_EQ(StaleCacheFiles().size(), 5);
}

}  // namespace
}  // namespace prunko
