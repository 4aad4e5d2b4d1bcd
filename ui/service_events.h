#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <mutex>

#include "alimama/web_login_watch.h"
#include "cloud/feeds.h"
#include "cloud/goods_monitor.h"
#include "cloud/login_worker.h"
#include "goods/pool_listener.h"
#include "send/send_listener.h"
#include "ui/goods_pool_model.h"
#include "ui/send_log_model.h"

namespace prunko {

class AppServices;

// The services' reports on the UI side. The login's outcome, the pool's
// changes, the monitor's, the send engine's and the web login's reports
// come here from their threads; here they
// reach the UI thread, change the models that follow them (the goods list,
// the send log) and go out as signals to the panels that show them. No
// panel forwards a report to another.
//
// Threads: the listener methods are called on any thread and return at
// once (posted), except the send engine's records and goods statuses, whose
// caller waits until the UI thread has shown them. Everything else, the
// signals included, is the UI thread's.
class ServiceEvents final : public QObject,
                            public LoginListener,
                            public PoolListener,
                            public MonitorListener,
                            public SendListener,
                            public WebLoginListener {
  Q_OBJECT
 public:
  // Becomes the services' listener, until it goes.
  explicit ServiceEvents(AppServices& services, QObject* parent = nullptr);
  ~ServiceEvents() override;

  GoodsPoolModel& goods_model() { return goods_model_; }
  SendLogModel& send_log() { return send_log_; }

  // LoginListener.
  void OnLoginDone(const LoginOutcome& outcome) override;
  // PoolListener: the pool's changes, gathered and shown a batch at a time.
  void OnGoodsAdded(const GoodsItem& item, bool at_front) override;
  void OnGoodsChanged(const GoodsItem& item, PoolChange change) override;
  void OnGoodsRemoved(const QList<qint64>& pool_keys) override;
  void OnPoolCleared() override;
  void ShowPoolStatus(const QString& text) override;
  // MonitorListener.
  void ShowMonitorStatus(const QString& text) override;
  void ShowGroups(const QList<CollectionGroup>& groups) override;
  // SendListener.
  void ShowSendProgress(const QString& status_text) override;
  void ShowGoodsSendRecord(const SendRecord& record) override;
  void ShowGoodsSendStatus(qint64 pool_key) override;
  // WebLoginListener.
  void OnPageChecked(const WebLoginCheck& check) override;
  void OnSessionWatched(bool confirmed, bool reload) override;
  void OnAliwangwangSeen(bool running) override;

 signals:
  // The login window's login has its outcome.
  void LoginDone(const LoginOutcome& outcome);
  // The goods store's status line (the pool's and the monitor's messages).
  void GoodsStoreStatusShown(const QString& text);
  // The collection groups, once listed.
  void GroupsListed(const QList<CollectionGroup>& groups);
  // The send panel's status line.
  void SendProgressShown(const QString& status_text);
  // A send record reached the send log (a record without a title adds no
  // row).
  void SendRecordShown(const SendRecord& record);
  // The Alimama web login's workers: a loaded page's check, the watcher's
  // round, what the Aliwangwang detector saw.
  void LoginPageChecked(const WebLoginCheck& check);
  void SessionWatched(bool confirmed, bool reload);
  void AliwangwangSeen(bool running);

 private:
  void Post(PoolEvent event);
  // Applies the pool's changes gathered so far.
  void DeliverPoolEvents();
  void AddRecordRow(const SendRecord& record);
  void MarkSendStatus(qint64 pool_key);

  AppServices& services_;
  GoodsPoolModel goods_model_;
  SendLogModel send_log_;

  std::mutex pending_mutex_;  // the pool's changes not yet shown
  QList<PoolEvent> pending_;
};

// Asks every worker of the services to end and serves the UI thread's
// events until they have (they may be waiting for it to show a report), at
// most `bound` in real time. True when they all ended.
bool StopServices(AppServices& services, std::chrono::milliseconds bound);
// How the program ends its services: StopServices, then the pool is saved
// with what the workers last wrote into it (also when they did not all end
// within `bound`: false then).
bool EndServices(AppServices& services, std::chrono::milliseconds bound);

}  // namespace prunko
