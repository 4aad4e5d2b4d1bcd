#include "support/widget_helpers.h"

#include <QDir>
#include <QPixmap>

namespace prunko::test {

QString Screenshot(QWidget& widget, const QString& name) {
  QString dir = qEnvironmentVariable("PRUNKO_SCREENSHOT_DIR");
  if (dir.isEmpty()) dir = QStringLiteral(PRUNKO_DEFAULT_SCREENSHOT_DIR);
  QDir().mkpath(dir);
  QCoreApplication::processEvents();
  const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
  EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
  return path;
}

}  // namespace prunko::test
