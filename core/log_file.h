#pragma once

#include <QString>
#include <QStringView>

#include <mutex>

namespace prunko {

// Appends entries to the two daily log files in a folder: "output_" and
// "err_" + the date "%d-%d-%d" + ".txt". One line per entry: the local time
// "%02d:%02d:%02d", two spaces, the text, CR LF, in the ANSI code page.
class LogFileWriter {
 public:
  explicit LogFileWriter(const QString& dir);

  // False when the entry could not be written whole.
  bool WriteOutput(QStringView text);
  bool WriteError(QStringView text);

  const QString& dir() const { return dir_; }

 private:
  bool Append(QStringView prefix, QStringView text);

  const QString dir_;
  std::mutex mutex_;  // one append at a time, from every thread
};

// The process's writer, set up at start-up; until then entries are dropped.
// Installing replaces (and frees) the previous writer; an empty folder removes it.
void InstallLogFileWriter(const QString& dir);
// The installed writer's folder; empty when there is none.
QString InstalledLogFileDir();
// False when the entry could not be written (there is a writer and the
// disk is full, for example).
bool WriteOutput(QStringView text);
void WriteError(QStringView text);

}  // namespace prunko
