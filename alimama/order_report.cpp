/*
 * Turns the Alimama order report into OrderRecord values. DownloadOrderReport fetches the .xls for
 * a date range into the temporary folder, ReadOrderReport reads that file's bytes, and
 * OrderRecordsFromReport walks the first sheet's rows after the header, mapping fixed column
 * positions to fields. Records are appended, so any already in the list stay ahead of the new
 * ones. Amount cells pass through Amount, so a value that is not finite or is beyond float range
 * reads as 0 instead of being converted.
 */
#include "alimama/order_report.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <limits>

#include "alimama/alimama_session.h"
#include "alimama/xls_sheet.h"
#include "core/app_paths.h"
#include "core/clock.h"
#include "core/format.h"
#include "net/endpoints.h"

namespace prunko {
namespace {

// The report's columns.
enum OrderReportColumn {
  kCreatedTimeColumn = 0,
  kItemTitleColumn = 2,
  kStatusColumn = 8,
  kPaidAmountColumn = 12,
  kEstimatedIncomeColumn = 13,
  kCommissionRateColumn = 17,
  kOrderNoColumn = 24,
  kSiteIdColumn = 26,
  kSiteNameColumn = 27,
  kAdzoneIdColumn = 28,
  kAdzoneNameColumn = 29,
};

// An amount as a float; what no float can hold (a damaged cell) reads as 0.
float Amount(double value) {
  // Infinity, NaN and any magnitude above the float maximum, such as 1e39, fail this test; 1e38
  // passes and is narrowed.
  const bool fits = std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max();
  return fits ? static_cast<float>(value) : 0.0f;
}

}  // namespace

// Matches the whole cell text exactly, so any other wording, including the same words with extra
// spaces, maps to kOther.
int OrderStatusOf(const QString& cell_text) {
  if (cell_text == u"订单付款") return OrderRecord::kPaid;
  if (cell_text == u"订单失效") return OrderRecord::kInvalid;
  if (cell_text == u"订单成功") return OrderRecord::kCompleted;
  if (cell_text == u"订单结算") return OrderRecord::kSettled;
  return OrderRecord::kOther;
}

bool ReadOrderReport(const QString& path, QList<OrderRecord>& records) {
  QFile file(path);
  // A path that cannot be opened returns false before any parsing, and records is left untouched.
  return file.open(QIODevice::ReadOnly) && OrderRecordsFromReport(file.readAll(), records);
}

bool OrderRecordsFromReport(QByteArrayView report, QList<OrderRecord>& records) {
  XlsSheet sheet;
  if (!ReadXlsFirstSheet(report, sheet)) return false;
  // Only the data rows are reserved, because RowEnd counts header row 0; qMax keeps an empty sheet
  // (RowEnd 0) from giving a negative count.
  records.reserve(records.size() + qMax(0, sheet.RowEnd() - 1));
  // Row 0 is the header, so reading starts at 1. Every later row yields a record, even a blank
  // one, whose fields then stay empty or 0.
  for (int row = 1; row < sheet.RowEnd(); ++row) {
    // A cell's text; empty when it holds none.
    const auto text = [&](int column) { return sheet.Text(row, column).value_or(QString()); };
    // A cell's number; 0 when it holds none.
    const auto number = [&](int column) { return Amount(sheet.Number(row, column).value_or(0)); };
    OrderRecord r;
    r.created_time = text(kCreatedTimeColumn);
    r.item_title = text(kItemTitleColumn);
    r.order_no = text(kOrderNoColumn);
    r.status = OrderStatusOf(text(kStatusColumn));
    r.paid_amount = number(kPaidAmountColumn);
    r.commission_rate_text = text(kCommissionRateColumn);
    r.estimated_income = number(kEstimatedIncomeColumn);
    r.site_id = text(kSiteIdColumn);
    r.site_name = text(kSiteNameColumn);
    r.adzone_id = text(kAdzoneIdColumn);
    r.adzone_name = text(kAdzoneNameColumn);
    records.append(r);
  }
  return true;
}

AlimamaResult DownloadOrderReport(QList<OrderRecord>& records, const QString& start_date, const QString& end_date) {
  const QString pub_host = CurrentEndpoints().alimama_pub_host;
  const QString url = FormatString(
      u"http://%s/report/getTbkPaymentDetails.json?queryType=1&payStatus=&DownloadID=DOWNLOAD_REPORT_INCOME_NEW"
      u"&startTime=%s&endTime=%s",
      pub_host, start_date, end_date);
  const QString temp_dir = Paths().temp_dir;
  QDir().mkpath(temp_dir);
  // The tick count mod 9999 gives a suffix in 0..9998, so repeated downloads of the same range
  // usually get different file names.
  const QString local = FormatString(u"%stbk_detail_%s-%s_%d.xls", temp_dir, start_date, end_date,
                                     static_cast<int>(CurrentClock().TickCount() % 9999));
  if (!HttpClient().Download(60, url, local, QStringLiteral("http://") + pub_host, CurrentAlimamaSession().cookie)) {
    return kAlimamaNetworkError;
  }
  // A download that arrived but is no readable workbook counts as a bad reply, not as a network
  // error; records is then unchanged.
  return ReadOrderReport(local, records) ? kAlimamaOk : kAlimamaBadReply;
}

}  // namespace prunko
