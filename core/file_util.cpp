/*
 * Reads and writes whole files as bytes or as ANSI-code-page text, moves unreadable files aside,
 * and lists aging files in a folder. Writes go through WriteFileBytes, which replaces the target
 * only once every byte is down. The text helpers wrap the byte reader and writer with the
 * code-page conversions.
 */
#include "core/file_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "core/clock.h"
#include "core/text_convert.h"

namespace prunko {

bool FileExists(const QString& path) { return !path.isEmpty() && QFileInfo::exists(path); }

bool ReadFileBytes(const QString& path, QByteArray& out) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  out = file.readAll();
  const qsizetype nul = out.indexOf('\0');
  // Everything from the first NUL on is dropped, so a file padded with zero bytes reads as its
  // text alone; ReadWholeFile keeps those bytes.
  if (nul >= 0) out.truncate(nul);
  return true;
}

bool ReadWholeFile(const QString& path, QByteArray& out) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  out = file.readAll();
  return file.error() == QFileDevice::NoError;
}

QString SetDamagedFileAside(const QString& path) {
  const QFileInfo info(path);
  const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
  const QString stem = info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral(".damaged-") +
                       CurrentClock().LocalNow().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  // The first free name is taken: for config.cfg the tries are config.damaged-<time>.cfg, then
  // config.damaged-<time>-2.cfg, up to -999. When every name is taken, or the rename to the free
  // one fails, the result is empty and the file stays where it was.
  for (int copy = 1; copy < 1000; ++copy) {
    const QString aside = stem + (copy == 1 ? QString() : u'-' + QString::number(copy)) + suffix;
    if (FileExists(aside)) continue;
    return QFile::rename(path, aside) ? aside : QString();
  }
  return {};
}

bool WriteFileBytes(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  // Unbuffered, so a write cut short by a full disk says so: through Qt's
  // buffer the short write is lost, and commit() would put half a file in
  // place of the whole one.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
  if (file.write(bytes) != bytes.size()) {
    // The temporary file is discarded, so the old content stays in place.
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

QString ReadTextFile(const QString& path) {
  QByteArray bytes;
  if (!ReadFileBytes(path, bytes)) return {};
  return AnsiToWide(bytes);
}

bool WriteTextFile(const QString& path, QStringView text) { return WriteFileBytes(path, WideToAnsi(text)); }

QStringList ListFilesOlderThan(const QString& folder, int days) {
  QStringList old_files;
  const QString dir_path = WithTrailingSeparator(folder);
  const QDir dir(dir_path);
  if (!dir.exists()) return old_files;
  const QDateTime now = CurrentClock().UtcNow();
  const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QFileInfo& entry : entries) {
    if (entry.fileName().startsWith(u'.')) continue;
    // Not every file system keeps a creation time; the last change stands in.
    QDateTime created = entry.birthTime();
    if (!created.isValid()) created = entry.lastModified();
    // Whole days, rounded down: with days = 3, a file 3 days and 23 hours old gives 3, which is
    // not more than 3, so it is not listed.
    const qint64 age_days = created.msecsTo(now) / (1000LL * 60 * 60 * 24);
    if (age_days > days) old_files.append(dir_path + entry.fileName());
  }
  return old_files;
}

QString WithTrailingSeparator(const QString& dir) {
  const QString native = QDir::toNativeSeparators(dir);
  if (native.endsWith(QDir::separator())) return native;
  return native + QDir::separator();
}

}  // namespace prunko
