#pragma once

#include <QByteArray>

#include <rapidjson/document.h>

namespace prunko::test {

// A reply read the plain way: the whole text converted through the code page
// into UTF-8, then parsed from a copy. ParseAnsiJson must read the same.
bool ParseReference(const QByteArray& ansi, rapidjson::Document& doc);

// Whether two values hold the same as a reader sees them: the same types,
// numbers and order, strings and member names equal once decoded to UTF-16.
bool SameForReaders(const rapidjson::Value& a, const rapidjson::Value& b);

}  // namespace prunko::test
