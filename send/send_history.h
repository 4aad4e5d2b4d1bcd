#pragma once

#include <QList>
#include <QSet>
#include <QString>

namespace prunko {

inline constexpr char16_t kDamagedHistoryTitle[] = u"发群历史记录损坏";

// The ids sent on one day.
struct SendDay {
  QString date;  // "%d-%d-%d"
  QList<qint64> ids;
};

// What was sent on the last days, for the repeat filter: today's record
// first (dated when the history was made), then the earlier days read from
// "send_history_<date>.txt" in the cache folder, one file per day of ids
// each followed by "|". Used by the send thread only, once loaded.
class SendHistory {
 public:
  static constexpr qsizetype kDaysRoom = 365;
  static constexpr qsizetype kIdsRoom = 30000;

  SendHistory();

  // Reads the files of today and the filt_repeat_days - 1 days before. A
  // file of today that holds anything but ids is renamed aside
  // (SetDamagedFileAside) and its ids written anew at once, with a line in
  // the log and a box; when it cannot be renamed, today's file is not
  // written again in this run.
  void LoadHistory(int filt_repeat_days);
  bool IsInHistory(qint64 item_id) const { return all_ids_.contains(item_id); }
  // Records the id as sent today and rewrites the file of the current date
  // (past midnight, the new day's). A file that cannot be written is left
  // as it was.
  void AddToHistory(qint64 item_id);

  const QList<SendDay>& days() const { return days_; }

 private:
  void KeepDamagedToday();
  void SaveToday();

  QList<SendDay> days_;
  QSet<qint64> all_ids_;  // of every day, so a look-up costs no scan
  bool today_damaged_ = false;  // and still where it was found
};

// cached_dir + "send_history_" + date + ".txt".
QString SendHistoryFile(const QString& date);

}  // namespace prunko
