/*
 * Reads replies and goods a second, plain way and compares values to the bit, so tests can check
 * the program's own readers against it. Text gives "" for a missing or non-string member, so the
 * number helpers read that as 0 through the C library; a number stored as a JSON number rather
 * than as text therefore also reads as 0.
 */
#include "support/json_reference.h"

#include <QString>

#include <cstdlib>
#include <cstring>

#include "core/text_convert.h"

namespace prunko::test {
namespace {

QString Decoded(const rapidjson::Value& text) {
  return QString::fromUtf8(text.GetString(), static_cast<qsizetype>(text.GetStringLength()));
}

// The member's text when it is a JSON string, else "".
const char* Text(const rapidjson::Value& object, const char* key) {
  const auto it = object.FindMember(key);
  return it == object.MemberEnd() || !it->value.IsString() ? "" : it->value.GetString();
}

QString Wide(const rapidjson::Value& object, const char* key) {
  const auto it = object.FindMember(key);
  return it == object.MemberEnd() || !it->value.IsString() ? QString() : Decoded(it->value);
}

float Float(const rapidjson::Value& object, const char* key) {
  return static_cast<float>(std::strtod(Text(object, key), nullptr));
}

int Int32(const rapidjson::Value& object, const char* key) {
  return static_cast<int>(std::strtol(Text(object, key), nullptr, 10));
}

}  // namespace

std::optional<GoodsItem> ReferenceGoods(const rapidjson::Value& v) {
  // An object without item_id is no goods. One whose item_id is not a string still counts as
  // goods, with id 0.
  if (!v.IsObject() || !v.HasMember("item_id")) return std::nullopt;
  GoodsItem g;
  g.item_id = std::strtoll(Text(v, "item_id"), nullptr, 10);
  g.activity_id = Wide(v, "activity_id");
  g.title = Wide(v, "title");
  g.desc = Wide(v, "desc");
  g.item_url = Wide(v, "item_url");
  g.pic_url = Wide(v, "pic_url");
  g.pic_url_2 = Wide(v, "pic_url_2");
  g.coupon_url = Wide(v, "coupon_url");
  g.shop_name = Wide(v, "shop_name");
  g.me_code = Wide(v, "me_code");
  g.coupon_expire = Wide(v, "coupon_expire");
  // Only the exact text False marks a Taobao item; a missing member or any other text gives Tmall.
  g.is_tmall = std::strcmp(Text(v, "is_tmall"), "False") == 0 ? GoodsItem::kTaobao : GoodsItem::kTmall;
  // A missing post_free means 1, but a post_free stored as a JSON number reads as 0, since Text
  // gives "".
  g.post_free = v.HasMember("post_free") ? Int32(v, "post_free") : 1;
  g.price_original = Float(v, "price_original");
  g.price_discount = Float(v, "price_discount");
  g.campaign.commission_rate = Float(v, "tk_rate");
  g.coupon_start_fee = Float(v, "coupon_start_fee");
  g.coupon_fee = Float(v, "coupon_fee");
  g.sales = Int32(v, "sales");
  g.coupon_count = Int32(v, "coupon_count");
  g.coupon_surplus = Int32(v, "coupon_surplus");
  return g;
}

bool SameGoods(const GoodsItem& a, const GoodsItem& b) {
  GoodsItem x = a, y = b;
  // Each float pair is compared by its bits, so a NaN equals the same NaN while 0.0 differs from
  // -0.0. Both floats are then zeroed, so the final == judges only the other members.
  for (auto [p, q] : {std::pair{&x.price_original, &y.price_original}, std::pair{&x.price_discount, &y.price_discount},
                      std::pair{&x.campaign.commission_rate, &y.campaign.commission_rate},
                      std::pair{&x.coupon_start_fee, &y.coupon_start_fee}, std::pair{&x.coupon_fee, &y.coupon_fee}}) {
    if (std::memcmp(p, q, sizeof(float)) != 0) return false;
    *p = *q = 0;
  }
  return x == y;
}

bool ParseReference(const QByteArray& ansi, rapidjson::Document& doc) {
  const QByteArray utf8 = AnsiToUtf8(ansi);
  doc.Parse(utf8.constData(), static_cast<size_t>(utf8.size()));
  return !doc.HasParseError();
}

bool SameForReaders(const rapidjson::Value& a, const rapidjson::Value& b) {
  if (a.GetType() != b.GetType()) return false;
  switch (a.GetType()) {
    case rapidjson::kNullType:
    case rapidjson::kFalseType:
    case rapidjson::kTrueType:
      return true;
    case rapidjson::kStringType:
      return Decoded(a) == Decoded(b);
    case rapidjson::kNumberType: {
      // Numbers must carry the same rapidjson flags, so 1 and 1.0 differ. Doubles are compared
      // bitwise, like the goods floats; integers are compared as int64 when both fit, else as
      // uint64.
      if (a.IsInt64() != b.IsInt64() || a.IsUint64() != b.IsUint64() || a.IsDouble() != b.IsDouble()) return false;
      if (a.IsDouble()) {
        const double x = a.GetDouble(), y = b.GetDouble();
        return std::memcmp(&x, &y, sizeof x) == 0;
      }
      return a.IsInt64() ? a.GetInt64() == b.GetInt64() : a.GetUint64() == b.GetUint64();
    }
    case rapidjson::kArrayType: {
      if (a.Size() != b.Size()) return false;
      for (rapidjson::SizeType i = 0; i < a.Size(); ++i) {
        if (!SameForReaders(a[i], b[i])) return false;
      }
      return true;
    }
    case rapidjson::kObjectType: {
      if (a.MemberCount() != b.MemberCount()) return false;
      // Members are paired by position, so the same members in another order count as different.
      for (auto x = a.MemberBegin(), y = b.MemberBegin(); x != a.MemberEnd(); ++x, ++y) {
        if (Decoded(x->name) != Decoded(y->name) || !SameForReaders(x->value, y->value)) return false;
      }
      return true;
    }
  }
  // Reached only for a type that the switch does not handle.
  return false;
}

}  // namespace prunko::test
