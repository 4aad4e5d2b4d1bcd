// The order report's groups, filters, totals and row texts.

#include "alimama/order_groups.h"

#include <gtest/gtest.h>

namespace prunko {
namespace {

// Builds a record whose date, title, paid amount, rate text and names are fixed. Only the order
// number, status, income, site and adzone vary between records.
OrderRecord Order(const char* order_no, int status, float income, const char* site_id, const char* adzone_id) {
  OrderRecord r;
  r.created_time = QStringLiteral("2026-12-01 10:20:30");
  r.item_title = QStringLiteral("夏季新款纯棉短袖T恤");
  r.order_no = QString::fromLatin1(order_no);
  r.status = status;
  r.paid_amount = 19.9f;
  r.commission_rate_text = QStringLiteral("10.00 %");
  r.estimated_income = income;
  r.site_id = QString::fromLatin1(site_id);
  r.site_name = QStringLiteral("微信群推广");
  r.adzone_id = QString::fromLatin1(adzone_id);
  r.adzone_name = QStringLiteral("一群");
  return r;
}

// The five records are settled, paid, invalid, completed, and one with status 7, which falls in no
// named group.
const QList<OrderRecord> kRecords = {
    Order("1001001", OrderRecord::kSettled, 1.5f, "1001", "2001"),    // valid and settled
    Order("1001002", OrderRecord::kPaid, 2.25f, "1001", "2001"),      // valid
    Order("2002003", OrderRecord::kInvalid, 3.0f, "1001", "2002"),    // invalid
    Order("2002004", OrderRecord::kCompleted, 0.75f, "1002", "2003"), // valid, another site
    Order("3003005", 7, 9.0f, "1001", "2001"),                        // unknown: only in all
};

TEST(OrderGroups, EveryTotalCoversAllGroupsWhicheverIsListed) {
  const struct {
    OrderGroup group;
    QList<qsizetype> rows;
  } cases[] = {{OrderGroup::kAll, {0, 1, 2, 3, 4}},
               {OrderGroup::kValid, {0, 1, 3}},
               {OrderGroup::kInvalid, {2}},
               {OrderGroup::kSettled, {0}}};
  // The totals are the same for every group shown. The valid income is 1.5 + 2.25 + 0.75 = 4.50,
  // and the settled record counts as valid as well. The invalid record's 3.0 and the status-7
  // record's 9.0 are left out of every sum.
  const OrderTotals expected{5, 3, 1.5f + 2.25f + 0.75f, 1, 1, 1.5f};
  for (const auto& c : cases) {
    const OrderListing listing = ListOrders(kRecords, {}, c.group);
    EXPECT_EQ(listing.rows, c.rows) << int(c.group);
    EXPECT_EQ(listing.totals, expected) << int(c.group);
  }
  // The valid and settled totals add their income with two decimals and 元; the all and invalid
  // totals show counts only.
  EXPECT_EQ(OrderTotalsTexts(expected),
            (std::array<QString, 4>{"5 笔", "3笔  4.50元", "1 笔", "1笔  1.50元"}));
}

// The order-number box keeps the numbers that contain it; the PID box the
// orders of its site and adzone; both narrow every total.
TEST(OrderGroups, TheTextFiltersNarrowTheListAndEveryTotal) {
  // Three behaviours are tested here. "2002" matches as a substring of 2002003 and 2002004,
  // leaving one valid record at 0.75 and one invalid record. The PID keeps the records of site
  // 1001 and adzone 2001, including the status-7 record. Combining it with "100100" drops 3003005.
  const struct {
    const char* order_no;
    const char* pid;
    QList<qsizetype> rows;
    OrderTotals totals;
  } cases[] = {
      {"2002", "", {2, 3}, {2, 1, 0.75f, 1, 0, 0}},
      {"", "mm_12345678_1001_2001", {0, 1, 4}, {3, 2, 3.75f, 0, 1, 1.5f}},
      {"100100", "mm_12345678_1001_2001", {0, 1}, {2, 2, 3.75f, 0, 1, 1.5f}},
      {"", "mm_12345678_9999_2001", {}, {}},  // no record's site
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.order_no) + " / " + c.pid);
    const OrderListing listing =
        ListOrders(kRecords, {QString::fromLatin1(c.order_no), QString::fromLatin1(c.pid)}, OrderGroup::kAll);
    EXPECT_EQ(listing.rows, c.rows);
    EXPECT_EQ(listing.totals, c.totals);
  }
}

TEST(OrderGroups, ARowShowsItsNineCellsAndAnUnknownStatusByNumber) {
  // The date and the order number get leading spaces, and the amounts are shown with two decimals
  // and 元.
  EXPECT_EQ(OrderRowTexts(kRecords[0]),
            (std::array<QString, kOrderColumns>{" 2026-12-01 10:20:30", "夏季新款纯棉短袖T恤", "  1001001", "订单结算",
                                                "19.90元", "10.00 %", "1.50元", "微信群推广", "一群"}));
  const std::pair<int, const char*> statuses[] = {
      {3, "订单结算"}, {12, "订单付款"}, {13, "订单失效"}, {14, "订单成功"}, {7, "未知(7)"}, {0, "未知(0)"}};
  for (const auto& [status, text] : statuses) EXPECT_EQ(OrderStatusText(status), QString::fromUtf8(text));
}

}  // namespace
}  // namespace prunko
