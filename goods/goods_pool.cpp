#include "goods/goods_pool.h"

namespace prunko {

qsizetype GoodsPool::IndexOfKey(qint64 pool_key) const {
  for (qsizetype i = 0; i < items_.size(); ++i) {
    if (items_[i].pool_key == pool_key) return i;
  }
  return -1;
}

void GoodsPool::Insert(GoodsItem item, bool at_front) {
  Count(item, +1);
  if (at_front) {
    items_.prepend(std::move(item));
  } else {
    items_.append(std::move(item));
  }
}

void GoodsPool::Replace(qsizetype i, GoodsItem item) {
  Count(items_[i], -1);
  Count(item, +1);
  items_[i] = std::move(item);
}

void GoodsPool::RemoveAt(qsizetype i) {
  Count(items_[i], -1);
  items_.removeAt(i);
}

void GoodsPool::Clear() {
  items_.clear();
  items_.reserve(kRoom);
  count_.clear();
  keys_.clear();
}

void GoodsPool::Count(const GoodsItem& item, int change) {
  for (auto [index, id] : {std::pair{&count_, item.item_id}, std::pair{&keys_, item.pool_key}}) {
    int& n = (*index)[id];
    n += change;
    if (n <= 0) index->remove(id);
  }
}

}  // namespace prunko
