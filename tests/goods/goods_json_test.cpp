/*
 * Checks the goods JSON layer. GoodsToJson writes each saved member as a string in a fixed order,
 * and GoodsListFromJson reads a document with "status" and a "data" array back into GoodsItem
 * values; a round trip keeps only the fields the writer saves. Reading parses numbers as the C
 * library does, keeps the first of duplicate members, turns wrong types into zero or empty, and
 * decodes the text as the process code page does. One test switches that page to GBK and writes
 * through WriteTextFile.
 */
#include "goods/goods_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <cstdlib>

#include "core/file_util.h"
#include "support/test_support.h"

namespace prunko {
namespace {

// Wraps one object in a list document and returns its single item. When the list holds no item,
// QList::value gives a default GoodsItem, so a count mismatch also shows up as failed field
// checks.
GoodsItem ReadOne(const QByteArray& object_json) {
  const auto list = GoodsListFromJson("{\"status\":200,\"data\":[" + object_json + "]}");
  EXPECT_TRUE(list.has_value());
  EXPECT_EQ(list->size(), 1);
  return list->value(0);
}

// Fills every member the writer saves. The title holds a quote and a backslash so escaping is
// exercised, and item_url carries the same id as item_id.
GoodsItem Sample() {
  GoodsItem g;
  g.item_id = 560123456789;
  g.activity_id = "a1b2c3";
  g.title = QString::fromUtf8("夏季\"纯棉\"T恤 \\ 男");
  g.desc = QString::fromUtf8("透气舒适");
  g.pic_url = "https://img.alicdn.test/bao/1.jpg";
  g.pic_url_2 = "https://img.alicdn.test/bao/2.jpg";
  g.item_url = "https://item.taobao.test/item.htm?id=560123456789";
  g.coupon_url = "https://uland.taobao.test/coupon/edetail?e=xyz";
  g.me_code = "me123";
  g.post_free = 0;
  g.price_original = 59.9f;
  g.price_discount = 39.9f;
  g.is_tmall = GoodsItem::kTaobao;
  g.shop_name = QString::fromUtf8("小店");
  g.sales = 1234;
  g.coupon_start_fee = 50;
  g.coupon_fee = 20;
  g.coupon_count = 1000;
  g.coupon_surplus = 800;
  g.coupon_expire = "2018-01-31";
  g.campaign.commission_rate = 20.5f;
  return g;
}

TEST(GoodsJson, WritesMembersInTheFileOrder) {
  // Every value is quoted, item_url comes before pic_url, and the commission rate goes out as
  // "tk_rate". The coupon fees 50 and 20 are written with one decimal as "50.0" and "20.0", and
  // kTaobao is written as the word "False".
  EXPECT_EQ(GoodsToJson(Sample()),
            QString::fromUtf8(
                R"({"item_id":"560123456789","activity_id":"a1b2c3","title":"夏季\"纯棉\"T恤 \\ 男",)"
                R"("desc":"透气舒适","item_url":"https://item.taobao.test/item.htm?id=560123456789",)"
                R"("pic_url":"https://img.alicdn.test/bao/1.jpg","pic_url_2":"https://img.alicdn.test/bao/2.jpg",)"
                R"("coupon_url":"https://uland.taobao.test/coupon/edetail?e=xyz","is_tmall":"False",)"
                R"("shop_name":"小店","post_free":"0","price_original":"59.9","price_discount":"39.9",)"
                R"("sales":"1234","tk_rate":"20.5","me_code":"me123","coupon_start_fee":"50.0",)"
                R"("coupon_fee":"20.0","coupon_count":"1000","coupon_surplus":"800","coupon_expire":"2018-01-31"})"));
  // An empty list still writes both members, and reading that text gives an engaged, empty list
  // rather than nullopt.
  EXPECT_EQ(GoodsListToJson({}), u"{\"status\":200,\"data\":[]}");
  EXPECT_EQ(GoodsListFromJson("{\"status\":200,\"data\":[]}"), QList<GoodsItem>{});
}

// Prices are written as printf's "%.1f" writes them, ties and all.
TEST(GoodsJson, PricesAsPrintfWritesThem) {
  // Mixes values near a .x5 tie, whose float form decides the rounding, with a signed zero, huge
  // values, infinity and a negative NaN. snprintf is the oracle, so the expected text follows the
  // platform's printf.
  const float values[] = {0.05f, 0.25f, 0.35f, 2.5f, 0.45f, 59.9f, -0.0f, -3.96f, 1e30f, 123456.75f,
                          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::quiet_NaN()};
  for (const float value : values) {
    GoodsItem g;
    g.price_original = value;
    char expected[128];
    std::snprintf(expected, sizeof expected, "\"price_original\":\"%.1f\"", static_cast<double>(value));
    EXPECT_TRUE(GoodsToJson(g).contains(QString::fromLatin1(expected))) << expected;
  }
}

TEST(GoodsJson, RoundTripKeepsExactlyTheSavedFields) {
  GoodsItem g = Sample();
  // 4.55f may print as either neighbouring tenth, so the price is checked only loosely below.
  g.price_original = 4.55f;  // one decimal survives
  // A tab and the control byte 0x01 must be escaped on writing and come back unchanged.
  g.title += QString::fromUtf8("\t控制\x01字符");
  const GoodsItem saved = g;
  // Everything set from here on is a field the writer does not save. Comparing against saved
  // proves each is dropped and reads back as its default. The new campaign keeps commission_rate
  // at 20.5, so only its unsaved members differ.
  g.pool_key = 7;
  g.nickname = "seller";
  g.coupon_total = 1000;
  g.local_pic_path = "/tmp/p.jpg";
  g.seller_id = 11;
  g.leaf_cate_id = 12;
  g.campaign = {CommissionCampaign::kDirected, 99, 98, QString::fromUtf8("定向"), 20.5f, true, 97};
  g.send_status = GoodsItem::kSent;
  g.send_status_text = "ok";

  const GoodsItem back = ReadOne(GoodsToJson(g).toUtf8());
  GoodsItem expected = saved;
  // The read price is copied into expected so that the whole-item comparison ignores the
  // one-decimal rounding checked on the next line.
  expected.price_original = back.price_original;
  EXPECT_NEAR(back.price_original, 4.55, 0.051);
  EXPECT_EQ(back, expected);
}

TEST(GoodsJson, ReadingRules) {
  const GoodsItem lower = ReadOne(R"({"item_id":"1","is_tmall":"false"})");
  EXPECT_EQ(lower.is_tmall, GoodsItem::kTmall);  // only "False" means Taobao
  EXPECT_EQ(lower.post_free, 1);                 // missing: free shipping
  EXPECT_EQ(lower.title, u"");
  EXPECT_EQ(lower.shop_name, u"");
  EXPECT_EQ(ReadOne(R"({"item_id":"1","is_tmall":"False","post_free":"0"})").is_tmall, GoodsItem::kTaobao);
  // item_id is parsed like strtoll: no leading digits gives 0, and "12ab" keeps the leading 12.
  EXPECT_EQ(ReadOne(R"({"item_id":"abc"})").item_id, 0);
  EXPECT_EQ(ReadOne(R"({"item_id":"12ab"})").item_id, 12);

  // Values of the wrong type read as 0 or empty.
  const GoodsItem typed = ReadOne(
      R"({"item_id":123,"title":5,"pic_url_2":7,"post_free":0,"price_original":9.9,"sales":"12x","tk_rate":"3.25"})");
  // A JSON number 123 is the wrong type for item_id and reads as 0. A numeric post_free reads as
  // 0, not the default 1 it gets when missing. "12x" gives sales 12, as strtol would.
  EXPECT_EQ(typed.item_id, 0);
  EXPECT_EQ(typed.title, u"");
  EXPECT_EQ(typed.pic_url_2, u"");
  EXPECT_EQ(typed.post_free, 0);
  EXPECT_EQ(typed.price_original, 0.0f);
  EXPECT_EQ(typed.sales, 12);
  EXPECT_FLOAT_EQ(typed.campaign.commission_rate, 3.25f);
}

// Numbers are read as the C library reads them; the test asks the library.
TEST(GoodsJson, NumbersReadAsTheCLibraryReadsThem) {
  // The list covers hex, overflow, infinities, denormals, partial numbers and empty text. For
  // example, "0x1A" gives item_id and sales 0, because base 10 stops at the x, but gives price 26,
  // because strtod reads hex.
  const char* const texts[] = {"12",   " 12",   "+12",   "-7",     "0x1A",  "-0x10", "0X1p3", "99999999999999999999",
                               "-99999999999999999999", "1e999", "-1e999", "1e-999", "4.9e-324", "0.1", "59.9",
                               "-3.5e2x", "1.",  ".5",    "-",     "",      "inf",   "nan",   "007",   "1e",
                               "2147483648", "-2147483649", "1,5"};
  for (const char* text : texts) {
    const GoodsItem g = ReadOne(QByteArray(R"({"item_id":")") + text + R"(","sales":")" + text +
                                R"(","price_original":")" + text + R"("})");
    EXPECT_EQ(g.item_id, std::strtoll(text, nullptr, 10)) << text;
    // sales is compared with strtol narrowed to int, so out-of-range texts must narrow the same
    // way in the reader.
    EXPECT_EQ(g.sales, static_cast<int>(std::strtol(text, nullptr, 10))) << text;
    const float expected = static_cast<float>(std::strtod(text, nullptr));
    // NaN never equals itself, so two NaNs count as a match.
    EXPECT_TRUE(g.price_original == expected || (std::isnan(g.price_original) && std::isnan(expected))) << text;
  }
  // A NUL written as an escape ends the number as it ends a C string.
  EXPECT_EQ(ReadOne(R"({"item_id":"12\u00003"})").item_id, 12);
}

TEST(GoodsJson, MembersInAnyOrderAndTheFirstOfTwoCounts) {
  const GoodsItem g = ReadOne(
      R"({"coupon_expire":"2018-01-31","title":"first","sales":"5","item_id":"9","title":"second","post_free":"0",)"
      R"("unknown":"x","sales":"6","is_tmall":"False","is_tmall":"True"})");
  // Order does not matter: coupon_expire comes first and item_id sits in the middle. title, sales
  // and is_tmall each appear twice, and the first value wins, so "False" beats the later "True".
  EXPECT_EQ(g.item_id, 9);
  EXPECT_EQ(g.title, u"first");
  EXPECT_EQ(g.sales, 5);
  EXPECT_EQ(g.post_free, 0);
  EXPECT_EQ(g.is_tmall, GoodsItem::kTaobao);
  EXPECT_EQ(g.coupon_expire, u"2018-01-31");
  // A member of the wrong type still counts as the first: the later string is not read.
  EXPECT_EQ(ReadOne(R"({"item_id":"1","title":7,"title":"late"})").title, u"");
}

TEST(GoodsJson, TheTextAsTheCodePageReadsIt) {
  // A byte-order mark, bytes that are no UTF-8 (each read as U+FFFD), and
  // whatever follows a NUL, which ends the text.
  QByteArray text("\xEF\xBB\xBF{\"data\":[{\"item_id\":\"1\",\"title\":\"a\xFF\xE4\xB8z\"}]}");
  // The NUL comes after the closing brace, so the document still parses and the trailing bytes are
  // never seen.
  text += '\0';
  text += "trailing garbage \xFF";
  const auto list = GoodsListFromJson(text);
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->size(), 1);
  // The expected title is Qt's own UTF-8 decoding of the same bytes, so the reader must replace
  // invalid and truncated sequences exactly as fromUtf8 does.
  EXPECT_EQ((*list)[0].title, QString::fromUtf8("a\xFF\xE4\xB8z"));
}

TEST(GoodsJson, ListSkipsWhatIsNoGoodsAndRejectsWhatIsNoDocument) {
  // The bare number 3 and the object without item_id are dropped, which leaves item 1 and item 2.
  const auto list = GoodsListFromJson(R"({"status":200,"data":[{"item_id":"1"},3,{"title":"x"},{"item_id":"2"}]})");
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->size(), 2);
  EXPECT_EQ((*list)[1].item_id, 2);
  // An empty text, a top-level array, a non-array data member, a missing data member, a truncated
  // document and a bad literal each give nullopt.
  for (const QByteArray bad : {"", "[]", "{\"data\":{}}", "{\"status\":200}", "{\"data\":[", "nul"}) {
    EXPECT_FALSE(GoodsListFromJson(bad).has_value()) << bad.toStdString();
  }
}

TEST(GoodsJson, PoolFileSurvivesADoubleByteCodePage) {
  // Switches the code page used for reading and writing text to GBK for this scope. The test stops
  // if the switch failed.
  test::ScopedAnsiCodePage gbk("GBK");
  ASSERT_TRUE(gbk.ok());
  test::TempFolder dir;
  GoodsItem g = Sample();
  g.title = QString::fromUtf8("淺色\\款");  // 淺 ends in the byte 0x5C in GBK
  const QList<GoodsItem> items{g, Sample()};
  ASSERT_TRUE(WriteTextFile(dir.File("goods_source_list.txt"), GoodsListToJson(items)));
  QByteArray bytes;
  ASSERT_TRUE(ReadFileBytes(dir.File("goods_source_list.txt"), bytes));
  // These bytes prove the file was written in GBK rather than UTF-8. The reader must therefore not
  // take the trailing 0x5C as a JSON escape.
  EXPECT_TRUE(bytes.contains("\x9C\\"));  // 淺 as GBK bytes
  EXPECT_EQ(GoodsListFromJson(bytes), items);
  // \u escapes from a server come out as their characters too.
  EXPECT_EQ(ReadOne(R"({"item_id":"1","title":"\u6dfa"})").title, QString::fromUtf8("淺"));
}

}  // namespace
}  // namespace prunko
