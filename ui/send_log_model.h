#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

namespace prunko {

// The send panel's log of records: 发送对象, 内容, 备注, 时间. Rows are only
// appended. UI thread only.
class SendLogModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  void Append(const QStringList& cells);

 private:
  QList<QStringList> rows_;
};

}  // namespace prunko
