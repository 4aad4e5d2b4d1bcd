#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include <array>

#include "ui/list_columns.h"

namespace prunko {

// The send panel's log of records: 发送对象, 内容, 备注, 时间. Rows are only
// appended. UI thread only.
class SendLogModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr std::array<ListColumn, 4> kColumns{{{u"发送对象", 60}, {u"内容", 0}, {u"备注", 80}, {u"时间", 80}}};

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
