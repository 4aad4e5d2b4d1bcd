#pragma once

#include <QByteArray>
#include <QList>

#include <functional>

#include "goods/goods_item.h"

namespace prunko {

// What the pool file (goods_source_list.txt) holds: the document
// {"status":200,"data":[{goods}, ...]} in the ANSI code page, every goods
// member a JSON string, as GoodsListToAnsiJson writes it.
struct PoolFileContent {
  // The goods, in order; of a damaged file, every complete one before the
  // damage.
  QList<GoodsItem> goods;
  // The file is not whole: it holds more than `goods` (a cut, a NUL, a byte
  // the code page has no character for, broken JSON, an element that is no
  // goods object or a member that is no string).
  bool damaged = false;
};

// Reads the pool file's bytes, handing each goods item to `take` as it is
// read, in order: of a damaged file every complete one before the damage.
// Whether the file was read whole (an empty file is an empty, sound pool).
// `bytes` are parsed in place; `read_again` gives them once more, for a
// file whose JSON breaks off.
using GoodsTaker = std::function<void(GoodsItem&& goods)>;
bool ReadPoolFile(QByteArray bytes, const std::function<QByteArray()>& read_again, const GoodsTaker& take);
// The same, gathered.
PoolFileContent ReadPoolFile(const QByteArray& bytes);

}  // namespace prunko
