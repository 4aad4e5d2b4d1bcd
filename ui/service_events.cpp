/*
 * Receives the services' reports on worker threads and replays them on the UI thread through
 * RunOnUiThread, either posted or waited for. Pool changes are queued under pending_mutex_. The
 * change that finds the queue empty schedules one DeliverPoolEvents, which swaps the whole queue
 * out and applies it to the goods model as a batch. The send engine's records and statuses use the
 * waiting delivery, and statuses first flush the pending pool changes. StopServices and
 * EndServices end the workers while still serving the UI events those workers may be waiting on.
 */
#include "ui/service_events.h"

#include "core/date_util.h"
#include "core/log_sink.h"
#include "send/app_services.h"
#include "send/send_settings.h"
#include "ui/on_ui_thread.h"

namespace prunko {

ServiceEvents::ServiceEvents(AppServices& services, QObject* parent) : QObject(parent), services_(services) {
  // The destructor clears both registrations made here.
  services_.SetListeners(this, this, this, this);
  services_.web_login().SetListener(this);
}

ServiceEvents::~ServiceEvents() {
  services_.SetListeners(nullptr, nullptr, nullptr, nullptr);
  services_.web_login().SetListener(nullptr);
}

void ServiceEvents::OnLoginDone(const LoginOutcome& outcome) {
  RunOnUiThread(this, Delivery::kPost, [this, outcome] { emit LoginDone(outcome); });
}

void ServiceEvents::OnPageChecked(const WebLoginCheck& check) {
  RunOnUiThread(this, Delivery::kPost, [this, check] { emit LoginPageChecked(check); });
}

void ServiceEvents::OnSessionWatched(bool confirmed, bool reload) {
  RunOnUiThread(this, Delivery::kPost, [this, confirmed, reload] { emit SessionWatched(confirmed, reload); });
}

void ServiceEvents::OnAliwangwangSeen(bool running) {
  RunOnUiThread(this, Delivery::kPost, [this, running] { emit AliwangwangSeen(running); });
}

// --- The pool's changes: one posted delivery shows a whole batch.

void ServiceEvents::Post(PoolEvent event) {
  bool first = false;
  {
    std::lock_guard lock(pending_mutex_);
    // Only the change that finds the queue empty posts a delivery. If three changes arrive before
    // the UI thread runs, one delivery applies all three. A change that arrives after the swap
    // finds the queue empty again and posts anew.
    first = pending_.isEmpty();
    pending_.append(std::move(event));
  }
  if (first) RunOnUiThread(this, Delivery::kPost, [this] { DeliverPoolEvents(); });
}

void ServiceEvents::DeliverPoolEvents() {
  QList<PoolEvent> events;
  {
    std::lock_guard lock(pending_mutex_);
    // Swapping under the lock empties pending_, and Apply then runs without holding the mutex, so
    // worker threads can keep posting meanwhile.
    events.swap(pending_);
  }
  goods_model_.Apply(events);
}

void ServiceEvents::OnGoodsAdded(const GoodsItem& item, bool at_front) {
  Post({.kind = PoolEvent::kAdded, .item = item, .at_front = at_front});
}

void ServiceEvents::OnGoodsChanged(const GoodsItem& item, PoolChange change) {
  Post({.kind = PoolEvent::kChanged, .item = item, .change = change});
}

void ServiceEvents::OnGoodsRemoved(const QList<qint64>& pool_keys) {
  Post({.kind = PoolEvent::kRemoved, .pool_keys = pool_keys});
}

void ServiceEvents::OnPoolCleared() { Post({.kind = PoolEvent::kCleared}); }

void ServiceEvents::ShowPoolStatus(const QString& text) {
  RunOnUiThread(this, Delivery::kPost, [this, text] { emit GoodsStoreStatusShown(text); });
}

// --- The monitor's reports.

void ServiceEvents::ShowMonitorStatus(const QString& text) { ShowPoolStatus(text); }

void ServiceEvents::ShowGroups(const QList<CollectionGroup>& groups) {
  RunOnUiThread(this, Delivery::kPost, [this, groups] { emit GroupsListed(groups); });
}

// --- The send engine's reports.

void ServiceEvents::ShowSendProgress(const QString& status_text) {
  RunOnUiThread(this, Delivery::kPost, [this, status_text] { emit SendProgressShown(status_text); });
}

void ServiceEvents::ShowGoodsSendRecord(const SendRecord& record) {
  // With kWait the engine's thread blocks until the row has been added; this is why StopServices
  // keeps serving events while the workers end.
  RunOnUiThread(this, Delivery::kWait, [this, record] { AddRecordRow(record); });
}

void ServiceEvents::AddRecordRow(const SendRecord& record) {
  try {
    LogPrint(u"显示发送记录在列表上");
    // A record with an empty title still emits SendRecordShown but adds no row.
    if (!record.title.isEmpty()) send_log_.Append(SendLogRow(record, TimeString()));
    emit SendRecordShown(record);
  } catch (...) {
    ReportException(u"CPanelSendUI::HandleCustomMessage::WM_USER_SHOW_GOODS_SEND_RECORD发生一个异常");
  }
}

void ServiceEvents::ShowGoodsSendStatus(qint64 pool_key) {
  RunOnUiThread(this, Delivery::kWait, [this, pool_key] { MarkSendStatus(pool_key); });
}

void ServiceEvents::MarkSendStatus(qint64 pool_key) {
  try {
    // The row of an item the pool announced a moment ago is there first.
    DeliverPoolEvents();
    // An item that the pool no longer holds is skipped without marking.
    if (const std::optional<GoodsItem> item = services_.goods().ItemByKey(pool_key)) goods_model_.MarkStatus(*item);
  } catch (...) {
    ReportException(u"CPanelGoodsStoreUI::HandleCustomMessage::WM_USER_SHOW_GOODS_SEND_STATUS发生一个异常");
  }
}

bool StopServices(AppServices& services, std::chrono::milliseconds bound) {
  services.Stop();
  // Serving events while waiting lets a worker that is blocked in a kWait delivery finish.
  return ServeEventsUntil([&services] { return services.Finished(); }, bound);
}

bool EndServices(AppServices& services, std::chrono::milliseconds bound) {
  const bool ended = StopServices(services, bound);
  // The pool is saved whether or not the workers ended within bound; the return value only reports
  // which.
  services.goods().SavePool();
  return ended;
}

}  // namespace prunko
