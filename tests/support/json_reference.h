#pragma once

#include <QByteArray>

#include <rapidjson/document.h>

#include <optional>

#include "goods/goods_item.h"

namespace prunko::test {

// A reply read the plain way: the whole text converted through the code page
// into UTF-8, then parsed from a copy. ParseAnsiJson must read the same.
bool ParseReference(const QByteArray& ansi, rapidjson::Document& doc);

// A goods object read the plain way: each member found by name (the first
// of two), each number through the C library. GoodsFromJson must read the
// same.
std::optional<GoodsItem> ReferenceGoods(const rapidjson::Value& value);
// Whether two goods items are the same, their floats to the bit (a NaN price
// equals itself).
bool SameGoods(const GoodsItem& a, const GoodsItem& b);

// Whether two values hold the same as a reader sees them: the same types,
// numbers and order, strings and member names equal once decoded to UTF-16.
bool SameForReaders(const rapidjson::Value& a, const rapidjson::Value& b);

}  // namespace prunko::test
