#include "goods/pool_file.h"

#include <rapidjson/document.h>
#include <rapidjson/reader.h>

#include <cstring>

#include "core/text_convert.h"
#include "goods/goods_json.h"

namespace prunko {
namespace {

// Iterative: a hostile file nests as deep as it likes without using the stack.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag;

// Where a pool document's "data" array begins and where its last complete
// element ends, as far as the document reads (up to its first error).
class DataScan : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, DataScan> {
 public:
  explicit DataScan(const rapidjson::StringStream& stream) : stream_(stream) {}

  bool found() const { return found_; }
  size_t begin() const { return begin_; }
  size_t complete_end() const { return complete_end_; }

  bool Default() {  // a value that is no container
    ElementEnds();
    return true;
  }
  bool Key(const char* name, rapidjson::SizeType length, bool /*copy*/) {
    data_key_ = depth_ == 1 && length == 4 && std::memcmp(name, "data", 4) == 0;
    return true;
  }
  bool StartObject() {
    ++depth_;
    return true;
  }
  bool EndObject(rapidjson::SizeType /*members*/) {
    --depth_;
    ElementEnds('}');
    return true;
  }
  bool StartArray() {
    if (depth_ == 1 && data_key_ && !found_) {
      found_ = in_data_ = true;
      begin_ = complete_end_ = After('[');
    }
    ++depth_;
    return true;
  }
  bool EndArray(rapidjson::SizeType /*elements*/) {
    --depth_;
    if (in_data_ && depth_ == 1) in_data_ = false;  // the array itself closed
    ElementEnds(']');
    return true;
  }

 private:
  // A value ended: where the text goes on after it. The iterative parser
  // tells of a bracket before it takes it from the stream.
  void ElementEnds(char bracket = '\0') {
    if (in_data_ && depth_ == 2) complete_end_ = After(bracket);
  }
  size_t After(char bracket) const { return stream_.Tell() + (bracket && stream_.Peek() == bracket ? 1 : 0); }

  const rapidjson::StringStream& stream_;
  int depth_ = 0;
  bool data_key_ = false;
  bool in_data_ = false;
  bool found_ = false;
  size_t begin_ = 0;
  size_t complete_end_ = 0;
};

// A goods object as the pool file holds it: an "item_id" and every member a
// string.
bool IsPoolGoods(const rapidjson::Value& value) {
  if (!value.IsObject() || !value.HasMember("item_id")) return false;
  for (const auto& member : value.GetObject()) {
    if (!member.value.IsString()) return false;
  }
  return true;
}

// The goods of `elements` up to the first that is no pool goods object;
// false when there is one.
bool TakeGoods(const rapidjson::Value& elements, const GoodsTaker& take) {
  for (const rapidjson::Value& element : elements.GetArray()) {
    std::optional<GoodsItem> item = IsPoolGoods(element) ? GoodsFromJson(element) : std::nullopt;
    if (!item) return false;
    take(std::move(*item));
  }
  return true;
}

// The first "data" member, as RapidJSON's own look-up finds it.
const rapidjson::Value* DataArray(const rapidjson::Document& doc) {
  if (!doc.IsObject()) return nullptr;
  const auto data = doc.FindMember("data");
  return data != doc.MemberEnd() && data->value.IsArray() ? &data->value : nullptr;
}

}  // namespace

bool ReadPoolFile(QByteArray bytes, const std::function<QByteArray()>& read_again, const GoodsTaker& take) {
  if (bytes.isEmpty()) return true;
  // Parsed in place: in the UTF-8 code page the very bytes read, a full pool
  // being tens of megabytes.
  bool whole_text = false;
  QByteArray utf8 = AnsiTextAsUtf8(std::move(bytes), whole_text);
  utf8.detach();

  rapidjson::Document doc;
  doc.ParseInsitu<kParseFlags>(utf8.data());
  if (!doc.HasParseError()) {
    const rapidjson::Value* data = DataArray(doc);
    const bool whole_list = data && TakeGoods(*data, take);
    return whole_text && whole_list;
  }

  // Broken JSON: the complete elements before the break. The parse above
  // wrote into the text, so the scan reads the file's bytes again.
  utf8 = AnsiTextAsUtf8(read_again(), whole_text);
  rapidjson::StringStream stream(utf8.constData());
  DataScan scan(stream);
  rapidjson::Reader().Parse<kParseFlags>(stream, scan);
  if (!scan.found()) return false;
  QByteArray elements =
      '[' + utf8.mid(static_cast<qsizetype>(scan.begin()), static_cast<qsizetype>(scan.complete_end() - scan.begin())) +
      ']';
  rapidjson::Document recovered;
  recovered.ParseInsitu<kParseFlags>(elements.data());
  if (!recovered.HasParseError() && recovered.IsArray()) TakeGoods(recovered, take);
  return false;
}

PoolFileContent ReadPoolFile(const QByteArray& bytes) {
  PoolFileContent content;
  content.damaged = !ReadPoolFile(
      bytes, [&bytes] { return bytes; }, [&content](GoodsItem&& goods) { content.goods.append(std::move(goods)); });
  return content;
}

}  // namespace prunko
