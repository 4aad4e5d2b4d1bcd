#include "core/log_file.h"

#include <QDir>
#include <QFile>

#include <memory>

#include "core/clock.h"
#include "core/date_util.h"
#include "core/file_util.h"
#include "core/no_destructor.h"
#include "core/text_convert.h"

namespace prunko {

LogFileWriter::LogFileWriter(const QString& dir) : dir_(WithTrailingSeparator(dir)) {}

bool LogFileWriter::WriteOutput(QStringView text) { return Append(u"output_", text); }

bool LogFileWriter::WriteError(QStringView text) { return Append(u"err_", text); }

bool LogFileWriter::Append(QStringView prefix, QStringView text) {
  try {
    // The folder may have been deleted while the program runs.
    QDir().mkpath(dir_);
    const QDateTime now = CurrentClock().LocalNow();
    QString path = dir_;
    path += prefix;
    path += FormatDate(now.date());
    path += u".txt";
    QString entry = FormatTime(now.time());
    entry += u"  ";
    entry += text;
    const QByteArray line = WideToAnsi(entry) + "\r\n";
    std::lock_guard lock(mutex_);
    QFile file(path);
    // Unbuffered: a write cut short says so (see WriteFileBytes).
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return false;
    const qint64 size_before = file.size();
    if (file.write(line) == line.size()) return true;
    // Not half a line: the next entry starts on a line of its own.
    file.resize(size_before);
    return false;
  } catch (...) {
    // Logging never fails its caller.
    return false;
  }
}

namespace {

// The installed writer; never destroyed, as threads may log while the
// process ends.
struct InstalledWriter {
  std::mutex mutex;
  std::shared_ptr<LogFileWriter> writer;
};

InstalledWriter& Installed() {
  static NoDestructor<InstalledWriter> installed;
  return *installed;
}

std::shared_ptr<LogFileWriter> Writer() {
  InstalledWriter& installed = Installed();
  std::lock_guard lock(installed.mutex);
  return installed.writer;
}

}  // namespace

void InstallLogFileWriter(const QString& dir) {
  auto writer = dir.isEmpty() ? nullptr : std::make_shared<LogFileWriter>(dir);
  InstalledWriter& installed = Installed();
  std::lock_guard lock(installed.mutex);
  installed.writer = std::move(writer);
}

QString InstalledLogFileDir() {
  const std::shared_ptr<LogFileWriter> writer = Writer();
  return writer ? writer->dir() : QString();
}

bool WriteOutput(QStringView text) {
  const std::shared_ptr<LogFileWriter> writer = Writer();
  return !writer || writer->WriteOutput(text);
}

void WriteError(QStringView text) {
  if (auto writer = Writer()) writer->WriteError(text);
}

}  // namespace prunko
