#include "support/json_reference.h"

#include <QString>

#include <cstring>

#include "core/text_convert.h"

namespace prunko::test {
namespace {

QString Decoded(const rapidjson::Value& text) {
  return QString::fromUtf8(text.GetString(), static_cast<qsizetype>(text.GetStringLength()));
}

}  // namespace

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
      for (auto x = a.MemberBegin(), y = b.MemberBegin(); x != a.MemberEnd(); ++x, ++y) {
        if (Decoded(x->name) != Decoded(y->name) || !SameForReaders(x->value, y->value)) return false;
      }
      return true;
    }
  }
  return false;
}

}  // namespace prunko::test
