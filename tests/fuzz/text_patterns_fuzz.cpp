// The offline half of reading promotion texts, fed anything: the patterns
// for Tao passwords, links, titles, introductions and landing links, and a
// link's parameters.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "text/text_patterns.h"

// Feeds arbitrary bytes, decoded as UTF-8, through the promotion-text extractors and traps when an
// invariant breaks. Each password must be framed by ￥ at both ends with at least one character
// between. Each URL must start with "http", appear verbatim in the input, and contain its link's
// me_code. A changed title must be at least six characters with no "http" or newline. The
// introduction may never hold "http", CR or LF. The remaining calls run only to catch crashes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace prunko;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString text = QString::fromUtf8(bytes);
  for (const QString& password : ExtractTaoPasswords(text)) {
    if (!password.startsWith(u'￥') || !password.endsWith(u'￥') || password.size() < 3) __builtin_trap();
  }
  for (const QString& url : ExtractUrls(text)) {
    if (!url.startsWith(u"http") || !text.contains(url)) __builtin_trap();
    const LinkParams params = ReadLinkParams(url);
    if (!params.me_code.isEmpty() && !url.contains(params.me_code)) __builtin_trap();
  }
  ReadLinkParams(text);
  QString title = QStringLiteral("kept");
  ExtractTitle(text, title);
  if (title != u"kept" && (title.size() < 6 || title.contains(u"http") || title.contains(u'\n'))) __builtin_trap();
  QString intro = QStringLiteral("old");
  ExtractIntro(text, intro);
  if (intro.contains(u"http") || intro.contains(u'\r') || intro.contains(u'\n')) __builtin_trap();
  FindLandingLinkInPage(bytes, QStringLiteral("uland.taobao.test"));
  return 0;
}
