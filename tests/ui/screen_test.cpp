// What every window test relies on: the test application renders Chinese.

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include "support/widget_helpers.h"

namespace prunko {
namespace {

TEST(TestScreen, RendersChineseWithTheCjkFont) {
  EXPECT_EQ(QGuiApplication::platformName(), u"offscreen");
  const QString text = QString::fromUtf8("商品实时采集 我已选的商品");
  const QFontMetrics metrics(QApplication::font());
  for (const QChar c : text) {
    if (c == u' ') continue;
    EXPECT_TRUE(metrics.inFont(c)) << "no glyph for U+" << std::hex << static_cast<int>(c.unicode());
  }
  QLabel label(text);
  label.resize(240, 40);
  const QImage shot(test::Screenshot(label, QStringLiteral("test_screen_chinese")));
  ASSERT_FALSE(shot.isNull());
  // Something was drawn: the text's pixels differ from the background's.
  const QRgb background = shot.pixel(0, 0);
  int drawn = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) drawn += shot.pixel(x, y) != background;
  }
  EXPECT_GT(drawn, 200);
}

}  // namespace
}  // namespace prunko
