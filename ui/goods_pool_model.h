#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

#include <array>
#include <span>

#include "goods/goods_item.h"
#include "goods/goods_texts.h"
#include "goods/pool_listener.h"
#include "ui/list_columns.h"

namespace prunko {

// One change of the pool as its listener heard it, in the order it came.
struct PoolEvent {
  enum Kind { kAdded, kChanged, kRemoved, kCleared };
  Kind kind = kAdded;
  GoodsItem item = GoodsItem();               // kAdded, kChanged
  bool at_front = false;                      // kAdded
  PoolChange change = PoolChange::kStatus;    // kChanged
  QList<qint64> pool_keys = QList<qint64>();  // kRemoved
};

// The goods store's list: one row per pool entry, in pool order, with the
// texts computed once when the row is made or refilled. It follows the
// pool's events, finding rows by their pool_key without a scan; it never
// reads the pool. UI thread only.
class GoodsPoolModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  // The goods names take what the others leave.
  static constexpr std::array<ListColumn, kGoodsColumns> kColumns{
      {{u"序号", 44}, {u"类型", 38}, {u"商品名", 0}, {u"佣金", 44}, {u"销量", 50}, {u"券后价", 62}, {u"发送状态", 92}}};

  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // The pool's changes, in order; a run of additions goes in with one
  // insertion per side (top, end).
  void Apply(const QList<PoolEvent>& events);
  // The send engine changed the entry's status: " ○", the status text and
  // the tooltip.
  void MarkStatus(const GoodsItem& item);

  qint64 KeyAt(int row) const { return rows_.at(row).pool_key; }
  // -1 when no row has the key.
  int RowOfKey(qint64 pool_key) const;

 private:
  struct Row {
    qint64 pool_key = 0;
    GoodsRowTexts texts;
    QString tooltip;
  };
  void Add(std::span<const PoolEvent> added);
  void Insert(int at, QList<Row> rows);
  void Change(const GoodsItem& item, PoolChange change);
  void MoveToFront(int row, const GoodsItem& item);
  void Remove(const QList<qint64>& pool_keys);
  void Clear();
  void ForgetRowIndex() { row_of_key_valid_ = false; }

  QList<Row> rows_;
  mutable QHash<qint64, int> row_of_key_;  // rebuilt after rows move
  mutable bool row_of_key_valid_ = true;
};

}  // namespace prunko
