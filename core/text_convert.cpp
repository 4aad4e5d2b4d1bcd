/*
 * Converts narrow text between the process's ANSI code page, UTF-8 and UTF-16, and measures how
 * much of it is sound. The code page name sits in one mutex-guarded setting, and each change bumps
 * a generation number. Every conversion first calls Converters(), which rebuilds the calling
 * thread's own decoder and encoder when its cached generation is behind. A UTF-8 code page gets no
 * converters; the utf8 flag sends calls to Qt's UTF-8 functions instead.
 */
#include "core/text_convert.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "core/no_destructor.h"
#include "core/string_util.h"

namespace prunko {
namespace {

// The name of the ANSI code page; empty means the platform's own (the system
// code page on Windows, UTF-8 elsewhere). A generation number tells each
// thread's cached converters that the setting changed.
struct CodePageSetting {
  std::mutex mutex;
  QByteArray name;
};

CodePageSetting& Setting() {
  static NoDestructor<CodePageSetting> setting;
  return *setting;
}

// Bumped by each SetAnsiCodePage and ResetAnsiCodePage; threads compare it with their cached
// number instead of taking the mutex on every conversion.
std::atomic<int> code_page_generation{0};

QByteArray CurrentCodePageName() {
  CodePageSetting& setting = Setting();
  std::lock_guard lock(setting.mutex);
  return setting.name;
}

bool IsUtf8Name(const QByteArray& name) {
  const QByteArray n = name.toLower();
  return n == "utf-8" || n == "utf8";
}

// Converters are stateful and not thread-safe, so each thread keeps its own.
struct ThreadConverters {
  int generation = -1;
  bool utf8 = true;
  std::optional<QStringDecoder> decoder;
  std::optional<QStringEncoder> encoder;

  void Refresh() {
    const int now = code_page_generation.load(std::memory_order_acquire);
    // The cached number starts at -1, so a thread's first use always loads the setting.
    if (generation == now) return;
    generation = now;
    const QByteArray name = CurrentCodePageName();
    decoder.reset();
    encoder.reset();
    if (name.isEmpty()) {
#ifdef Q_OS_WIN
      utf8 = false;
      decoder.emplace(QStringConverter::System);
      encoder.emplace(QStringConverter::System);
#else
      utf8 = true;
#endif
      return;
    }
    utf8 = IsUtf8Name(name);
    // Only a name other than UTF-8 gets converters, so decoder and encoder are present exactly
    // when utf8 is false; the conversions below rely on that.
    if (!utf8) {
      decoder.emplace(name.constData());
      encoder.emplace(name.constData());
    }
  }
};

ThreadConverters& Converters() {
  thread_local ThreadConverters converters;
  converters.Refresh();
  return converters;
}

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

QByteArray UpToNul(const QByteArray& bytes) {
  const qsizetype nul = bytes.indexOf('\0');
  return nul < 0 ? bytes : bytes.left(nul);
}

QStringView UpToNul(QStringView text) {
  const qsizetype nul = text.indexOf(QChar(u'\0'));
  return nul < 0 ? text : text.left(nul);
}

// DigitValue results of 16 and above count as no hexadecimal digit.
int HexValue(char c) {
  const int value = DigitValue(static_cast<unsigned char>(c));
  return value < 16 ? value : -1;
}

// The length of the well-formed UTF-8 at the start of `bytes`.
qsizetype Utf8Length(QByteArrayView bytes) {
  // Input that is valid as a whole skips the byte-by-byte walk.
  if (bytes.isValidUtf8()) return bytes.size();
  const qsizetype n = bytes.size();
  qsizetype i = 0;
  while (i < n) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    int length = 0;
    char32_t smallest = 0;
    char32_t cp = 0;
    // The lead byte gives the sequence length and its payload bits: for E4 B8 AD, length 3 and cp
    // 4, which the loop widens to 0x4E2D.
    if ((lead & 0xE0) == 0xC0) {
      length = 2, smallest = 0x80, cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, smallest = 0x800, cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, smallest = 0x10000, cp = lead & 0x07;
    } else {
      return i;
    }
    // A sequence cut off by the end of the input is not counted.
    if (i + length > n) return i;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return i;
      cp = (cp << 6) | (next & 0x3F);
    }
    // Rejects overlong forms (C0 80 gives cp 0, below 0x80), values above the Unicode range, and
    // surrogate code points.
    if (cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
    i += length;
  }
  return n;
}

}  // namespace

bool SetAnsiCodePage(const QByteArray& name) {
  // Checked before storing, so an unknown name leaves the current setting and generation as they
  // were.
  if (!IsUtf8Name(name) && !QStringDecoder(name.constData()).isValid()) return false;
  {
    CodePageSetting& setting = Setting();
    std::lock_guard lock(setting.mutex);
    setting.name = name;
  }
  // Bumped only after the name is stored, so a thread that sees the new number reads the new name.
  code_page_generation.fetch_add(1, std::memory_order_release);
  return true;
}

void ResetAnsiCodePage() {
  {
    CodePageSetting& setting = Setting();
    std::lock_guard lock(setting.mutex);
    setting.name.clear();
  }
  code_page_generation.fetch_add(1, std::memory_order_release);
}

bool AnsiCodePageIsUtf8() { return Converters().utf8; }

QString AnsiToWide(const QByteArray& ansi) {
  const QByteArray bytes = UpToNul(ansi);
  ThreadConverters& c = Converters();
  if (c.utf8) return QString::fromUtf8(bytes);
  return c.decoder->decode(bytes);
}

QByteArray WideToAnsi(QStringView wide) {
  const QStringView text = UpToNul(wide);
  ThreadConverters& c = Converters();
  if (c.utf8) return text.toUtf8();
  // Unmappable characters come out as the code page's "?".
  return c.encoder->encode(text);
}

qsizetype AnsiTextLength(QByteArrayView ansi) {
  const qsizetype nul = ansi.indexOf('\0');
  const QByteArrayView text = nul < 0 ? ansi : ansi.first(nul);
  ThreadConverters& c = Converters();
  if (c.utf8) return Utf8Length(text);
  // A decoder that keeps its state reports an invalid byte once it has seen
  // it: the shortest start with an error ends with the invalid byte.
  const auto has_error = [&c](QByteArrayView start) {
    // Reset before and after, so neither an earlier call's state nor this one's carries into the
    // next decode.
    c.decoder->resetState();
    static_cast<void>(c.decoder->decode(start));
    const bool error = c.decoder->hasError();
    c.decoder->resetState();
    return error;
  };
  // The binary search keeps low as a prefix length without an error and high as one with an error.
  // For an invalid byte at index 6 of 10 bytes, it tries 5, 7 and 6, ends at low 6 and high 7, and
  // returns 6.
  if (!has_error(text)) return text.size();
  qsizetype low = 0;             // the start of this length has no error
  qsizetype high = text.size();  // this one has
  while (high - low > 1) {
    const qsizetype middle = low + (high - low) / 2;
    (has_error(text.first(middle)) ? high : low) = middle;
  }
  return high - 1;
}

QByteArray AnsiTextAsUtf8(QByteArray ansi, bool& whole) {
  const qsizetype length = AnsiTextLength(ansi);
  // whole is true only when ansi holds no NUL and no invalid byte.
  whole = length == ansi.size();
  ansi.truncate(length);
  // Sound text now: no check again.
  if (!Converters().utf8) return AnsiToWide(ansi).toUtf8();
  // The byte-order mark is dropped to match what the decoding branch gives.
  return ansi.startsWith(kUtf8Bom) ? ansi.mid(3) : ansi;
}

QByteArray AnsiToUtf8(const QByteArray& ansi) {
  ThreadConverters& c = Converters();
  if (!c.utf8) return AnsiToWide(ansi).toUtf8();
  // What the round trip through UTF-16 gives, without making it: valid UTF-8
  // without a NUL comes back shared, less the byte-order mark the decoder
  // drops. A saved pool runs to tens of megabytes.
  if (!ansi.contains('\0') && ansi.isValidUtf8()) return ansi.startsWith(kUtf8Bom) ? ansi.mid(3) : ansi;
  // Input that is invalid or holds a NUL takes the real round trip: text after the NUL is cut, and
  // invalid sequences become replacement characters.
  return QString::fromUtf8(UpToNul(ansi)).toUtf8();
}

QByteArray Utf8ToAnsi(const QByteArray& utf8) {
  return WideToAnsi(QString::fromUtf8(UpToNul(utf8)));
}

qint32 WideToLong(QStringView wide) {
  const QByteArray narrow = WideToAnsi(wide);
  // strtoll reads only the leading digits: "12abc" gives 12, and "5000000000" is clamped to
  // INT_MAX below.
  const long long value = std::strtoll(narrow.constData(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<qint32>(value);
}

QString UnescapeUnicode(const QByteArray& narrow) {
  const QByteArray bytes = UpToNul(narrow);
  QString out;
  out.reserve(bytes.size());
  const qsizetype n = bytes.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char c = bytes[i];
    if (c == '\\' && i + 5 < n && (bytes[i + 1] == 'u' || bytes[i + 1] == 'U')) {
      int value = 0;
      bool hex = true;
      for (int k = 2; k < 6 && hex; ++k) {
        const int digit = HexValue(bytes[i + k]);
        hex = digit >= 0;
        // A failed digit adds -1, but hex turns false and the value is then discarded.
        value = value * 16 + digit;
      }
      if (hex) {
        out.append(QChar(static_cast<char16_t>(value)));
        i += 5;
        continue;
      }
    }
    const auto byte = static_cast<unsigned char>(c);
    // Outside an escape, byte 0xE4 becomes 0xFFE4.
    out.append(QChar(static_cast<char16_t>(byte < 0x80 ? byte : 0xFF00 + byte)));
  }
  return out;
}

QByteArray Utf8OfUnits(QStringView wide) {
  QByteArray out;
  out.reserve(wide.size() * 3);
  const qsizetype n = wide.size();
  for (qsizetype i = 0; i < n; ++i) {
    char32_t cp = wide[i].unicode();
    // A lone high or low surrogate keeps its unit value as cp and takes the three-byte branch:
    // 0xD800 gives ED A0 80.
    if (QChar::isHighSurrogate(cp) && i + 1 < n && wide[i + 1].isLowSurrogate()) {
      cp = QChar::surrogateToUcs4(wide[i].unicode(), wide[i + 1].unicode());
      ++i;
    }
    if (cp < 0x80) {
      out.append(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.append(static_cast<char>(0xC0 | (cp >> 6)));
      out.append(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.append(static_cast<char>(0xE0 | (cp >> 12)));
      out.append(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.append(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.append(static_cast<char>(0xF0 | (cp >> 18)));
      out.append(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.append(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.append(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace prunko
