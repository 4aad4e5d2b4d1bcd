#pragma once

#include "alimama/web_login_watch.h"
#include "chat/chat_list.h"
#include "cloud/goods_monitor.h"
#include "cloud/login_worker.h"
#include "cloud/taobao_session_query.h"
#include "core/background_task.h"
#include "core/clock.h"
#include "goods/goods_manager.h"
#include "send/pipeline_calls.h"
#include "send/send_engine.h"
#include "send/send_listener.h"

namespace prunko {

// The services of the running program, with one owner: the account login's
// worker, the goods pool and its workers (the save thread and the picture
// worker), the goods monitor, the chat list, the send engine, and the
// start-up's stale-cache clean-up and Taobao session query. main.cpp makes it before the windows
// and starts it once the frame exists; windows and panels ask it to act and
// follow what it reports through the listeners, which the UI side sets.
//
// Threads: the UI thread makes, starts, stops and ends it. Stop never
// waits; the UI thread goes on serving its events (the workers may be
// waiting for it to show a report) until Finished(), and only then ends it.
class AppServices {
 public:
  explicit AppServices(const PipelineCalls& calls = ServicePipelineCalls());
  // Joins every worker: see the class comment.
  ~AppServices() = default;
  AppServices(const AppServices&) = delete;
  AppServices& operator=(const AppServices&) = delete;

  LoginWorker& login() { return login_; }
  GoodsManager& goods() { return goods_; }
  GoodsMonitor& monitor() { return monitor_; }
  ChatList& chats() { return chats_; }
  SendEngine& engine() { return engine_; }
  // Started by the web login window, which listens to it.
  WebLoginWatch& web_login() { return web_login_; }
  TaobaoSessionQuery& taobao_session() { return taobao_session_; }

  // The UI side's listeners, not owned (null: none). Set before Start;
  // cleared before they go.
  void SetListeners(LoginListener* login, PoolListener* pool, MonitorListener* monitor, SendListener* send);

  // The frame's start-up, once: the send history of the last days, the
  // pool's workers and its saved items, the list of collection groups, the
  // stale-cache clean-up and the Taobao session query.
  void Start();
  // Asks every worker to end: sending stops as the stop button stops it,
  // the monitor and the pool's workers end within their current step, the
  // clean-up before it scans.
  void Stop();
  // Every worker has ended, or none started (a login in flight included).
  bool Finished() const;

 private:
  LoginWorker login_;
  GoodsManager goods_;
  ChatList chats_;
  GoodsMonitor monitor_{goods_};
  SendEngine engine_;
  Event stopping_{EventReset::kManual};
  BackgroundTask cache_cleanup_;
  TaobaoSessionQuery taobao_session_;
  WebLoginWatch web_login_;
};

}  // namespace prunko
