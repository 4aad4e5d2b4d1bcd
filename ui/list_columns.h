#pragma once

#include <span>

class QTableView;

namespace prunko {

// One column of a list: its header and its width (0: the room left over).
struct ListColumn {
  const char16_t* header;
  int width;
};

// Sets up a list's view as every long list of the program is: no row
// headers, rows of a fixed height, no line wrapping, and the columns' widths
// set (the user may drag them; never resized to their contents, which would
// read every row).
void SetUpListView(QTableView& view, std::span<const ListColumn> columns);

}  // namespace prunko
