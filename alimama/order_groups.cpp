/*
 * Filters and groups affiliate order records for the order list. ListOrders applies the text
 * filter, counts and sums every passing record into all four totals, and keeps the indexes of the
 * records in the chosen group. The text helpers format the totals, a status and a whole row for
 * display.
 */
#include "alimama/order_groups.h"

#include "core/format.h"

namespace prunko {

bool InOrderGroup(const OrderRecord& record, OrderGroup group) {
  switch (group) {
    case OrderGroup::kAll:
      return true;
    case OrderGroup::kValid:
      // Valid covers settled, paid and completed, so a settled order counts in both valid and
      // settled.
      return record.status == OrderRecord::kSettled || record.status == OrderRecord::kPaid ||
             record.status == OrderRecord::kCompleted;
    case OrderGroup::kInvalid:
      return record.status == OrderRecord::kInvalid;
    case OrderGroup::kSettled:
      return record.status == OrderRecord::kSettled;
  }
  // Reached only for a group value outside the four named ones.
  return false;
}

bool OrderFilter::Passes(const OrderRecord& record) const {
  if (!order_no.isEmpty() && !record.order_no.contains(order_no)) return false;
  // A PID filter passes a record only when its text contains both the record's site id and adzone
  // id as substrings. For example, the filter "mm_1_22_33" passes site 22 with adzone 33, and also
  // site 2.
  if (!pid.isEmpty() && (!pid.contains(record.site_id) || !pid.contains(record.adzone_id))) return false;
  return true;
}

OrderListing ListOrders(const QList<OrderRecord>& records, const OrderFilter& filter, OrderGroup group) {
  OrderListing listing;
  OrderTotals& t = listing.totals;
  for (qsizetype i = 0; i < records.size(); ++i) {
    const OrderRecord& r = records[i];
    if (!filter.Passes(r)) continue;
    // The totals ignore the chosen group, so they stay the same whichever group is listed.
    ++t.all;
    if (InOrderGroup(r, OrderGroup::kValid)) {
      ++t.valid;
      t.valid_income += r.estimated_income;
    }
    if (InOrderGroup(r, OrderGroup::kInvalid)) ++t.invalid;
    if (InOrderGroup(r, OrderGroup::kSettled)) {
      ++t.settled;
      t.settled_income += r.estimated_income;
    }
    // Rows hold indexes into records, not copies.
    if (InOrderGroup(r, group)) listing.rows.append(i);
  }
  return listing;
}

std::array<QString, 4> OrderTotalsTexts(const OrderTotals& t) {
  return {FormatString(u"%d 笔", t.all), FormatString(u"%d笔  %.2f元", t.valid, t.valid_income),
          FormatString(u"%d 笔", t.invalid), FormatString(u"%d笔  %.2f元", t.settled, t.settled_income)};
}

QString OrderStatusText(int status) {
  switch (status) {
    case OrderRecord::kSettled:
      return QStringLiteral("订单结算");
    case OrderRecord::kPaid:
      return QStringLiteral("订单付款");
    case OrderRecord::kInvalid:
      return QStringLiteral("订单失效");
    case OrderRecord::kCompleted:
      return QStringLiteral("订单成功");
    default:
      return FormatString(u"未知(%d)", status);
  }
}

std::array<QString, kOrderColumns> OrderRowTexts(const OrderRecord& r) {
  return {QStringLiteral(" ") + r.created_time,
          r.item_title,
          QStringLiteral("  ") + r.order_no,
          OrderStatusText(r.status),
          FormatString(u"%.2f元", r.paid_amount),
          r.commission_rate_text,
          FormatString(u"%.2f元", r.estimated_income),
          r.site_name,
          r.adzone_name};
}

}  // namespace prunko
