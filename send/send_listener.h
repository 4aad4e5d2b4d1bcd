#pragma once

#include <QString>

#include "core/chat_kind.h"

namespace prunko {

// One chat's outcome for one goods item, as the send log shows it.
struct SendRecord {
  ChatKind kind = ChatKind::kWeChat;
  QString title;  // the goods title
  bool success = false;
  QString remark;  // " 您关掉了群", " 失败", "转链失败"; empty on success

  bool operator==(const SendRecord&) const = default;
};

// What the send thread tells the panels: one call per custom message of
// the frame window, with that message's delivery kept. Every call comes on
// the send thread, never while pool_lock is held. A call that is "sent"
// returns only once the UI thread has handled it (RunOnUiThread with
// kWait), so what the send thread reports is on screen before it goes on;
// a "posted" one returns at once (kPost).
class SendListener {
 public:
  virtual ~SendListener() = default;
  // WM_USER_SHOW_SEND_PROGRESS (4025), posted: the send panel's status line
  // shows `status_text` ("[实时进度 %s]  %s").
  virtual void ShowSendProgress(const QString& status_text) = 0;
  // WM_USER_SHOW_GOODS_SEND_RECORD (4026), sent: the send panel adds a row
  // to its send log.
  virtual void ShowGoodsSendRecord(const SendRecord& record) = 0;
  // WM_USER_SHOW_GOODS_SEND_STATUS (3026), sent: the goods store repaints
  // the row of the entry with `pool_key`, whose send status changed.
  virtual void ShowGoodsSendStatus(qint64 pool_key) = 0;
};

}  // namespace prunko
