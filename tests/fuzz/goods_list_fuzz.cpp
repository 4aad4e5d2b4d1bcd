// Goods lists come from the cloud feeds, the web page and the pool file.

#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "core/json_reply.h"
#include "goods/goods_json.h"
#include "support/json_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace prunko;
  const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const auto goods = GoodsListFromJson(text);
  // Each goods object reads as the plain member-by-name reader reads it.
  rapidjson::Document doc;
  if (ParseAnsiJson(text, doc) && doc.IsObject() && doc.HasMember("data") && doc["data"].IsArray()) {
    for (const rapidjson::Value& element : doc["data"].GetArray()) {
      const std::optional<GoodsItem> ours = GoodsFromJson(element);
      const std::optional<GoodsItem> plain = test::ReferenceGoods(element);
      if (ours.has_value() != plain.has_value() || (ours && !test::SameGoods(*ours, *plain))) __builtin_trap();
    }
  }
  if (!goods) return 0;
  // Whatever was read writes back as a document that reads again.
  const auto again = GoodsListFromJson(GoodsListToJson(*goods).toUtf8());
  if (!again || again->size() != goods->size()) __builtin_trap();
  return 0;
}
