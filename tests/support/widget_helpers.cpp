#include "support/widget_helpers.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QPixmap>

namespace prunko::test {

void OnNextModal(std::function<void(QWidget& dialog)> act) {
  // Polls until the dialog's own event loop is running.
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog) return;
    timer->stop();
    timer->deleteLater();
    act(*dialog);
  });
  timer->start();
}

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
