/*
 * A flat table model over a list of string lists: each row holds the cells of one Append call, and
 * the columns and headers come from kColumns.
 */
#include "ui/send_log_model.h"

namespace prunko {

int SendLogModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int SendLogModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(kColumns.size());
}

QVariant SendLogModel::data(const QModelIndex& index, int role) const {
  // A row with fewer cells than columns shows an empty cell, because QStringList::value returns an
  // empty string for an index past its end.
  if (!index.isValid() || role != Qt::DisplayRole || index.row() >= rows_.size()) return {};
  return rows_[index.row()].value(index.column());
}

QVariant SendLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount()) return {};
  return QString::fromUtf16(kColumns[section].header);
}

void SendLogModel::Append(const QStringList& cells) {
  const int row = static_cast<int>(rows_.size());
  // Wrapping the append in beginInsertRows/endInsertRows lets attached views add just the new last
  // row.
  beginInsertRows(QModelIndex(), row, row);
  rows_.append(cells);
  endInsertRows();
}

}  // namespace prunko
