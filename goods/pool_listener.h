#pragma once

#include <QList>
#include <QString>

#include "goods/goods_item.h"

namespace prunko {

// What changed in an entry that stays in the pool.
enum class PoolChange {
  kStatus,        // its send status and text ("再次发送", the send engine's outcome)
  kTexts,         // its title and introduction (the detail box)
  kMovedToFront,  // it went to the top, keeping its key, status and text ("优先发送")
};

// What the goods manager tells the goods store about the pool: every change
// to the entries, and the manager's messages for the store's status line.
//
// Threads: every call comes on the thread that made the change (a feed
// monitor, a tools worker, the send thread, the UI thread), after pool_lock
// is released, and in the order the pool saw the changes. None stands for a
// message of the frame window that a caller waits for: an implementation
// posts to the UI thread and returns at once (RunOnUiThread with kPost),
// and never calls back into the manager. A feed adds hundreds of items in a
// row, so it gathers them and lets one posted call show the whole batch.
class PoolListener {
 public:
  virtual ~PoolListener() = default;
  // An item entered the pool: a copy of the stored entry, pool_key set.
  // `at_front`: it went in at the top, else at the end.
  virtual void OnGoodsAdded(const GoodsItem& item, bool at_front) = 0;
  // An entry changed: a copy of it as it is now.
  virtual void OnGoodsChanged(const GoodsItem& item, PoolChange change) = 0;
  // The entries with these keys left the pool.
  virtual void OnGoodsRemoved(const QList<qint64>& pool_keys) = 0;
  // Every entry left the pool.
  virtual void OnPoolCleared() = 0;
  // The manager's message for the panel's status line
  // ("获取商品列表JSON格式出现问题", ...).
  virtual void ShowPoolStatus(const QString& text) = 0;
};

}  // namespace prunko
