/*
 * Three logging pieces are covered. LogFileWriter appends each entry, prefixed with its time and
 * ended with CRLF, to a daily output or err file. InstallLogFileWriter sets the process-wide
 * writer that the free WriteOutput uses, dropping entries while none is installed. LogSink formats
 * printf-style text, keeps a size-capped copy ending in "\n", writes to the installed file, pauses
 * through the clock and tells its listener while visible. Time comes from FakeClock or GateClock,
 * so prefixes and pauses are exact.
 */
#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/log_file.h"
#include "core/log_sink.h"
#include "support/fake_clock.h"
#include "support/process_state.h"
#include "support/test_support.h"

namespace prunko {
namespace {

using test::TempFolder;

TEST(LogFileWriter, DailyFilesAcrossMidnight) {
  TempFolder dir;
  FakeClock clock(QDateTime(QDate(2018, 1, 5), QTime(23, 59, 58)));
  ScopedClock use(clock);
  LogFileWriter writer(dir.path() + "log");  // the separator is added
  writer.WriteOutput(u"one");
  writer.WriteError(QString::fromUtf8("GoodsManager::ThreadWorker发生一个异常"));
  // 23:59:58 plus 3000 ms is 00:00:01 on the next day, so the file is picked from each entry's own
  // time.
  clock.Advance(3000);
  writer.WriteOutput(u"two");
  EXPECT_EQ(test::ReadAll(dir.File("log/output_2018-1-5.txt")), "23:59:58  one\r\n");
  EXPECT_EQ(test::ReadAll(dir.File("log/err_2018-1-5.txt")),
            QString::fromUtf8("23:59:58  GoodsManager::ThreadWorker发生一个异常\r\n").toUtf8());
  EXPECT_EQ(test::ReadAll(dir.File("log/output_2018-1-6.txt")), "00:00:01  two\r\n");
}

TEST(LogFileWriter, RecreatesItsFolderAndWritesAnsi) {
  TempFolder dir;
  FakeClock clock(QDateTime(QDate(2017, 5, 26), QTime(8, 0, 0)));
  ScopedClock use(clock);
  test::ScopedAnsiCodePage gbk("GBK");
  ASSERT_TRUE(gbk.ok());
  LogFileWriter writer(dir.File("log/"));
  writer.WriteOutput(u"a");
  // The folder is deleted after the first write to show that the writer makes it again for the
  // next entry.
  ASSERT_TRUE(QDir(dir.File("log")).removeRecursively());
  writer.WriteOutput(QString::fromUtf8("你ก"));
  writer.WriteOutput(u"line\r\n");
  // Text that already ends in CRLF still gets its own CRLF, which leaves a blank line.
  EXPECT_EQ(test::ReadAll(dir.File("log/output_2017-5-26.txt")), "08:00:00  \xC4\xE3?\r\n08:00:00  line\r\n\r\n");
}

TEST(LogFileWriter, AnEntryThatCannotBeWrittenIsLostAlone) {
  TempFolder dir;
  FakeClock clock(QDateTime(QDate(2018, 1, 5), QTime(9, 0, 0)));
  ScopedClock use(clock);
  // A folder in place of the output file makes that one write fail, yet the later err entry still
  // lands, so the failure does not stop the writer.
  ASSERT_TRUE(QDir().mkpath(dir.File("log/output_2018-1-5.txt")));  // a folder in the file's place
  LogFileWriter writer(dir.File("log"));
  writer.WriteOutput(u"lost");
  writer.WriteError(u"kept");
  EXPECT_EQ(test::ReadAll(dir.File("log/err_2018-1-5.txt")), "09:00:00  kept\r\n");
}

TEST(LogFileWriter, ProcessWriterAndConcurrentAppends) {
  test::ScopedProcessState state;
  TempFolder dir;
  FakeClock clock(QDateTime(QDate(2018, 1, 5), QTime(9, 0, 0)));
  ScopedClock use(clock);
  WriteOutput(u"dropped before a writer exists");
  InstallLogFileWriter(dir.File("log"));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 50; ++i) WriteOutput(u"entry");
    });
  }
  for (auto& t : threads) t.join();
  InstallLogFileWriter({});
  WriteOutput(u"dropped after");
  const QByteArray all = test::ReadAll(dir.File("log/output_2018-1-5.txt"));
  // There are 4 threads × 50 = 200 entries of 17 bytes each: 10 for the time and spaces, 5 for the
  // text and 2 for CRLF. A total of 3400 bytes shows that no bytes were interleaved and that
  // neither dropped line reached the file.
  EXPECT_EQ(all.count("09:00:00  entry\r\n"), 200);
  EXPECT_EQ(all.size(), 200 * 17);
}

class CountingListener : public LogSinkListener {
 public:
  // The counter is atomic because Print calls the listener on the printing thread.
  void LogTextChanged() override { ++calls; }
  std::atomic<int> calls{0};
};

TEST(LogSink, PrintsToFileAndTextPausingThroughTheClock) {
  test::ScopedProcessState state;
  TempFolder dir;
  FakeClock clock(QDateTime(QDate(2018, 1, 5), QTime(9, 30, 0)));
  ScopedClock use(clock);
  InstallLogFileWriter(dir.File("log"));
  LogSink sink;
  sink.Print(u"【×】%s", QString::fromUtf8("CPanelSendUI::ThreadSend中发生一个异常"));
  // %% prints a literal percent sign, and %.1f of 12.25 is expected as 12.2.
  sink.Print(u"rate %.1f%% of %d", 12.25, 3);
  InstallLogFileWriter({});
  EXPECT_EQ(sink.Text(), QString::fromUtf8("09:30:00  【×】CPanelSendUI::ThreadSend中发生一个异常\n"
                                           "09:30:00  rate 12.2% of 3\n"));
  EXPECT_EQ(test::ReadAll(dir.File("log/output_2018-1-5.txt")),
            QString::fromUtf8("09:30:00  【×】CPanelSendUI::ThreadSend中发生一个异常\r\n"
                              "09:30:00  rate 12.2% of 3\r\n")
                .toUtf8());
  // Each Print pauses 50 ms through the clock, and FakeClock records that pause instead of
  // waiting.
  EXPECT_EQ(clock.Sleeps(), (std::vector<qint64>{50, 50}));
}

TEST(LogSink, KeepsTheLast30000CharactersOncePast31000) {
  FakeClock clock;
  ScopedClock use(clock);
  LogSink sink;
  // A line is 10 characters of time and spaces, 89 of text and 1 newline, so 310 lines make
  // exactly 31000 characters.
  const QString line(89, u'x');  // 100 characters a line with time and "\n"
  for (int i = 0; i < 310; ++i) sink.Print(u"%s", line);
  EXPECT_EQ(sink.Text().size(), 31000);  // not yet above
  // This 15-character line takes the text to 31015, above 31000, so only the last 30000 characters
  // are kept.
  sink.Print(u"%s", u"last");
  const QString text = sink.Text();
  EXPECT_EQ(text.size(), 30000);
  EXPECT_TRUE(text.endsWith(u"  last\n"));
  // 30000 = 15 + 299 × 100 + 85, so the kept text starts inside a line. The count is 1 + 299 + 1
  // newlines, which shows the cut falls on a character count rather than a line boundary.
  EXPECT_EQ(text.count(u'\n'), 301);
}

TEST(LogSink, TellsTheListenerOnlyWhileShown) {
  FakeClock clock;
  ScopedClock use(clock);
  LogSink sink;
  CountingListener listener;
  sink.SetListener(&listener);
  sink.Print(u"hidden");
  EXPECT_EQ(listener.calls.load(), 0);
  sink.SetVisible(true);
  sink.Print(u"shown");
  EXPECT_EQ(listener.calls.load(), 1);
  // Lines printed while hidden are still kept in the text.
  EXPECT_TRUE(sink.Text().contains(u"hidden"));  // what the window shows on opening
  sink.SetVisible(false);
  sink.Print(u"hidden again");
  EXPECT_EQ(listener.calls.load(), 1);
}

TEST(LogSink, ConcurrentPrintersAndAReader) {
  FakeClock clock;
  ScopedClock use(clock);
  LogSink sink;
  CountingListener listener;
  sink.SetListener(&listener);
  sink.SetVisible(true);
  std::atomic<bool> done{false};
  std::thread reader([&] {
    while (!done) {
      const QString copy = sink.Text();
      // Every snapshot ends in a newline, so Text never shows a line only partly appended.
      ASSERT_TRUE(copy.isEmpty() || copy.endsWith(u'\n'));
    }
  });
  std::vector<std::thread> printers;
  for (int t = 0; t < 3; ++t) {
    printers.emplace_back([&sink, t] {
      for (int i = 0; i < 200; ++i) sink.Print(u"thread %d line %d", t, i);
    });
  }
  for (auto& p : printers) p.join();
  done = true;
  reader.join();
  // 3 × 200 prints gives 600 calls and 600 pauses, one of each per Print.
  EXPECT_EQ(listener.calls.load(), 600);
  EXPECT_EQ(clock.Sleeps().size(), 600u);
}

// A clock whose sleeps hold their thread until the test lets go.
class GateClock final : public Clock {
 public:
  // The fixed time makes every prefix 09:00:00.
  qint64 TickCount() override { return 0; }
  QDateTime LocalNow() override { return QDateTime(QDate(2018, 1, 5), QTime(9, 0, 0)); }
  // The sleep signals that it has started, then blocks in real time until the test sets the gate.
  void Sleep(qint64) override {
    ++sleeps;
    sleeping.Set();
    gate.WaitRealFor(-1);
  }
  bool Wait(Event& event, qint64 timeout_ms) override { return event.WaitRealFor(timeout_ms); }
  bool SleepUnless(const Event& stop, qint64 ms) override { return stop.WaitSetFor(ms); }

  std::atomic<int> sleeps{0};
  Event sleeping{EventReset::kManual};
  Event gate{EventReset::kManual};
};

TEST(LogSink, TheUiThreadNeitherPausesNorWaitsForAPausingWorker) {
  test::ScopedProcessState state;
  TempFolder dir;
  GateClock clock;
  ScopedClock use(clock);
  InstallLogFileWriter(dir.File("log"));
  int argc = 1;
  char name[] = "log_test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);  // its thread, this one, is the UI thread
  LogSink sink;

  std::thread worker([&] { sink.Print(u"worker"); });
  ASSERT_TRUE(clock.sleeping.WaitRealFor(10000));  // the worker pauses, holding its turn
  // Bounded: a UI print that waited for the worker would be let go here and
  // be caught by the expectations below, not hang the test.
  std::atomic<bool> ui_done{false};
  std::thread watchdog([&] {
    test::WaitUntil([&] { return ui_done.load(); }, std::chrono::seconds(5));
    clock.gate.Set();
  });
  // The UI print must return without pausing and without waiting on the paused worker. If it
  // waited, only the watchdog's release after 5 s would free it, and worker_still_pausing would be
  // false.
  sink.Print(u"ui");
  const bool worker_still_pausing = !clock.gate.IsSet();
  ui_done = true;
  watchdog.join();
  worker.join();

  EXPECT_TRUE(worker_still_pausing);
  EXPECT_EQ(clock.sleeps.load(), 1);  // the worker's alone
  // The worker's line comes first, so its text and file entry were written before it paused.
  EXPECT_EQ(sink.Text(), "09:00:00  worker\n09:00:00  ui\n");
  EXPECT_EQ(test::ReadAll(dir.File("log/output_2018-1-5.txt")), "09:00:00  worker\r\n09:00:00  ui\r\n");
}

class LoggingListener : public LogSinkListener {
 public:
  explicit LoggingListener(LogSink& sink) : sink_(sink) {}
  // Printing from inside the change callback re-enters the sink.
  void LogTextChanged() override { sink_.Print(u"refreshed"); }

 private:
  LogSink& sink_;
};

TEST(LogSinkDeathTest, AListenerThatLogsStopsTheProgramInsteadOfDeadlocking) {
  FakeClock clock;
  ScopedClock use(clock);
  LogSink sink;
  LoggingListener listener(sink);
  sink.SetListener(&listener);
  sink.SetVisible(true);
  // The re-entrant print is expected to end the program with a message containing "must not log"
  // rather than hang.
  EXPECT_DEATH(sink.Print(u"line"), "must not log");
}

}  // namespace
}  // namespace prunko
