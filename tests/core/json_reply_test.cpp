#include "core/json_reply.h"

#include <gtest/gtest.h>

#include "support/json_reference.h"
#include "support/test_support.h"

namespace prunko {
namespace {

// Replies are parsed in place from the text as it stands; each reads as the
// whole text converted through the code page and then parsed.
TEST(ParseAnsiJson, ReadsAsTheConvertedTextReads) {
  QByteArray after_nul("{\"a\":1}");
  after_nul += '\0';
  after_nul += "garbage \xFF";
  QByteArray nul_in_string("{\"a\":\"x");
  nul_in_string += '\0';
  nul_in_string += "y\"}";
  const QByteArray cases[] = {
      R"({"status":200,"data":[{"item_id":"1","title":"券后价"}]})",
      "\xEF\xBB\xBF{\"bom\":true}",
      "\xEF\xBB\xBF\xEF\xBB\xBF{\"two\":true}",                  // marks, and bytes of them
      "\xEF{\"a\":1}",
      "\xBB\xBF[1]",
      "\xEF\xBF\xBD[1]",
      " \xEF\xBB\xBF{}",
      "{\"bad\":\"a\xFF b\xE4\xB8\"}",                              // U+FFFD once decoded
      "{\"next\":\"\xE4\\u00ad\xE4\xB8\\u4e2d\"}",                 // invalid bytes beside escapes
      "{\"\xFF\":1}",                                              // in a member name
      "{\"a\":1}\xFF",                                             // outside strings: no JSON
      "[\"\\ud83d\\ude00\", \"\\ud83d\"]",                        // a lone surrogate escape
      after_nul,
      nul_in_string,
      "[1, -0.0, 2.5e308, 18446744073709551615, -9223372036854775808]",
      "",
      QByteArray(),  // no data at all, as an empty reply body
      "nul",
  };
  for (const bool gbk : {false, true}) {
    test::ScopedAnsiCodePage code_page(gbk ? "GBK" : "UTF-8");
    ASSERT_TRUE(code_page.ok());
    for (const QByteArray& text : cases) {
      rapidjson::Document ours, reference;
      const bool parsed = ParseAnsiJson(text, ours);
      ASSERT_EQ(parsed, test::ParseReference(text, reference)) << text.toHex().toStdString() << " gbk " << gbk;
      if (parsed) {
        EXPECT_TRUE(test::SameForReaders(ours, reference)) << text.toHex().toStdString();
      }
    }
  }
  rapidjson::Document doc;
  ASSERT_TRUE(ParseAnsiJson("{\"bad\":\"a\xFF\"}", doc));
  EXPECT_EQ(json::String(doc, "bad"), QString::fromUtf8("a\xEF\xBF\xBD"));
}

}  // namespace
}  // namespace prunko
