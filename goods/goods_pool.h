#pragma once

#include <QHash>
#include <QList>
#include <QSet>

#include "goods/goods_item.h"

namespace prunko {

// The selected-goods pool: the items in send order, and beside them how many
// entries each item id has, so that a duplicate is found without a scan.
// Guarded by the manager's pool_lock; an index is valid only while it is
// held. Every change goes through these methods, which keep the two in step.
// Changes made here are not announced: what the goods store shows changes
// through the manager's commands.
class GoodsPool {
 public:
  static constexpr qsizetype kRoom = 30000;

  GoodsPool() { items_.reserve(kRoom); }

  qsizetype size() const { return items_.size(); }
  const GoodsItem& at(qsizetype i) const { return items_.at(i); }
  // A copy that costs nothing until the pool changes.
  QList<GoodsItem> Snapshot() const { return items_; }
  bool HoldsItem(qint64 item_id) const { return count_.contains(item_id); }
  bool HoldsKey(qint64 pool_key) const { return keys_.contains(pool_key); }
  // The first entry with this key, or -1.
  qsizetype IndexOfKey(qint64 pool_key) const;

  void Insert(GoodsItem item, bool at_front);
  void Replace(qsizetype i, GoodsItem item);
  void RemoveAt(qsizetype i);
  // Every entry whose key is one of `pool_keys`, in one pass; the keys of
  // those it removed.
  QSet<qint64> RemoveKeys(const QSet<qint64>& pool_keys);
  // The entry goes to the top, as it is.
  void MoveToFront(qsizetype i) { items_.move(i, 0); }
  void Clear();
  void SetPicturePath(qsizetype i, const QString& path) { items_[i].local_pic_path = path; }
  void SetSendStatus(qsizetype i, GoodsItem::SendStatus status, const QString& text) {
    items_[i].send_status = status;
    items_[i].send_status_text = text;
  }

 private:
  void Count(const GoodsItem& item, int change);

  QList<GoodsItem> items_;
  QHash<qint64, int> count_;  // entries per item id
  QHash<qint64, int> keys_;   // entries per pool_key
};

}  // namespace prunko
