/*
 * Keeps the repeat filter's record. LoadHistory reads one file per day, counting back from today,
 * and splits each file's ids on "|" into days_ and the look-up set all_ids_. AddToHistory appends
 * to today's list and rewrites today's file on every call. A file of today that fails the damage
 * checks is set aside and rewritten; if it cannot be set aside, today_damaged_ keeps SaveToday
 * from touching it for the rest of the run.
 */
#include "send/send_history.h"

#include <QDir>

#include <algorithm>
#include <cstdlib>

#include "core/app_paths.h"
#include "core/date_util.h"
#include "core/file_util.h"
#include "core/format.h"
#include "core/log_sink.h"
#include "core/prompt.h"
#include "core/string_util.h"
#include "core/text_convert.h"
#include "core/write_failures.h"

namespace prunko {
namespace {

// Passed to DateString as the offset that steps back i days.
constexpr qint64 kDaySeconds = 86400;

// As the C library reads it: a text that is not a number is 0.
qint64 IdOf(const QString& piece) { return std::strtoll(piece.toLatin1().constData(), nullptr, 10); }

// What the program writes: an id of decimal digits.
bool IsDecimal(const QString& piece) {
  // all_of is true for an empty piece, so an empty piece never marks the file damaged.
  return std::all_of(piece.begin(), piece.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace

QString SendHistoryFile(const QString& date) {
  return FormatString(u"%ssend_history_%s.txt", Paths().cached_dir, date);
}

// Today's entry is created first, so days_.front() is always today's, and LoadHistory appends the
// earlier days after it.
SendHistory::SendHistory() {
  days_.reserve(kDaysRoom);
  days_.append({DateString(), {}});
  days_.front().ids.reserve(kIdsRoom);
}

void SendHistory::LoadHistory(int filt_repeat_days) {
  const QString cached_dir = Paths().cached_dir;
  // With filt_repeat_days 3, it reads today, then one day back, then two days back; with 0 it
  // reads nothing.
  for (int i = 0; i < filt_repeat_days; ++i) {
    const QString date = DateString(-i * kDaySeconds);
    // A missing cache folder is created and loading ends, because no history file can be in it.
    if (!QDir(cached_dir).exists()) {
      QDir().mkpath(cached_dir);
      return;
    }
    QByteArray bytes;
    // A day whose file is missing or unreadable is skipped.
    if (!ReadWholeFile(SendHistoryFile(date), bytes)) continue;
    // A NUL separates ids as "|" does: what follows it is read too.
    const QStringList pieces = SplitString(AnsiToWide(QByteArray(bytes).replace('\0', '|')), u"|");
    // Only today's file is checked: it counts as damaged when AnsiTextLength differs from its byte
    // count or any piece holds a non-digit, as in "123|ab|".
    if (i == 0 && (AnsiTextLength(bytes) != bytes.size() || !std::all_of(pieces.begin(), pieces.end(), IsDecimal))) {
      today_damaged_ = true;
    }
    if (pieces.isEmpty()) continue;
    LogPrint(u"读取到 %s 的发群历史记录：%d条", date, pieces.size());
    QList<qint64> ids;
    ids.reserve(pieces.size());
    for (const QString& piece : pieces) {
      ids.append(IdOf(piece));
      all_ids_.insert(ids.back());
    }
    // Today's ids join the entry made by the constructor; each earlier day gets its own entry,
    // newest first.
    if (i == 0) {
      days_.front().ids += ids;
    } else {
      days_.append({date, ids});
    }
  }
  if (today_damaged_) KeepDamagedToday();
}

void SendHistory::KeepDamagedToday() {
  const QString path = SendHistoryFile(days_.front().date);
  const QString aside = SetDamagedFileAside(path);
  QString told;
  if (aside.isEmpty()) {
    told = FormatString(u"今天的发群历史记录文件%s已损坏，且无法另存，本次运行不写入它，以免覆盖原文件", path);
  } else {
    // The flag is cleared first, or SaveToday would refuse to write the new file.
    today_damaged_ = false;
    SaveToday();
    told = FormatString(u"今天的发群历史记录文件已损坏，原文件已另存为%s，读出的%d条记录已写入新文件", aside,
                        static_cast<int>(days_.front().ids.size()));
  }
  LogPrint(u"%s", told);
  CurrentPrompt().Show({told, QString::fromUtf16(kDamagedHistoryTitle), PromptIcon::kWarning, false});
}

void SendHistory::AddToHistory(qint64 item_id) {
  // A duplicate id is not appended, but the file is still rewritten.
  if (!IsInHistory(item_id)) {
    days_.front().ids.append(item_id);
    all_ids_.insert(item_id);
  }
  SaveToday();
}

void SendHistory::SaveToday() {
  // The damaged file of the day is never written over.
  if (today_damaged_) return;
  QDir().mkpath(Paths().cached_dir);
  QString text;
  // Reserves about 12 digits plus one separator per id.
  text.reserve(days_.front().ids.size() * 13);
  for (qint64 id : days_.front().ids) {
    text += QString::number(id);
    text += u'|';
  }
  // Uses the current date rather than days_.front().date, so after midnight the list goes into the
  // new day's file.
  const QString path = SendHistoryFile(DateString());
  NoteWrite(WrittenFile::kSendHistory, WriteTextFile(path, text), path);
}

}  // namespace prunko
