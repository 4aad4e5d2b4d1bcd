#include "text/text_patterns.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace prunko {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(TextPatterns, TaoPasswordsAndLinksInOrder) {
  const QString text =
      U("【天猫】冰丝防晒衣\n复制￥AbC123xYz9￥打开手机淘宝\n"
        "领券：https://uland.taobao.com/coupon/edetail?activityId=a1&itemId=5&pid=mm_1_2_3 抢\n"
        "下单：http://s.click.taobao.com/Xy7_z-1，￥中文也算￥ ￥ not￥");
  EXPECT_EQ(ExtractTaoPasswords(text), (QStringList{U("￥AbC123xYz9￥"), U("￥中文也算￥")}));
  EXPECT_EQ(ExtractUrls(text),
            (QStringList{"https://uland.taobao.com/coupon/edetail?activityId=a1&itemId=5&pid=mm_1_2_3",
                         "http://s.click.taobao.com/Xy7_z-1"}));
  // The classes hold "&amp;" as five characters: ";" continues a link, and a
  // Chinese letter is a word character that does too.
  EXPECT_EQ(ExtractUrls(U("见 https://a.test/x;y?q=中文 好")), QStringList{U("https://a.test/x;y?q=中文")});
  EXPECT_EQ(ExtractUrls(U("no scheme: www.taobao.com, ftp://x.y")), QStringList{});
  EXPECT_EQ(ExtractTaoPasswords(U("￥￥ and ￥ ab￥")), QStringList{});
}

TEST(TextPatterns, TitleIsTheFirstLineWhenItQualifies) {
  const struct {
    const char* text;
    const char* title;  // what the title becomes from "old"
  } cases[] = {
      {"夏季纯棉T恤\r\n其余", "夏季纯棉T恤"},  // 6 characters
      {"夏季纯棉T\r\n其余", "old"},            // 5 do not do
      {"\r\n\r\n  夏季新款纯棉短袖\n", "  夏季新款纯棉短袖"},
      {"夏季新款纯棉短袖", "old"},  // no line break after it
      {"http://a.test/x\n", "old"},
      {"复制￥AbC123￥打开\n", "old"},
      {"[image={ABC}.jpg]\r", "old"},
      {"打开手机淘宝领券下单\n", "old"},
      {"------------\n", "old"},
  };
  for (const auto& c : cases) {
    QString title = "old";
    ExtractTitle(U(c.text), title);
    EXPECT_EQ(title, U(c.title)) << c.text;
  }
}

TEST(TextPatterns, IntroductionIsTheLongestQualifyingLineWithoutItsMarks) {
  const struct {
    const char* text;
    const char* intro;
  } cases[] = {
      // 11 and 15 characters after two links: the longer wins.
      {"https://a.test/1\n十二个字的推荐理由说明\nhttps://a.test/2\n十五个字的推荐理由说明完完整整\n",
       "十五个字的推荐理由说明完完整整"},
      {"https://a.test/1\n十二个字的推荐理由说明\nhttps://a.test/2\n看http://b.test/很好的东西呀\n",
       "十二个字的推荐理由说明"},
      // After a Tao-password line and after a row of hyphens.
      {"复制￥AbC123￥打开\n这件衣服真的很好看\n", "这件衣服真的很好看"},
      {"------\n  九个字的推荐理由啊\n", "九个字的推荐理由啊"},  // the white space before is the pattern's
      // Marks go after the choice: 11 characters qualify and leave 5; 8 never do.
      {"https://a.test/1\n【推荐理由】五个字好的\n", "五个字好的"},
      {"https://a.test/1\n【推荐理由】好的\n", ""},
      {"https://a.test/1\n[推荐]超级好用值得买哦\n", "超级好用值得买哦"},
      // A collection group's picture mark is no introduction.
      {"https://a.test/1\n[image={A1B2C3D4-E5F6}.jpg]\r标题\r", ""},
      {"only a line without links\n", ""},
  };
  for (const auto& c : cases) {
    QString intro = "old";
    ExtractIntro(U(c.text), intro);
    EXPECT_EQ(intro, U(c.intro)) << c.text;
  }
}

TEST(TextPatterns, LinkParameters) {
  const QString long_me = QStringLiteral("abcdefghijklmnopqrs%3d%3d");  // 19 characters and "==": 21 decoded
  const QString short_me = QStringLiteral("abcdefghijklmnopqr%3d%3d");  // 20 decoded
  const struct {
    QString url;
    LinkParams expected;
  } cases[] = {
      {"https://u.test/x?itemId=12&id=13&activityId=a9", {"12", "a9", {}, {}}},
      {"https://u.test/x?id=13&activity_id=a7&activityId=a9", {"13", "a7", {}, {}}},
      // "itemId=" inside "xitemId" is found first and refused; "id" is tried next.
      {"https://u.test/x?xitemId=1&itemId=2&id=3", {"3", {}, {}, {}}},
      {"https://u.test/x?me=" + long_me, {{}, {}, long_me, {}}},
      {"https://u.test/x?me=" + short_me, {}},
      {"https://u.test/x?me=abcdefghijklmnopqrstuvwxyz", {}},  // no "=="
      {"https://u.test/x?id=5&e=123456789012345678901", {"5", {}, {}, "123456789012345678901"}},
      {"https://u.test/x?e=12345678901234567890", {}},
  };
  for (const auto& c : cases) {
    const LinkParams p = ReadLinkParams(c.url);
    EXPECT_EQ(p.item_id, c.expected.item_id) << c.url.toStdString();
    EXPECT_EQ(p.activity_id, c.expected.activity_id) << c.url.toStdString();
    EXPECT_EQ(p.me_code, c.expected.me_code) << c.url.toStdString();
    EXPECT_EQ(p.e_code, c.expected.e_code) << c.url.toStdString();
  }
}

TEST(TextPatterns, TheLandingLinkInAPage) {
  const QString host = "uland.taobao.test";
  EXPECT_EQ(FindLandingLinkInPage("<a href=\"https://uland.taobao.test/coupon/edetail?e=Ab_1%3D&pid=mm_1_2_3\">券</a>"
                                  "<a href=\"https://uland.taobao.test/coupon/edetail?e=second\">",
                                  host),
            "https://uland.taobao.test/coupon/edetail?e=Ab_1%3D&pid=mm_1_2_3");
  // The host's dots match any character; bytes beyond ASCII are no word characters.
  EXPECT_EQ(FindLandingLinkInPage("x http://ulandXtaobao-test/coupon/edetail?e=1\xE5\x88\xB8", host),
            "http://ulandXtaobao-test/coupon/edetail?e=1");
  EXPECT_EQ(FindLandingLinkInPage("https://uland.taobao.test/coupon/other?e=1", host), "");
}

}  // namespace
}  // namespace prunko
