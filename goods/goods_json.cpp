#include "goods/goods_json.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>

#include "core/json_reply.h"
#include "core/text_convert.h"

namespace prunko {
namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// The members of a goods object, in the order the pool file writes them.
enum class Field {
  kItemId,
  kActivityId,
  kTitle,
  kDesc,
  kItemUrl,
  kPicUrl,
  kPicUrl2,
  kCouponUrl,
  kIsTmall,
  kShopName,
  kPostFree,
  kPriceOriginal,
  kPriceDiscount,
  kSales,
  kTkRate,
  kMeCode,
  kCouponStartFee,
  kCouponFee,
  kCouponCount,
  kCouponSurplus,
  kCouponExpire,
  kCount,
};

constexpr std::string_view kFieldNames[] = {
    "item_id",   "activity_id", "title",          "desc",           "item_url",  "pic_url",          "pic_url_2",
    "coupon_url", "is_tmall",   "shop_name",      "post_free",      "price_original", "price_discount", "sales",
    "tk_rate",   "me_code",     "coupon_start_fee", "coupon_fee",   "coupon_count", "coupon_surplus", "coupon_expire",
};
static_assert(std::size(kFieldNames) == static_cast<size_t>(Field::kCount));

// The field a member name stands for, looked up from the one after `after`:
// members nearly always come in the file's order, so the first try hits.
std::optional<Field> FieldNamed(std::string_view name, int after) {
  constexpr int kFields = static_cast<int>(Field::kCount);
  for (int i = 1; i <= kFields; ++i) {
    const int at = (after + i) % kFields;
    // Names this short compare faster inline than through memcmp.
    const std::string_view field = kFieldNames[at];
    if (field.size() == name.size() && std::equal(field.begin(), field.end(), name.begin())) {
      return static_cast<Field>(at);
    }
  }
  return std::nullopt;
}

// A number's text that std::from_chars reads as the C library does: an
// optional minus and a digit first, no hexadecimal prefix. The rest (blanks,
// a plus, "0x", no digits at all) goes to the C library itself.
bool PlainNumber(std::string_view text) {
  const size_t digit = !text.empty() && text[0] == '-' ? 1 : 0;
  if (digit >= text.size() || text[digit] < '0' || text[digit] > '9') return false;
  return !(text[digit] == '0' && digit + 1 < text.size() && (text[digit + 1] | 0x20) == 'x');
}

// Every value is a JSON string; one of another type reads as "". Numbers
// are read as the C library's strtoll, strtol and strtod read them (leading
// digits, 0 when there are none, the limits on overflow), through the
// faster std::from_chars where that gives the same.
struct MemberText {
  const char* text = "";
  size_t length = 0;

  QString Wide() const { return QString::fromUtf8(text, static_cast<qsizetype>(length)); }
  qint64 Int64() const { return Number<long long>([this] { return std::strtoll(text, nullptr, 10); }); }
  int Int32() const { return static_cast<int>(Number<long>([this] { return std::strtol(text, nullptr, 10); })); }
  float Float() const { return static_cast<float>(Number<double>([this] { return std::strtod(text, nullptr); })); }

 private:
  // The text up to its first NUL, as the C library sees it.
  std::string_view CText() const { return std::string_view(text, std::strlen(text)); }

  template <typename T, typename CLibrary>
  T Number(CLibrary c_library) const {
    const std::string_view digits = CText();
    T value{};
    if (PlainNumber(digits)) {
      const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
      if (error == std::errc()) return value;
    }
    return c_library();
  }
};

void Member(JsonWriter& w, const char* key, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  w.Key(key);
  w.String(utf8.constData(), static_cast<rapidjson::SizeType>(utf8.size()));
}

// A number as text: "%lld" or "%d" for integers, "%.1f" for a float (the
// same digits; std::to_chars with a precision rounds as printf does).
template <typename T>
void Member(JsonWriter& w, const char* key, T value) {
  char buffer[64];
  std::to_chars_result end;
  if constexpr (std::is_floating_point_v<T>) {
    end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, 1);
  } else {
    end = std::to_chars(buffer, buffer + sizeof buffer, value);
  }
  w.Key(key);
  w.String(buffer, static_cast<rapidjson::SizeType>(end.ptr - buffer));
}

void WriteGoods(JsonWriter& w, const GoodsItem& g) {
  w.StartObject();
  Member(w, "item_id", static_cast<long long>(g.item_id));
  Member(w, "activity_id", g.activity_id);
  Member(w, "title", g.title);
  Member(w, "desc", g.desc);
  Member(w, "item_url", g.item_url);
  Member(w, "pic_url", g.pic_url);
  Member(w, "pic_url_2", g.pic_url_2);
  Member(w, "coupon_url", g.coupon_url);
  w.Key("is_tmall");
  w.String(g.is_tmall == GoodsItem::kTaobao ? "False" : "True");
  Member(w, "shop_name", g.shop_name);
  Member(w, "post_free", g.post_free);
  Member(w, "price_original", g.price_original);
  Member(w, "price_discount", g.price_discount);
  Member(w, "sales", g.sales);
  Member(w, "tk_rate", g.campaign.commission_rate);
  Member(w, "me_code", g.me_code);
  Member(w, "coupon_start_fee", g.coupon_start_fee);
  Member(w, "coupon_fee", g.coupon_fee);
  Member(w, "coupon_count", g.coupon_count);
  Member(w, "coupon_surplus", g.coupon_surplus);
  Member(w, "coupon_expire", g.coupon_expire);
  w.EndObject();
}

QString Finished(const rapidjson::StringBuffer& buffer) {
  return QString::fromUtf8(buffer.GetString(), static_cast<qsizetype>(buffer.GetSize()));
}

}  // namespace

namespace {

// Fills `g` from a goods object; false when `value` is no object or has no
// "item_id". One pass over the members; of two with one name the first counts.
bool ReadGoods(const rapidjson::Value& value, GoodsItem& g) {
  if (!value.IsObject()) return false;
  std::array<const rapidjson::Value*, static_cast<size_t>(Field::kCount)> found{};
  int last = -1;
  for (const auto& member : value.GetObject()) {
    const std::optional<Field> field =
        FieldNamed(std::string_view(member.name.GetString(), member.name.GetStringLength()), last);
    if (!field) continue;
    last = static_cast<int>(*field);
    const rapidjson::Value*& slot = found[static_cast<size_t>(*field)];
    if (!slot) slot = &member.value;
  }
  const auto text = [&found](Field f) {
    const rapidjson::Value* v = found[static_cast<size_t>(f)];
    return v && v->IsString() ? MemberText{v->GetString(), v->GetStringLength()} : MemberText{};
  };
  if (!found[static_cast<size_t>(Field::kItemId)]) return false;

  g.item_id = text(Field::kItemId).Int64();
  g.activity_id = text(Field::kActivityId).Wide();
  g.title = text(Field::kTitle).Wide();
  g.desc = text(Field::kDesc).Wide();
  g.item_url = text(Field::kItemUrl).Wide();
  g.pic_url = text(Field::kPicUrl).Wide();
  g.pic_url_2 = text(Field::kPicUrl2).Wide();
  g.coupon_url = text(Field::kCouponUrl).Wide();
  g.shop_name = text(Field::kShopName).Wide();
  g.me_code = text(Field::kMeCode).Wide();
  g.coupon_expire = text(Field::kCouponExpire).Wide();
  g.is_tmall = std::strcmp(text(Field::kIsTmall).text, "False") == 0 ? GoodsItem::kTaobao : GoodsItem::kTmall;
  g.post_free = found[static_cast<size_t>(Field::kPostFree)] ? text(Field::kPostFree).Int32() : 1;
  g.price_original = text(Field::kPriceOriginal).Float();
  g.price_discount = text(Field::kPriceDiscount).Float();
  g.campaign.commission_rate = text(Field::kTkRate).Float();
  g.coupon_start_fee = text(Field::kCouponStartFee).Float();
  g.coupon_fee = text(Field::kCouponFee).Float();
  g.sales = text(Field::kSales).Int32();
  g.coupon_count = text(Field::kCouponCount).Int32();
  g.coupon_surplus = text(Field::kCouponSurplus).Int32();
  return true;
}

}  // namespace

std::optional<GoodsItem> GoodsFromJson(const rapidjson::Value& value) {
  GoodsItem g;
  if (!ReadGoods(value, g)) return std::nullopt;
  return g;
}

std::optional<QList<GoodsItem>> GoodsListFromJson(const QByteArray& ansi_json) {
  rapidjson::Document doc;
  if (!ParseAnsiJson(ansi_json, doc) || !doc.IsObject()) return std::nullopt;
  const rapidjson::Value* data = json::Array(doc, "data");
  if (!data) return std::nullopt;
  QList<GoodsItem> items;
  items.reserve(data->Size());
  for (const rapidjson::Value& element : data->GetArray()) {
    // Filled where it stays; what is no goods object is taken back.
    if (!ReadGoods(element, items.emplaceBack())) items.removeLast();
  }
  return items;
}

QString GoodsToJson(const GoodsItem& item) {
  rapidjson::StringBuffer buffer;
  JsonWriter writer(buffer);
  WriteGoods(writer, item);
  return Finished(buffer);
}

namespace {

QByteArray GoodsListUtf8(std::span<const GoodsItem> items, bool (*keep)(const GoodsItem&)) {
  rapidjson::StringBuffer buffer;
  JsonWriter writer(buffer);
  writer.StartObject();
  writer.Key("status");
  writer.Int(200);
  writer.Key("data");
  writer.StartArray();
  for (const GoodsItem& item : items) {
    if (!keep || keep(item)) WriteGoods(writer, item);
  }
  writer.EndArray();
  writer.EndObject();
  return QByteArray(buffer.GetString(), static_cast<qsizetype>(buffer.GetSize()));
}

}  // namespace

QString GoodsListToJson(std::span<const GoodsItem> items) {
  return QString::fromUtf8(GoodsListUtf8(items, nullptr));
}

QByteArray GoodsListToAnsiJson(std::span<const GoodsItem> items, bool (*keep)(const GoodsItem&)) {
  QByteArray utf8 = GoodsListUtf8(items, keep);
  return AnsiCodePageIsUtf8() ? utf8 : Utf8ToAnsi(utf8);
}

}  // namespace prunko
