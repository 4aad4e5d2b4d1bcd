// The pool file as a crash, a disk error or a hand edit leaves it: what the
// reader recovers from it.

#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "goods/goods_json.h"
#include "goods/pool_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace prunko;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const PoolFileContent read = ReadPoolFile(bytes);
  // A file read whole holds the goods the plain goods-list reader finds (an
  // empty file is an empty pool).
  if (!read.damaged && size > 0) {
    const auto plain = GoodsListFromJson(bytes);
    if (!plain || plain->size() != read.goods.size()) __builtin_trap();
    for (qsizetype i = 0; i < read.goods.size(); ++i) {
      if ((*plain)[i].item_id != read.goods[i].item_id) __builtin_trap();
    }
  }
  // What was recovered saves as a file that reads whole, with the same goods.
  const PoolFileContent again = ReadPoolFile(GoodsListToAnsiJson(read.goods));
  if (again.damaged || again.goods.size() != read.goods.size()) __builtin_trap();
  for (qsizetype i = 0; i < read.goods.size(); ++i) {
    if (again.goods[i].item_id != read.goods[i].item_id) __builtin_trap();
  }
  // A file cut anywhere keeps no more goods than the whole one.
  if (size > 1) {
    const PoolFileContent cut = ReadPoolFile(bytes.left(static_cast<qsizetype>(size / 2)));
    if (!read.damaged && cut.goods.size() > read.goods.size()) __builtin_trap();
  }
  return 0;
}
