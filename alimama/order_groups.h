#pragma once

#include <QList>
#include <QString>

#include <array>

#include "alimama/order_report.h"

namespace prunko {

// The order report panel's groups of a queried report, each a total button.
enum class OrderGroup { kAll = 1, kValid = 2, kInvalid = 3, kSettled = 4 };
// Valid: settled, paid or completed; a settled order is valid as well.
bool InOrderGroup(const OrderRecord& record, OrderGroup group);

// The panel's two text boxes: a part of the order number, and a PID, which
// holds the site id and the adzone id of the orders it keeps.
struct OrderFilter {
  QString order_no;
  QString pid;
  bool Passes(const OrderRecord& record) const;
};

// Every group's total over the records that pass the filter, whichever
// group is listed; the incomes summed as 32-bit floats.
struct OrderTotals {
  int all = 0;
  int valid = 0;
  float valid_income = 0;
  int invalid = 0;
  int settled = 0;
  float settled_income = 0;
  bool operator==(const OrderTotals&) const = default;
};

// What one group shows: the totals, and the positions in `records` of the
// rows listed, in the records' order.
struct OrderListing {
  OrderTotals totals;
  QList<qsizetype> rows;
};
OrderListing ListOrders(const QList<OrderRecord>& records, const OrderFilter& filter, OrderGroup group);

// The four total buttons' texts, in their order ("%d 笔", "%d笔  %.2f元", …).
std::array<QString, 4> OrderTotalsTexts(const OrderTotals& totals);

// "订单结算", "订单付款", "订单失效", "订单成功", else "未知(<status>)".
QString OrderStatusText(int status);
// A record's nine cells, in the list's column order.
inline constexpr int kOrderColumns = 9;
std::array<QString, kOrderColumns> OrderRowTexts(const OrderRecord& record);

}  // namespace prunko
