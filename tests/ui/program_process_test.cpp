// The built program as a separate process, ended from outside as the
// desktop ends it at logout.

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <vector>

#include "support/test_support.h"

extern char** environ;

namespace prunko {
namespace {

// The program with its home and runtime folders in `home` and `runtime`,
// on the offscreen platform; its process id.
pid_t StartProgram(const QString& home, const QString& runtime) {
  std::vector<QByteArray> env;
  for (char** e = environ; *e; ++e) {
    const QByteArray entry(*e);
    if (!entry.startsWith("PRADELUNKO_HOME=") && !entry.startsWith("XDG_RUNTIME_DIR=") &&
        !entry.startsWith("QT_QPA_PLATFORM=")) {
      env.push_back(entry);
    }
  }
  env.push_back("PRADELUNKO_HOME=" + QFile::encodeName(home));
  env.push_back("XDG_RUNTIME_DIR=" + QFile::encodeName(runtime));
  env.push_back("QT_QPA_PLATFORM=offscreen");
  std::vector<char*> envp;
  for (QByteArray& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  char program[] = PRUNKO_PROGRAM;
  char* argv[] = {program, nullptr};
  pid_t pid = 0;
  return posix_spawn(&pid, program, nullptr, nullptr, argv, envp.data()) == 0 ? pid : 0;
}

// SIGTERM at the login window: nothing is open to save, the program ends at
// once and its parent sees the signal (status 143 in a shell).
TEST(ProgramProcess, ASigtermAtTheLoginWindowEndsItAtOnceByTheSignal) {
  test::TempFolder home;
  test::TempFolder runtime;
  const QByteArray config = "[Version]\r\nver=1.59\r\n[Velmorind]\r\nusername=13800138000\r\n";
  test::WriteAll(home.File("config.cfg"), config);  // not a first start: no tutorial question
  const pid_t pid = StartProgram(home.path(), runtime.path());
  ASSERT_GT(pid, 0);
  const bool login_shown = test::WaitUntil([&] { return QFile::exists(runtime.File("Pradelunko/VelmorindLogin.pid")); },
                                           std::chrono::seconds(60));
  if (!login_shown) ::kill(pid, SIGKILL);
  ASSERT_TRUE(login_shown);

  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  int status = 0;
  const bool ended = test::WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(10));
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  ASSERT_TRUE(ended);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(test::ReadAll(home.File("config.cfg")), config);
  // It was the program that ended itself, not the signal's default.
  QByteArray log;
  for (const QString& name : QDir(home.File("log")).entryList({QStringLiteral("output_*.txt")}, QDir::Files)) {
    log += test::ReadAll(home.File("log/") + name);
  }
  EXPECT_TRUE(QString::fromUtf8(log).contains(QStringLiteral("收到结束程序的请求（SIGTERM），保存后退出")));
  EXPECT_TRUE(QDir(home.File("cached")).entryList({QStringLiteral("*.damaged-*")}, QDir::Files).isEmpty());
}

}  // namespace
}  // namespace prunko
