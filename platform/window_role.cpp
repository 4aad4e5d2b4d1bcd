/*
 * Keeps one file per role that holds this process's id. The constructor makes the folder and
 * writes the file through QSaveFile, WindowRoleHolder reads it back, and the destructor removes it
 * only while it still names this process.
 */
#include "platform/window_role.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace prunko {

QString WindowRoleFile(const QString& role) {
  QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (runtime.isEmpty()) runtime = QDir::tempPath();
  return runtime + QStringLiteral("/Pradelunko/") + role + QStringLiteral(".pid");
}

qint64 WindowRoleHolder(const QString& role) {
  QFile file(WindowRoleFile(role));
  // A missing or unreadable file gives 0, and so does text that is not a number.
  if (!file.open(QIODevice::ReadOnly)) return 0;
  return file.readAll().trimmed().toLongLong();
}

WindowRoleMark::WindowRoleMark(const QString& role) : file_(WindowRoleFile(role)) {
  QDir().mkpath(QFileInfo(file_).path());
  QSaveFile file(file_);
  if (file.open(QIODevice::WriteOnly)) {
    file.write(QByteArray::number(QCoreApplication::applicationPid()));
    file.commit();
  }
}

WindowRoleMark::~WindowRoleMark() {
  // Another instance may have taken the role since: only our own mark goes.
  if (WindowRoleHolder(QFileInfo(file_).completeBaseName()) == QCoreApplication::applicationPid()) {
    QFile::remove(file_);
  }
}

}  // namespace prunko
