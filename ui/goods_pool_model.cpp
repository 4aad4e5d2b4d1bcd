/*
 * Presents the goods pool as a flat table model, updated by batches of pool events. Apply walks a
 * batch in order and groups consecutive additions, so each run is inserted with as few begin/end
 * pairs as possible; changes, removals and clears are applied one by one. Rows are found by pool
 * key through a key-to-row hash. Appends extend the hash, while other structural changes call
 * ForgetRowIndex. A lookup made while the hash is invalid rebuilds it from the rows.
 */
#include "ui/goods_pool_model.h"

#include <algorithm>

namespace prunko {

int GoodsPoolModel::rowCount(const QModelIndex& parent) const {
  // A flat table: only the invisible root has children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int GoodsPoolModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kGoodsColumns; }

QVariant GoodsPoolModel::data(const QModelIndex& index, int role) const {
  // A row past the end gives an empty variant.
  if (!index.isValid() || index.row() >= rows_.size()) return {};
  const Row& row = rows_[index.row()];
  if (role == Qt::DisplayRole) return row.texts[index.column()];
  // Only MarkStatus fills the tooltip; an empty one yields no tooltip.
  if (role == Qt::ToolTipRole && !row.tooltip.isEmpty()) return row.tooltip;
  return {};
}

QVariant GoodsPoolModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kGoodsColumns) return {};
  return QString::fromUtf16(kColumns[section].header);
}

void GoodsPoolModel::Apply(const QList<PoolEvent>& events) {
  qsizetype i = 0;
  while (i < events.size()) {
    const PoolEvent& event = events[i];
    switch (event.kind) {
      case PoolEvent::kAdded: {
        const qsizetype first = i;
        while (i < events.size() && events[i].kind == PoolEvent::kAdded) ++i;
        Add(std::span<const PoolEvent>(events.constData() + first, static_cast<size_t>(i - first)));
        continue;
      }
      case PoolEvent::kChanged:
        Change(event.item, event.change);
        break;
      case PoolEvent::kRemoved:
        Remove(event.pool_keys);
        break;
      case PoolEvent::kCleared:
        Clear();
        break;
    }
    ++i;
  }
}

void GoodsPoolModel::Add(std::span<const PoolEvent> added) {
  // Rows at the top come in reverse: the last added is the first row.
  size_t i = 0;
  while (i < added.size()) {
    // The run is split further into stretches with the same at_front, and each stretch is inserted
    // with one call.
    const bool at_front = added[i].at_front;
    QList<Row> run;
    for (; i < added.size() && added[i].at_front == at_front; ++i) {
      // The number given to GoodsRow is 0 for front rows, otherwise the index the row will have.
      // With 5 rows and two appended, they get 5 and 6.
      const int position = at_front ? 0 : static_cast<int>(rows_.size() + run.size());
      Row row{added[i].item.pool_key, GoodsRow(added[i].item, position), QString()};
      if (at_front) {
        // Prepending reverses a front stretch: adding A then B gives rows B, A, so the last one
        // added is first.
        run.prepend(std::move(row));
      } else {
        run.append(std::move(row));
      }
    }
    Insert(at_front ? 0 : static_cast<int>(rows_.size()), std::move(run));
  }
}

void GoodsPoolModel::Insert(int at, QList<Row> rows) {
  if (rows.isEmpty()) return;
  beginInsertRows(QModelIndex(), at, at + static_cast<int>(rows.size()) - 1);
  // An append while the hash is valid only adds the new keys at their future indexes. Any other
  // insert shifts rows, so the index is dropped.
  if (at == rows_.size() && row_of_key_valid_) {
    for (qsizetype i = 0; i < rows.size(); ++i) row_of_key_.insert(rows[i].pool_key, static_cast<int>(rows_.size() + i));
  } else {
    ForgetRowIndex();
  }
  // Makes room with default rows, then moves the new rows into place.
  rows_.insert(at, rows.size(), Row());
  std::move(rows.begin(), rows.end(), rows_.begin() + at);
  endInsertRows();
}

void GoodsPoolModel::Change(const GoodsItem& item, PoolChange change) {
  const int row = RowOfKey(item.pool_key);
  if (row < 0) return;
  switch (change) {
    case PoolChange::kStatus:
    case PoolChange::kTexts:
      RefillGoodsRow(rows_[row].texts, item);
      // Status and text changes repaint from the shop-type column to the last column.
      emit dataChanged(index(row, kShopTypeColumn), index(row, kGoodsColumns - 1));
      break;
    case PoolChange::kMovedToFront:
      MoveToFront(row, item);
      break;
  }
}

// As if the item had just been added at the top: " 0" and its texts anew.
void GoodsPoolModel::MoveToFront(int row, const GoodsItem& item) {
  // Row 0 is not moved, only refilled.
  if (row > 0) {
    beginMoveRows(QModelIndex(), row, row, QModelIndex(), 0);
    rows_.move(row, 0);
    ForgetRowIndex();
    endMoveRows();
  }
  // The row gets number 0 and fresh texts, and the tooltip set by MarkStatus is cleared.
  rows_[0].texts = GoodsRow(item, 0);
  rows_[0].tooltip.clear();
  emit dataChanged(index(0, 0), index(0, kGoodsColumns - 1));
}

void GoodsPoolModel::Remove(const QList<qint64>& pool_keys) {
  QList<int> rows;
  for (qint64 key : pool_keys) {
    const int row = RowOfKey(key);
    if (row >= 0) rows.append(row);
  }
  // All rows are looked up before any removal, so they refer to the current rows. Sorting high to
  // low and dropping duplicates lets each removal leave the lower rows where they are.
  std::sort(rows.begin(), rows.end(), std::greater<>());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  // Highest first, a run of neighbouring rows at a time.
  qsizetype i = 0;
  while (i < rows.size()) {
    const int last = rows[i];
    int first = last;
    // Extends the run downward while the rows are consecutive: rows 7, 6, 5, 2 remove 5..7 first,
    // then 2.
    for (++i; i < rows.size() && rows[i] == first - 1; ++i) first = rows[i];
    beginRemoveRows(QModelIndex(), first, last);
    rows_.remove(first, last - first + 1);
    ForgetRowIndex();
    endRemoveRows();
  }
}

void GoodsPoolModel::Clear() {
  beginResetModel();
  rows_.clear();
  row_of_key_.clear();
  // An empty model's index is valid by construction.
  row_of_key_valid_ = true;
  endResetModel();
}

void GoodsPoolModel::MarkStatus(const GoodsItem& item) {
  const int row = RowOfKey(item.pool_key);
  if (row < 0) return;
  Row& r = rows_[row];
  // The number cell shows the repainted mark, and the status text doubles as the tooltip.
  r.texts[kNumberColumn] = QString::fromUtf16(kStatusRepaintedMark);
  r.texts[kSendStatusColumn] = item.send_status_text;
  r.tooltip = item.send_status_text;
  emit dataChanged(index(row, 0), index(row, kGoodsColumns - 1));
}

int GoodsPoolModel::RowOfKey(qint64 pool_key) const {
  // Rebuilt from the rows in one pass on the first lookup after the index was dropped; with
  // duplicate keys the last row wins.
  if (!row_of_key_valid_) {
    row_of_key_.clear();
    row_of_key_.reserve(rows_.size());
    for (qsizetype i = 0; i < rows_.size(); ++i) row_of_key_.insert(rows_[i].pool_key, static_cast<int>(i));
    row_of_key_valid_ = true;
  }
  // Unknown keys give -1, which Change, MarkStatus and Remove ignore.
  return row_of_key_.value(pool_key, -1);
}

}  // namespace prunko
