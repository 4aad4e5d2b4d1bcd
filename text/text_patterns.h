#pragma once

#include <QString>
#include <QStringList>

// The offline half of reading a promotion text: the patterns that find its
// Tao passwords, links, title and introduction, and the parameters a link
// carries. Nothing here makes a request.
namespace prunko {

// Every Tao password ("￥" word characters "￥"), respectively every link,
// as whole matches in order.
QStringList ExtractTaoPasswords(const QString& text);
QStringList ExtractUrls(const QString& text);

// The title: the text's first line when it has at least 6 characters, is
// followed by a line break and holds none of the words a title never holds;
// otherwise `title` keeps its value.
void ExtractTitle(const QString& text, QString& title);
// The introduction: the longest line of more than 8 characters that follows
// a link, a Tao-password line or a row of hyphens and holds none of the words
// an introduction never holds, without its marks ("【推荐理由】" ...); else empty.
void ExtractIntro(const QString& text, QString& intro);

// What a link's query names, read without any request.
struct LinkParams {
  QString item_id;      // "itemId", else "id"; as written
  QString activity_id;  // "activity_id", else "activityId"
  QString me_code;      // "me" as written, when it decodes to more than 20 characters ending "=="
  QString e_code;       // "e" as written, when it is longer than 20 characters
};
LinkParams ReadLinkParams(const QString& url);

// The coupon landing link in a page's narrow ANSI text: "http(s)://" + the
// landing host + "/coupon/edetail" and what follows as a link; the first one
// found, or empty.
QString FindLandingLinkInPage(const QByteArray& ansi_page, const QString& landing_host);

}  // namespace prunko
