#include "sandbox/strict_request.h"

#include <rapidjson/reader.h>

#include <vector>

namespace prunko::sandbox {
namespace {

// ASCII only, so the result does not depend on the locale.
bool IsAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Upper-case hex is refused: "%2f" decodes, "%2F" does not.
int LowerHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The bytes a value written as the client's UrlEncode writes it stands for;
// nothing when it is written any other way.
std::optional<std::string> DecodeClientEncoded(std::string_view text) {
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsAlnum(text[i])) {
      bytes += text[i];
      continue;
    }
    // Any byte other than a letter, a digit or a complete "%xx" escape fails, such as "+" or a
    // trailing "%2"; "a%20b" gives "a b".
    if (text[i] != '%' || i + 2 >= text.size()) return std::nullopt;
    const int high = LowerHexDigit(text[i + 1]);
    const int low = LowerHexDigit(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    const char byte = static_cast<char>(high * 16 + low);
    if (IsAlnum(byte)) return std::nullopt;  // letters and digits stay as they are
    bytes += byte;
    i += 2;
  }
  return bytes;
}

// One member of a flat JSON object as written.
struct WrittenMember {
  std::string name;
  // True when the value was a JSON number, whose text is then its digits as written; false for a
  // string.
  bool number = false;
  std::string text;  // a number's digits as written
};

// Collects the members of one flat object: strings and numbers only.
class FlatObjectReader : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, FlatObjectReader> {
 public:
  // Any event not handled below, such as null, booleans or arrays, ends the parse with an error.
  bool Default() { return false; }
  // Accepts the first object only; a nested object fails, and the assignment yields true.
  bool StartObject() { return !started_ && (started_ = true); }
  bool EndObject(rapidjson::SizeType) { return true; }
  // Each key starts a member; duplicate names stay separate members.
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    members.push_back({std::string(text, length), false, {}});
    return true;
  }
  bool String(const char* text, rapidjson::SizeType length, bool) { return Value(false, text, length); }
  bool RawNumber(const char* text, rapidjson::SizeType length, bool) { return Value(true, text, length); }

  std::vector<WrittenMember> members;

 private:
  bool Value(bool number, const char* text, rapidjson::SizeType length) {
    // A value before any key, such as a top-level string or number, fails.
    if (members.empty()) return false;
    members.back().number = number;
    members.back().text.assign(text, length);
    return true;
  }
  bool started_ = false;
};

// kQuotedInteger wants a JSON string of integer digits such as "123"; kTwoDecimals a bare number
// such as 12.50, not 12.5.
bool MatchesShape(const WrittenMember& m, Shape shape) {
  switch (shape) {
    case Shape::kText:
      return !m.number;
    case Shape::kInteger:
      return m.number && IsFixedDecimal(m.text, 0);
    case Shape::kQuotedInteger:
      return !m.number && IsFixedDecimal(m.text, 0);
    case Shape::kTwoDecimals:
      return m.number && IsFixedDecimal(m.text, 2);
  }
  return false;
}

}  // namespace

std::string JsonShapeFault(const std::string& text, std::initializer_list<MemberShape> shapes) {
  FlatObjectReader reader;
  rapidjson::Reader parser;
  rapidjson::StringStream stream(text.c_str());
  // The flag makes rapidjson hand numbers to RawNumber as text; anything after the object also
  // fails the parse.
  if (parser.Parse<rapidjson::kParseNumbersAsStringsFlag>(stream, reader).IsError()) return "no flat JSON object";
  // With id as kInteger and price as kTwoDecimals, {"id":5,"price":"9.90"} passes the count and
  // names but fails on price, which is quoted.
  if (reader.members.size() != shapes.size()) return "members missing or extra";
  size_t i = 0;
  for (const MemberShape& shape : shapes) {
    const WrittenMember& m = reader.members[i++];
    if (m.name != shape.name) return "expected member " + std::string(shape.name) + ", found " + m.name;
    if (!MatchesShape(m, shape.shape)) return m.name + " is not written as the client writes it";
  }
  return {};
}

// Each key must start exactly at at, the first without "&". A value runs to the next listed key's
// "&key=", so with keys a and b, "a=1&x=2&b=3" gives a = "1&x=2" and b = "3". The last value runs
// to the end, and the first fault stops reading and keeps the values read so far.
StrictForm::StrictForm(std::string_view text, std::initializer_list<FormKey> keys) {
  const std::vector<FormKey> list(keys);
  size_t at = 0;
  for (size_t k = 0; k < list.size(); ++k) {
    const std::string opening = (k == 0 ? "" : "&") + std::string(list[k].key) + "=";
    if (text.substr(at, opening.size()) != opening) {
      error_ = "expected " + opening + " at " + std::to_string(at);
      return;
    }
    const size_t start = at + opening.size();
    size_t end = text.size();
    if (k + 1 < list.size()) {
      end = text.find("&" + std::string(list[k + 1].key) + "=", start);
      if (end == std::string_view::npos) {
        error_ = std::string("no ") + list[k + 1].key + " after " + list[k].key;
        return;
      }
    }
    const std::string_view raw = text.substr(start, end - start);
    if (list[k].written == Written::kAsIs) {
      values_[list[k].key] = std::string(raw);
    } else if (const std::optional<std::string> decoded = DecodeClientEncoded(raw)) {
      values_[list[k].key] = *decoded;
    } else {
      error_ = std::string(list[k].key) + " is not encoded as the client encodes";
      return;
    }
    at = end;
  }
}

// A function-local static empty string lets a missing key return a valid reference.
const std::string& StrictForm::operator[](const std::string& key) const {
  static const std::string kNone;
  const auto it = values_.find(key);
  return it == values_.end() ? kNone : it->second;
}

// Taken from the target as sent, still encoded: "/p?a=1" gives "a=1", and "/p?" gives empty.
std::string RawQuery(const httplib::Request& req) {
  const size_t mark = req.target.find('?');
  return mark == std::string::npos ? std::string() : req.target.substr(mark + 1);
}

std::string HeaderFault(const httplib::Request& req, const std::string& referer, CookieRule cookie) {
  // Each header must occur exactly once with exactly this value; Content-Type is required whatever
  // the method.
  const auto once = [&req](const char* name, const std::string& value) -> std::string {
    if (req.get_header_value_count(name) != 1) return std::string(name) + " missing or repeated";
    if (req.get_header_value(name) != value) return std::string(name) + " is " + req.get_header_value(name);
    return {};
  };
  // All three are evaluated first; the first fault in list order is returned.
  for (const std::string& fault : {once("Content-Type", "application/x-www-form-urlencoded"), once("Accept", "*/*"),
                                   once("User-Agent", kClientUserAgent)}) {
    if (!fault.empty()) return fault;
  }
  if (referer.empty() && req.has_header("Referer")) return "a Referer where none belongs";
  if (!referer.empty()) {
    // The server hands header values over percent-decoded (cpp-httplib 0.11).
    if (std::string fault = once("Referer", httplib::detail::decode_url(referer, false)); !fault.empty()) return fault;
  }
  // kAny checks nothing; kPresent needs exactly one non-empty Cookie header.
  if (cookie == CookieRule::kAbsent && req.has_header("Cookie")) return "a Cookie where none belongs";
  if (cookie == CookieRule::kPresent &&
      (req.get_header_value_count("Cookie") != 1 || req.get_header_value("Cookie").empty())) {
    return "no Cookie";
  }
  return {};
}

// fault is written on every path and is empty on success; headers are checked before the form.
std::optional<StrictForm> ReadClientForm(const httplib::Request& req, const std::string& referer, CookieRule cookie,
                                         std::string_view text, std::initializer_list<FormKey> keys,
                                         std::string& fault) {
  fault = HeaderFault(req, referer, cookie);
  if (!fault.empty()) return std::nullopt;
  StrictForm form(text, keys);
  fault = form.error();
  if (!fault.empty()) return std::nullopt;
  return form;
}

// Takes an optional leading "-", at least one digit, then "." and exactly decimals digits. For 2,
// "-0.50" passes and "3.1", "+1", ".5", "1." and "1e3" fail; leading zeros such as "007" pass.
bool IsFixedDecimal(const std::string& text, int decimals) {
  size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
  const size_t digits_start = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  if (i == digits_start) return false;
  if (decimals == 0) return i == text.size();
  if (i >= text.size() || text[i] != '.') return false;
  const size_t fraction = text.size() - i - 1;
  if (fraction != static_cast<size_t>(decimals)) return false;
  for (++i; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

}  // namespace prunko::sandbox
