#pragma once

#include <QString>

#include "goods/goods_item.h"

namespace prunko {

// What the goods manager tells the goods store panel about the pool.
// Both calls come on the thread that changed the pool (a feed monitor, a
// tools worker, the UI thread), always after pool_lock is released. None of
// them stands for a message of the frame window: the manager calls its
// listener directly, and no caller waits for the UI. An implementation
// posts to the UI thread and returns at once (RunOnUiThread with kPost); a
// feed adds hundreds of items in a row, so it gathers them and lets one
// posted call insert the whole batch.
class PoolListener {
 public:
  virtual ~PoolListener() = default;
  // An item entered the pool: a copy of the stored entry, pool_key set.
  // `at_front`: it went in at the top, else at the end.
  virtual void OnGoodsAdded(const GoodsItem& item, bool at_front) = 0;
  // The manager's message for the panel's status line
  // ("获取商品列表JSON格式出现问题", ...).
  virtual void ShowPoolStatus(const QString& text) = 0;
};

}  // namespace prunko
