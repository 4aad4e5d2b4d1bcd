/*
 * Holds the pool's entries in a list, with two counting hashes, one by item id and one by pool
 * key, kept matched to it. Every insert, replace and removal runs the entry through Count, so
 * HoldsItem and HoldsKey answer from the hashes without a scan.
 */
#include "goods/goods_pool.h"

#include <algorithm>

namespace prunko {

// A linear scan from the top, so with duplicate keys the earliest entry wins.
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
  // The old entry is uncounted before the new one is counted, so an item id that the replacement
  // keeps nets zero.
  Count(items_[i], -1);
  Count(item, +1);
  items_[i] = std::move(item);
}

void GoodsPool::RemoveAt(qsizetype i) {
  Count(items_[i], -1);
  items_.removeAt(i);
}

QSet<qint64> GoodsPool::RemoveKeys(const QSet<qint64>& pool_keys) {
  QSet<qint64> removed;
  // remove_if tests each entry once, so each removed entry is uncounted exactly once, and the kept
  // entries stay in order.
  const auto kept_end = std::remove_if(items_.begin(), items_.end(), [&](const GoodsItem& item) {
    if (!pool_keys.contains(item.pool_key)) return false;
    Count(item, -1);
    removed.insert(item.pool_key);
    return true;
  });
  items_.erase(kept_end, items_.end());
  return removed;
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
    // A count that falls to zero drops its key, which keeps HoldsItem and HoldsKey plain contains
    // checks.
    if (n <= 0) index->remove(id);
  }
}

}  // namespace prunko
