#include "text/text_patterns.h"

#include <QRegularExpression>

#include "core/no_destructor.h"
#include "core/string_util.h"
#include "core/text_convert.h"
#include "core/url_util.h"

namespace prunko {
namespace {

// The patterns as the program has always written them. "\w" is the word
// class of wide characters, which holds Chinese letters, and "\s" is Unicode
// white space; "&amp;" inside the classes is five literal characters. "^"
// matches at the start of the text alone, wherever a search resumes.
constexpr char kUrl[] = R"((https?://)([\w\-_]+(\.[\w\-_]+)+([\w\-\.,@?^=%&amp;:/~\+#]*[\w\-\@?^=%&amp;/~\+#])?))";
constexpr char kLinkTail[] = R"([\w\-\.,@?^=%&amp;:/~\+#]*[\w\-\@?^=%&amp;/~\+#])";
constexpr char kLine[] = R"((^(:/)|[^\r\n]+))";

QRegularExpression Wide(const QString& source) {
  return QRegularExpression(source, QRegularExpression::UseUnicodePropertiesOption);
}

const QRegularExpression& TaoPasswordPattern() {
  static const NoDestructor<QRegularExpression> pattern(Wide(QStringLiteral("(￥\\w+￥)")));
  return *pattern;
}

const QRegularExpression& UrlPattern() {
  static const NoDestructor<QRegularExpression> pattern(Wide(QString::fromLatin1(kUrl)));
  return *pattern;
}

const QRegularExpression& TitlePattern() {
  static const NoDestructor<QRegularExpression> pattern(
      Wide(QString::fromLatin1(kLine) + QStringLiteral("[\\t\\r\\n]+")));
  return *pattern;
}

// The line after a link (group 5), after a Tao-password line (group 2), after
// a row of four or more hyphens (group 1).
const QRegularExpression& AfterLinkPattern() {
  static const NoDestructor<QRegularExpression> pattern(
      Wide(QString::fromLatin1(kUrl) + QStringLiteral("[\\s\\t\\r\\n]+") + QString::fromLatin1(kLine)));
  return *pattern;
}
const QRegularExpression& AfterTaoPasswordPattern() {
  static const NoDestructor<QRegularExpression> pattern(
      Wide(QStringLiteral("(￥\\w+￥)[^\\r\\n]*[\\s\\t\\r\\n]+") + QString::fromLatin1(kLine)));
  return *pattern;
}
const QRegularExpression& AfterHyphensPattern() {
  static const NoDestructor<QRegularExpression> pattern(
      Wide(QStringLiteral("[-]{4,}[\\s\\t\\r\\n]+") + QString::fromLatin1(kLine)));
  return *pattern;
}

QStringList AllMatches(const QRegularExpression& pattern, const QString& text) {
  QStringList found;
  QRegularExpressionMatchIterator it = pattern.globalMatch(text);
  while (it.hasNext()) found.append(it.next().captured(0));
  return found;
}

bool HoldsAny(const QString& text, std::initializer_list<const char16_t*> words) {
  for (const char16_t* word : words) {
    if (text.contains(QStringView(word))) return true;
  }
  return false;
}

// The lines `pattern` finds in group `line`, each search resuming where
// group `resume` of the match before ended.
void AppendLines(const QRegularExpression& pattern, int line, int resume, const QString& text, QStringList& lines) {
  qsizetype from = 0;
  for (;;) {
    const QRegularExpressionMatch m = pattern.match(text, from);
    if (!m.hasMatch()) return;
    lines.append(m.captured(line));
    // A resumption point never moves backwards, so every search ends.
    from = qMax(m.capturedEnd(resume), from + 1);
  }
}

}  // namespace

QStringList ExtractTaoPasswords(const QString& text) { return AllMatches(TaoPasswordPattern(), text); }

QStringList ExtractUrls(const QString& text) { return AllMatches(UrlPattern(), text); }

void ExtractTitle(const QString& text, QString& title) {
  const QRegularExpressionMatch m = TitlePattern().match(text);
  if (!m.hasMatch()) return;
  const QString candidate = m.captured(1);
  if (candidate.size() >= 6 && !HoldsAny(candidate, {u"http", u"￥", u"----", u"image={", u"手机淘宝"})) {
    title = candidate;
  }
}

void ExtractIntro(const QString& text, QString& intro) {
  QStringList candidates;
  AppendLines(AfterLinkPattern(), 5, 2, text, candidates);
  AppendLines(AfterTaoPasswordPattern(), 2, 1, text, candidates);
  AppendLines(AfterHyphensPattern(), 1, 1, text, candidates);
  intro.clear();
  for (const QString& candidate : candidates) {
    // "image={" as well: a collection group's picture mark is no introduction.
    if (candidate.size() > 8 && candidate.size() > intro.size() &&
        !HoldsAny(candidate, {u"http", u"￥", u"----", u"image={", u"手机淘宝"})) {
      intro = candidate;
    }
  }
  // The marks go only once the choice is made.
  for (const char16_t* mark : {u"【推荐理由】", u"[推荐理由]", u"【推荐】", u"[推荐]"}) ReplaceAll(intro, mark, u"");
}

LinkParams ReadLinkParams(const QString& url) {
  LinkParams p;
  p.item_id = GetUrlParam(url, u"itemId");
  if (p.item_id.isEmpty()) p.item_id = GetUrlParam(url, u"id");
  p.activity_id = GetUrlParam(url, u"activity_id");
  if (p.activity_id.isEmpty()) p.activity_id = GetUrlParam(url, u"activityId");
  const QString me = GetUrlParam(url, u"me");
  const QString decoded_me = UrlDecode(me);
  if (decoded_me.size() > 20 && decoded_me.endsWith(u"==")) p.me_code = me;
  const QString e = GetUrlParam(url, u"e");
  if (e.size() > 20) p.e_code = e;
  return p;
}

QString FindLandingLinkInPage(const QByteArray& ansi_page, const QString& landing_host) {
  // Over the page's bytes, one character each, as the narrow pattern reads
  // them: "\w" holds ASCII letters, digits and "_" alone there, and the
  // host's dots match any character.
  const QRegularExpression pattern(QStringLiteral("(https?://)((") + landing_host +
                                   QStringLiteral("/coupon/edetail)(") + QString::fromLatin1(kLinkTail) +
                                   QStringLiteral(")?)"));
  const QRegularExpressionMatch m = pattern.match(QString::fromLatin1(ansi_page));
  return m.hasMatch() ? AnsiToWide(m.captured(0).toLatin1()) : QString();
}

}  // namespace prunko
