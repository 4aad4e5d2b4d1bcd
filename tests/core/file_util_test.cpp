/*
 * File helpers are run on real files in a TempFolder: reading and writing bytes, text that passes
 * through the process ANSI code page set by ScopedAnsiCodePage, listing files older than a number
 * of whole days by FakeClock time, and adding a trailing separator.
 */
#include "core/file_util.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "support/fake_clock.h"
#include "support/test_support.h"

namespace prunko {
namespace {

using test::TempFolder;

TEST(FileUtil, ReadAndWriteBytes) {
  TempFolder dir;
  const QString path = dir.File("a.txt");
  EXPECT_FALSE(FileExists(path));
  // The explicit length of 12 keeps the embedded NUL, so all the bytes reach the file while
  // ReadFileBytes stops at that NUL.
  EXPECT_TRUE(WriteFileBytes(path, QByteArray("first\0second", 12)));
  EXPECT_TRUE(FileExists(path));
  EXPECT_TRUE(FileExists(dir.path()));  // a folder counts
  EXPECT_EQ(test::ReadAll(path).size(), 12);
  QByteArray read;
  EXPECT_TRUE(ReadFileBytes(path, read));
  EXPECT_EQ(read, "first");  // up to the first NUL
  EXPECT_TRUE(WriteFileBytes(path, "short"));  // truncates
  EXPECT_EQ(test::ReadAll(path), "short");
  EXPECT_FALSE(ReadFileBytes(dir.File("missing"), read));
  // A missing parent folder makes the write fail; the folders are not created.
  EXPECT_FALSE(WriteFileBytes(dir.File("no/such/folder/x"), "x"));
  // Nothing is left behind by the atomic replace.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.txt"});
}

TEST(FileUtil, TextFilesUseTheAnsiCodePage) {
  TempFolder dir;
  const QString path = dir.File("t.txt");
  const QString text = QString::fromUtf8("券后价9.9元\r\n");
  EXPECT_TRUE(WriteTextFile(path, text));
  EXPECT_EQ(ReadTextFile(path), text);
  EXPECT_EQ(ReadTextFile(dir.File("missing")), QString());
  test::ScopedAnsiCodePage gbk("GBK");
  ASSERT_TRUE(gbk.ok());
  EXPECT_TRUE(WriteTextFile(path, QString::fromUtf8("你ก")));
  // Under GBK the Thai letter has no form, so it is stored as '?' and reads back as '?'.
  EXPECT_EQ(test::ReadAll(path), QByteArray("\xC4\xE3?"));
  EXPECT_EQ(ReadTextFile(path), QString::fromUtf8("你?"));
}

TEST(FileUtil, ListFilesOlderThanCountsWholeDays) {
  TempFolder dir;
  test::WriteAll(dir.File("old.jpg"), "x");
  test::WriteAll(dir.File(".hidden"), "x");
  QDir(dir.path()).mkdir("sub");
  test::WriteAll(dir.File("sub/deep.jpg"), "x");

  // The clock runs four days and one hour ahead of real time, so the files just written are 4 days
  // and 1 hour old. Counted in whole days that is 4, which is more than 3 but not more than 4.
  FakeClock clock(QDateTime::currentDateTime().addDays(4).addSecs(3600));
  ScopedClock use(clock);
  // Dropping TempFolder's trailing separator shows that ListFilesOlderThan adds one itself.
  const QString folder = dir.path().chopped(1);  // the separator is added
  EXPECT_EQ(ListFilesOlderThan(folder, 3), QStringList{dir.File("old.jpg")});
  EXPECT_EQ(ListFilesOlderThan(folder, 4), QStringList{});  // 4 days is not more than 4
  EXPECT_EQ(ListFilesOlderThan(dir.File("missing"), 0), QStringList{});
}

TEST(FileUtil, WithTrailingSeparator) {
  EXPECT_EQ(WithTrailingSeparator("/a/b"), QDir::toNativeSeparators("/a/b/"));
  EXPECT_EQ(WithTrailingSeparator("/a/b/"), QDir::toNativeSeparators("/a/b/"));
}

}  // namespace
}  // namespace prunko
