#pragma once

#include <QByteArray>
#include <QList>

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

// Reads the pool file's bytes. An empty file is an empty, sound pool.
PoolFileContent ReadPoolFile(const QByteArray& bytes);

}  // namespace prunko
