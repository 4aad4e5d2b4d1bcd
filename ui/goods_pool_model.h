#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

#include "goods/goods_item.h"
#include "goods/goods_texts.h"

namespace prunko {

// The goods store's list: one row per pool entry, in pool order, with the
// texts computed once when the row is made or refilled. Rows are known by
// their pool_key, so a row is found without a scan. UI thread only; it
// never reads the pool.
class GoodsPoolModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // Items that entered the pool, in the order they did, each at the top
  // or at the end; one insertion per run of the same side.
  struct Added {
    GoodsItem item;
    bool at_front = false;
  };
  void Add(const QList<Added>& added);
  // Columns 1 to 6 from the item (the detail box's save, "再次发送").
  void Refill(int row, const GoodsItem& item);
  // The send engine changed the item's status: " ○", the status text and
  // the tooltip.
  void MarkStatus(int row, const GoodsItem& item);
  void RemoveRow(int row);
  void Clear();

  qint64 KeyAt(int row) const { return rows_.at(row).pool_key; }
  // -1 when no row has the key.
  int RowOfKey(qint64 pool_key) const;

 private:
  struct Row {
    qint64 pool_key = 0;
    GoodsRowTexts texts;
    QString tooltip;
  };
  void Insert(int at, QList<Row> rows);
  void ForgetRowIndex() { row_of_key_valid_ = false; }

  QList<Row> rows_;
  mutable QHash<qint64, int> row_of_key_;  // rebuilt after rows move
  mutable bool row_of_key_valid_ = true;
};

}  // namespace prunko
