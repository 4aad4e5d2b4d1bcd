#include "send/send_history.h"

#include <QDir>

#include <cstdlib>

#include "core/app_paths.h"
#include "core/date_util.h"
#include "core/file_util.h"
#include "core/format.h"
#include "core/log_sink.h"
#include "core/string_util.h"

namespace prunko {
namespace {

constexpr qint64 kDaySeconds = 86400;

// As the C library reads it: a text that is not a number is 0.
qint64 IdOf(const QString& piece) { return std::strtoll(piece.toLatin1().constData(), nullptr, 10); }

}  // namespace

QString SendHistoryFile(const QString& date) {
  return FormatString(u"%ssend_history_%s.txt", Paths().cached_dir, date);
}

SendHistory::SendHistory() {
  days_.reserve(kDaysRoom);
  days_.append({DateString(), {}});
  days_.front().ids.reserve(kIdsRoom);
}

void SendHistory::LoadHistory(int filt_repeat_days) {
  const QString cached_dir = Paths().cached_dir;
  for (int i = 0; i < filt_repeat_days; ++i) {
    const QString date = DateString(-i * kDaySeconds);
    if (!QDir(cached_dir).exists()) {
      QDir().mkpath(cached_dir);
      return;
    }
    const QStringList pieces = SplitString(ReadTextFile(SendHistoryFile(date)), u"|");
    if (pieces.isEmpty()) continue;
    LogPrint(u"读取到 %s 的发群历史记录：%d条", date, pieces.size());
    QList<qint64> ids;
    ids.reserve(pieces.size());
    for (const QString& piece : pieces) {
      ids.append(IdOf(piece));
      all_ids_.insert(ids.back());
    }
    if (i == 0) {
      days_.front().ids += ids;
    } else {
      days_.append({date, ids});
    }
  }
}

void SendHistory::AddToHistory(qint64 item_id) {
  if (!IsInHistory(item_id)) {
    days_.front().ids.append(item_id);
    all_ids_.insert(item_id);
  }
  QDir().mkpath(Paths().cached_dir);
  QString text;
  text.reserve(days_.front().ids.size() * 13);
  for (qint64 id : days_.front().ids) {
    text += QString::number(id);
    text += u'|';
  }
  static_cast<void>(WriteTextFile(SendHistoryFile(DateString()), text));
}

}  // namespace prunko
