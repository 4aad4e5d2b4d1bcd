#include "core/json_reply.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "core/text_convert.h"

namespace prunko {
namespace {

// The text without the bytes of a byte-order mark at its start, dropped one
// by one as RapidJSON's reader of text in memory drops them; replies and
// saved pools were read through it and read the same.
QByteArrayView WithoutMarkBytes(QByteArrayView text) {
  for (const char mark : {'\xEF', '\xBB', '\xBF'}) {
    if (text.startsWith(mark)) text = text.sliced(1);
  }
  return text;
}

// Whether the text is parsed as it stands: in the UTF-8 code page, text that
// opens as JSON does. The conversion would change nothing a reader sees:
// the parse stops at a NUL where the conversion would cut, an invalid
// sequence inside a string becomes U+FFFD when the reader decodes that
// string, as it would in the whole text, and outside strings such a byte is
// no JSON either way.
bool ReadsAsItStands(const QByteArray& ansi) {
  return AnsiCodePageIsUtf8() && !ansi.isEmpty() && static_cast<unsigned char>(ansi[0]) < 0x80;
}

// Parses `utf8` in place, in a copy the document's own allocator holds: its
// strings then stay where they are instead of being copied one by one.
bool ParseInPlace(QByteArrayView utf8, rapidjson::Document& doc) {
  const auto size = static_cast<size_t>(utf8.size());
  auto* text = static_cast<char*>(doc.GetAllocator().Malloc(size + 1));
  if (size > 0) std::memcpy(text, utf8.data(), size);  // an empty view may hold no data at all
  text[size] = '\0';
  doc.ParseInsitu(text);
  return !doc.HasParseError();
}

const rapidjson::Value* Member(const rapidjson::Value& object, const char* key) {
  if (!object.IsObject()) return nullptr;
  const auto it = object.FindMember(key);
  return it == object.MemberEnd() ? nullptr : &it->value;
}

}  // namespace

bool ParseAnsiJson(const QByteArray& ansi, rapidjson::Document& doc) {
  if (ReadsAsItStands(ansi)) return ParseInPlace(ansi, doc);
  const QByteArray utf8 = AnsiToUtf8(ansi);
  return ParseInPlace(WithoutMarkBytes(utf8), doc);
}

bool ParseAnsiJsonInPlace(QByteArray& text, rapidjson::Document& doc) {
  if (text.isEmpty()) return ParseAnsiJson(text, doc);
  if (!ReadsAsItStands(text)) {
    text = AnsiToUtf8(text);
    text.remove(0, text.size() - WithoutMarkBytes(text).size());
  }
  doc.ParseInsitu(text.data());  // a QByteArray always ends in a NUL
  return !doc.HasParseError();
}

QString JsonEscaped(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  writer.String(utf8.constData(), static_cast<rapidjson::SizeType>(utf8.size()));
  // Without the surrounding quotation marks.
  return QString::fromUtf8(buffer.GetString() + 1, static_cast<qsizetype>(buffer.GetSize()) - 2);
}

namespace json {

std::optional<int> Int(const rapidjson::Value& object, const char* key) {
  const rapidjson::Value* v = Member(object, key);
  if (!v || !v->IsInt()) return std::nullopt;
  return v->GetInt();
}

std::optional<qint64> Int64(const rapidjson::Value& object, const char* key) {
  const rapidjson::Value* v = Member(object, key);
  if (!v || !v->IsInt64()) return std::nullopt;
  return v->GetInt64();
}

std::optional<double> Number(const rapidjson::Value& object, const char* key) {
  const rapidjson::Value* v = Member(object, key);
  if (!v || !v->IsNumber()) return std::nullopt;
  return v->GetDouble();
}

std::optional<float> Float(const rapidjson::Value& object, const char* key) {
  const rapidjson::Value* v = Member(object, key);
  if (!v || !v->IsDouble() || std::fabs(v->GetDouble()) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(v->GetDouble());
}

std::optional<QString> String(const rapidjson::Value& object, const char* key) {
  const rapidjson::Value* v = Member(object, key);
  if (!v || !v->IsString()) return std::nullopt;
  return QString::fromUtf8(v->GetString(), static_cast<qsizetype>(v->GetStringLength()));
}

const rapidjson::Value* Object(const rapidjson::Value& object, const char* key) {
  const rapidjson::Value* v = Member(object, key);
  return v && v->IsObject() ? v : nullptr;
}

const rapidjson::Value* Array(const rapidjson::Value& object, const char* key) {
  const rapidjson::Value* v = Member(object, key);
  return v && v->IsArray() ? v : nullptr;
}

}  // namespace json
}  // namespace prunko
