#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace prunko {

// Narrow text is either in the ANSI code page or in UTF-8, as each caller
// states. The ANSI code page is a process setting: the system's active code
// page on Windows, UTF-8 elsewhere. Tests switch it (for example to "GBK").
// Returns false, and keeps the current code page, for an unknown name.
bool SetAnsiCodePage(const QByteArray& name);
// Back to the platform's own ANSI code page.
void ResetAnsiCodePage();
// Whether the ANSI code page is UTF-8, as it is everywhere but on Windows.
bool AnsiCodePageIsUtf8();

// Every conversion treats its input as NUL-terminated: text after an embedded
// NUL is lost. Characters the code page cannot hold become "?".
QString AnsiToWide(const QByteArray& ansi);
QByteArray WideToAnsi(QStringView wide);
QByteArray AnsiToUtf8(const QByteArray& ansi);
QByteArray Utf8ToAnsi(const QByteArray& utf8);

// How many bytes at the start of `ansi` are text in the ANSI code page: up
// to its first NUL or the first byte that is no part of a character of it.
// All of them for sound text (in UTF-8 a character cut short at the very end
// counts as no text).
qsizetype AnsiTextLength(QByteArrayView ansi);
// Those bytes in UTF-8, measured and converted in one pass of checks, and
// whether they were all of `ansi`. In the UTF-8 code page the result is
// `ansi`'s own bytes (shared, without a byte-order mark), so a caller that
// moves them in may parse them in place.
QByteArray AnsiTextAsUtf8(QByteArray ansi, bool& whole);

// WideToAnsi, then the C library's decimal conversion: optional blanks and
// sign, leading digits, 0 when there are none; clamped to 32 bits.
qint32 WideToLong(QStringView wide);

// Turns each backslash-u escape of four hexadecimal digits into its UTF-16
// unit; every other byte becomes one unit, bytes of 0x80 and above
// sign-extended to 0xFF00 + byte.
QString UnescapeUnicode(const QByteArray& narrow);

// UTF-8 of a UTF-16 text in which a surrogate pair becomes the four bytes of
// its code point and a lone surrogate half the three bytes of its own value,
// so no unit is ever replaced or dropped.
QByteArray Utf8OfUnits(QStringView wide);

}  // namespace prunko
