#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "ui/on_ui_thread.h"

class QMenu;

namespace prunko::test {

// Processes the UI thread's events until `done` holds or `limit` passes, as
// the program's own waits for its workers do.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  return ServeEventsUntil(done, limit);
}

// The control called `name` under `root`; fails the test with the name
// when there is none of that type.
template <typename T>
T* Find(QWidget& root, const char* name) {
  T* found = root.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << "no control " << name;
  return found;
}

// Acts on the next modal dialog once it runs (its exec() blocks the
// test): `act` gets the dialog, found as the active modal widget.
void OnNextModal(std::function<void(QWidget& dialog)> act);

// The same for the next popup menu (its exec() blocks as well).
void OnNextMenu(std::function<void(QMenu& menu)> act);
// The texts of a menu's items, in order.
QStringList MenuTexts(const QMenu& menu);
// Chooses the item with this text as a user would (the menu closes); fails
// the test and closes the menu when there is none.
void Choose(QMenu& menu, const QString& text);

// Saves `widget` at its current size as <screenshot folder>/<name>.png
// (PRUNKO_SCREENSHOT_DIR, else the build folder's screenshots/), for people
// to look at. Returns the file's path.
QString Screenshot(QWidget& widget, const QString& name);

}  // namespace prunko::test
