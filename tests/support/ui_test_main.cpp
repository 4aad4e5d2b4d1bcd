// The main of the UI test programs. ctest's test discovery runs them
// without the environment scripts/test sets, so the program picks the
// offscreen platform itself before the application exists; a fixed CJK font
// makes the screenshots show the Chinese texts the same way everywhere;
// the skin is the program's own.

#include <QApplication>
#include <QFont>
#include <QLocale>

#include <gtest/gtest.h>

#include "ui/skin_loader.h"

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QLocale::setDefault(QLocale::c());
  QApplication app(argc, argv);
  QApplication::setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 9));
  prunko::LoadSkin(app);
  ::testing::InitGoogleTest(&argc, argv);
  // Death tests run in a fresh copy of the program: the application's
  // threads do not survive a fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  return RUN_ALL_TESTS();
}
