/*
 * Applies the program's common look to a table view: hidden row headers, rows 24 pixels high, no
 * wrapping, and each column's width taken from its ListColumn.
 */
#include "ui/list_columns.h"

#include <QHeaderView>
#include <QTableView>

namespace prunko {
namespace {

constexpr int kRowHeight = 24;

}  // namespace

void SetUpListView(QTableView& view, std::span<const ListColumn> columns) {
  view.verticalHeader()->hide();
  view.verticalHeader()->setDefaultSectionSize(kRowHeight);
  view.setWordWrap(false);
  QHeaderView* header = view.horizontalHeader();
  for (int column = 0; column < static_cast<int>(columns.size()); ++column) {
    // A width of 0 stretches the column over the room the others leave, as the goods name column
    // does.
    if (columns[column].width > 0) {
      header->setSectionResizeMode(column, QHeaderView::Interactive);
      view.setColumnWidth(column, columns[column].width);
    } else {
      header->setSectionResizeMode(column, QHeaderView::Stretch);
    }
  }
}

}  // namespace prunko
