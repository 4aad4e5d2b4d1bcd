#include "ui/goods_pool_model.h"

namespace prunko {
namespace {

const char16_t* const kHeaders[kGoodsColumns] = {u"序号", u"类型", u"商品名", u"佣金", u"销量", u"券后价", u"发送状态"};

}  // namespace

int GoodsPoolModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int GoodsPoolModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kGoodsColumns; }

QVariant GoodsPoolModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size()) return {};
  const Row& row = rows_[index.row()];
  if (role == Qt::DisplayRole) return row.texts[index.column()];
  if (role == Qt::ToolTipRole && !row.tooltip.isEmpty()) return row.tooltip;
  return {};
}

QVariant GoodsPoolModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kGoodsColumns) return {};
  return QString::fromUtf16(kHeaders[section]);
}

void GoodsPoolModel::Add(const QList<Added>& added) {
  // Rows at the top come in reverse: the last added is the first row.
  qsizetype i = 0;
  while (i < added.size()) {
    const bool at_front = added[i].at_front;
    QList<Row> run;
    for (; i < added.size() && added[i].at_front == at_front; ++i) {
      const int position = at_front ? 0 : static_cast<int>(rows_.size() + run.size());
      Row row{added[i].item.pool_key, GoodsRow(added[i].item, position), QString()};
      if (at_front) {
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
  if (at == rows_.size() && row_of_key_valid_) {
    for (qsizetype i = 0; i < rows.size(); ++i) row_of_key_.insert(rows[i].pool_key, static_cast<int>(rows_.size() + i));
  } else {
    ForgetRowIndex();
  }
  rows_.insert(at, rows.size(), Row());
  std::move(rows.begin(), rows.end(), rows_.begin() + at);
  endInsertRows();
}

void GoodsPoolModel::Refill(int row, const GoodsItem& item) {
  if (row < 0 || row >= rows_.size()) return;
  RefillGoodsRow(rows_[row].texts, item);
  emit dataChanged(index(row, 1), index(row, kGoodsColumns - 1));
}

void GoodsPoolModel::MarkStatus(int row, const GoodsItem& item) {
  if (row < 0 || row >= rows_.size()) return;
  Row& r = rows_[row];
  r.texts[0] = QString::fromUtf16(kStatusRepaintedMark);
  r.texts[6] = item.send_status_text;
  r.tooltip = item.send_status_text;
  emit dataChanged(index(row, 0), index(row, kGoodsColumns - 1));
}

void GoodsPoolModel::RemoveRow(int row) {
  if (row < 0 || row >= rows_.size()) return;
  beginRemoveRows(QModelIndex(), row, row);
  rows_.removeAt(row);
  ForgetRowIndex();
  endRemoveRows();
}

void GoodsPoolModel::Clear() {
  beginResetModel();
  rows_.clear();
  row_of_key_.clear();
  row_of_key_valid_ = true;
  endResetModel();
}

int GoodsPoolModel::RowOfKey(qint64 pool_key) const {
  if (!row_of_key_valid_) {
    row_of_key_.clear();
    row_of_key_.reserve(rows_.size());
    for (qsizetype i = 0; i < rows_.size(); ++i) row_of_key_.insert(rows_[i].pool_key, static_cast<int>(i));
    row_of_key_valid_ = true;
  }
  return row_of_key_.value(pool_key, -1);
}

}  // namespace prunko
