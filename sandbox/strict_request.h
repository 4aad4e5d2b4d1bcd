#pragma once

#include <httplib.h>

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// What the stand-ins check of a request, exactly as the client must build
// it: the form texts of queries and bodies key by key, how their values are
// encoded, and the headers. A stand-in that took a request the client
// should never send would let a fault of the client pass its tests.
namespace prunko::sandbox {

// The User-Agent every request of the client carries.
inline constexpr char kClientUserAgent[] =
    "Mozilla/5.0 (Windows NT 6.3; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/50.0.2661.102 Safari/537.36";

// How the client writes one value of a form text.
enum class Written {
  kAsIs,        // inserted as it stands; it runs to the next key
  kUrlEncoded,  // letters and digits kept, every other byte "%" + two lower-case hex digits
};

struct FormKey {
  const char* key;
  Written written = Written::kAsIs;
};

// A form text read strictly: the keys as listed, in that order, nothing
// more; each value as the client writes it, decoded. A "+" is a plus, never
// a space: the client writes a space as "%20".
class StrictForm {
 public:
  StrictForm(std::string_view text, std::initializer_list<FormKey> keys);

  bool ok() const { return error_.empty(); }
  // What was wrong, for the reply; empty when nothing.
  const std::string& error() const { return error_; }
  // A value by its key ("" for a key not listed).
  const std::string& operator[](const std::string& key) const;
  const std::map<std::string, std::string>& values() const { return values_; }

 private:
  std::map<std::string, std::string> values_;
  std::string error_;
};

// The query of a request as sent (without the "?"); empty when none.
std::string RawQuery(const httplib::Request& req);

// Whether a request must carry a Cookie. A site that judges the cookie
// itself (it answers its login page without the session) takes any.
enum class CookieRule { kAbsent, kPresent, kAny };

// What is wrong with the headers of a request that should carry the ones
// every request of the client carries (Content-Type, Accept, User-Agent),
// exactly the Referer `referer` (none when empty), and a Cookie as `cookie`
// says: nothing (empty) when they are right.
std::string HeaderFault(const httplib::Request& req, const std::string& referer, CookieRule cookie);

// The form `text` of a request read strictly (StrictForm), its headers
// checked as HeaderFault checks them. Nothing, and `fault` says why, when
// either is not what the client sends.
std::optional<StrictForm> ReadClientForm(const httplib::Request& req, const std::string& referer, CookieRule cookie,
                                         std::string_view text, std::initializer_list<FormKey> keys,
                                         std::string& fault);

// Whether `text` is a decimal number as "%.<decimals>f" writes one
// ("%d" and "%lld" for no decimals).
bool IsFixedDecimal(const std::string& text, int decimals);

// How the client writes a member of the small JSON objects it sends.
enum class Shape {
  kText,           // a JSON string
  kInteger,        // a number, "%d" or "%lld"
  kQuotedInteger,  // "%lld" inside quotation marks
  kTwoDecimals,    // a number, "%.2f"
};
struct MemberShape {
  const char* name;
  Shape shape;
};

// What is wrong with a JSON object the client wrote: empty when it is one
// flat object whose members are exactly `shapes`, in that order, each
// written as its shape says.
std::string JsonShapeFault(const std::string& text, std::initializer_list<MemberShape> shapes);

}  // namespace prunko::sandbox
