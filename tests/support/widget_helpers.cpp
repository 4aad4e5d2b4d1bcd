/*
 * Lets a UI test act on dialogs and popup menus whose exec() blocks it: a timer on the UI thread
 * polls for the next active modal or popup widget and hands it to a callback. Because exec()
 * blocks, OnNextModal and OnNextMenu go before the call that opens the dialog or menu; the timer
 * fires inside that call's own event loop. The file also reads and chooses menu items and saves
 * screenshots once pending events are handled.
 */
#include "support/widget_helpers.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QPixmap>

namespace prunko::test {

namespace {

// Polls until `find` gives a widget (its own event loop is running by then).
void OnNext(QWidget* (*find)(), std::function<void(QWidget&)> act) {
  // The timer has no parent and deletes itself once a widget turns up; until then it polls every 5
  // ms with no time limit.
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, find, act = std::move(act)] {
    QWidget* found = find();
    if (!found) return;
    // Stopping before act runs keeps a later tick from calling act again while act's own clicks
    // spin the event loop.
    timer->stop();
    timer->deleteLater();
    act(*found);
  });
  timer->start();
}

}  // namespace

void OnNextModal(std::function<void(QWidget& dialog)> act) { OnNext(&QApplication::activeModalWidget, std::move(act)); }

void OnNextMenu(std::function<void(QMenu& menu)> act) {
  OnNext(&QApplication::activePopupWidget, [act = std::move(act)](QWidget& popup) {
    // A popup that is not a QMenu still ends the polling, and act is then never called.
    if (auto* menu = qobject_cast<QMenu*>(&popup)) act(*menu);
  });
}

QStringList MenuTexts(const QMenu& menu) {
  QStringList texts;
  for (const QAction* action : menu.actions()) texts << action->text();
  return texts;
}

void Choose(QMenu& menu, const QString& text) {
  for (QAction* action : menu.actions()) {
    if (action->text() != text) continue;
    menu.setActiveAction(action);
    QTest::keyClick(&menu, Qt::Key_Return);
    return;
  }
  ADD_FAILURE() << "no menu item " << text.toStdString();
  // Closing the menu ends its exec(), so the blocked test goes on after the failure.
  menu.close();
}

QString Screenshot(QWidget& widget, const QString& name) {
  QString dir = qEnvironmentVariable("PRUNKO_SCREENSHOT_DIR");
  if (dir.isEmpty()) dir = QStringLiteral(PRUNKO_DEFAULT_SCREENSHOT_DIR);
  QDir().mkpath(dir);
  // What the events change (rows, texts) asks for a new layout in turn.
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents();
  const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
  // A failed save is a non-fatal expectation; the path is returned either way.
  EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
  return path;
}

}  // namespace prunko::test
