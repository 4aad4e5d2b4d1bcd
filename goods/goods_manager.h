#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

#include <rapidjson/document.h>

#include "core/worker_loop.h"
#include "goods/goods_item.h"
#include "goods/goods_pool.h"
#include "goods/pool_listener.h"
#include "goods/pool_lock.h"

namespace prunko {

// What incoming goods must meet (the goods store's advanced filter).
struct GoodsFilter {
  bool tmall_only = false;
  int min_sales = 0;
  int min_price = 0;  // whole yuan, against the price after the coupon
  QStringList filter_words;
  bool operator==(const GoodsFilter&) const = default;
};

inline constexpr char16_t kQueuedAgainText[] = u"等待再次发送";
inline constexpr char16_t kMultiSelectHintText[] = u"按住CTRL键可以在列表中批量选中商品哦！";
inline constexpr char16_t kMultiSelectHintTitle[] = u"多选提示";
inline constexpr char16_t kClearQuestionText[] = u"确认清空所有已选商品吗？";
inline constexpr char16_t kClearQuestionTitle[] = u"清空";
inline constexpr char16_t kDamagedPoolTitle[] = u"商品库文件损坏";

// The selected-goods pool ("我已选的商品") and everything that fills and
// changes it: the goods lists of the feeds, the web page and the pool file,
// single goods, promotion texts, and the goods store's commands. It keeps
// the pool in goods_source_list.txt, fetches each item's picture into the
// picture cache on a worker of its own, and tells its listener of every
// change it makes.
//
// Threads: everything here may be called from any thread, except that the
// listener and the text parser are set before the workers start. No call
// waits for the UI thread. The commands that may show a message box
// (RemoveSelection, ClearPool) are the UI thread's.
class GoodsManager {
 public:
  // Reads a promotion text into a fresh goods item (ParsePromotionText with
  // its title; the program wires it in, tests may give their own).
  using TextParser = std::function<bool(const QString& text, GoodsItem& goods)>;

  GoodsManager();
  GoodsManager(const GoodsManager&) = delete;
  GoodsManager& operator=(const GoodsManager&) = delete;
  // Stops the workers and joins them (see WorkerLoop::Join).
  ~GoodsManager();

  void SetTextParser(TextParser parser);
  // Told of every change and given the status-line messages; not owned.
  // Once this returns, the listener set before hears nothing more.
  void SetListener(PoolListener* listener);
  void SetFilter(const GoodsFilter& filter);
  GoodsFilter filter() const;

  bool Passes(const GoodsItem& goods) const;
  // Puts the item into the pool (CR, LF and TAB taken out of its title and
  // introduction, a new pool_key, status waiting), unless the filter rejects
  // it or, with `check_duplicate`, its item id is pooled already.
  bool AddGoods(GoodsItem goods, bool check_duplicate, bool apply_filter, bool at_front);
  // Overwrites the entry with the same pool_key (the send engine's outcome);
  // its index, or -1.
  int UpdateByKey(const GoodsItem& goods);
  // A goods-list document in the ANSI code page; false, with a message, when
  // it is none, and for an empty list.
  bool ParseGoodsList(const QByteArray& ansi_json, bool check_duplicate, bool apply_filter);
  bool ParseOneGoods(const QByteArray& ansi_json, bool check_duplicate);
  // A promotion text (ANSI), with the picture mark of a collection group's
  // message.
  bool AddFromText(const QByteArray& ansi_text);

  // The goods store's commands on entries named by their pool_key; an entry
  // that has left the pool meanwhile is no error, nothing happens to it.
  // "优先发送": the entry goes to the top, with its key, status and text.
  bool MoveToFront(qint64 pool_key);
  // "再次发送": status 3 and "等待再次发送"; the repeat filter lets it by.
  bool QueueAgain(qint64 pool_key);
  // The detail box's "保存修改": the title and the introduction.
  bool EditTexts(qint64 pool_key, const QString& title, const QString& desc);
  // "删除": how many of the entries were removed.
  int RemoveGoods(const QList<qint64>& pool_keys);
  // "批量删除" of the selected entries: fewer than two is a plain click, not
  // a selection, and only shows how to pick several.
  int RemoveSelection(const QList<qint64>& pool_keys);
  // "清空商品": asks first; true when the pool was emptied.
  bool ClearPool();

  // A copy of the entry with this key.
  std::optional<GoodsItem> ItemByKey(qint64 pool_key) const;

  // goods_source_list.txt in the cache folder: the waiting items, in order.
  // The UI thread's, at start-up (it may show a message box). A file that
  // cannot be read whole is renamed aside first (SetDamagedFileAside), the
  // goods before the damage are loaded and saved at once, and the user is
  // told in the log, on the status line and in a box.
  void LoadPool();
  // False, writing nothing, before LoadPool ran or when it could neither read
  // the file nor move it aside; also when the file cannot be written.
  bool SavePool();

  // The save thread and the picture worker. StopWorkers asks both to end
  // and returns at once; they end within their current step.
  void StartWorkers();
  void StopWorkers();
  bool WorkersFinished() const;
  // Wakes the picture worker early (picture_event).
  void WakePictureWorker() { picture_loop_.Wake(); }
  // One whole pass of the picture worker: download what is missing, then
  // set the pictures' paths in the pool.
  void PictureWorkerPass();

  // Runs `fn` with the pool under pool_lock: for reading, and for the send
  // engine's pick, which announces its changes itself. No request, no
  // message to the UI thread and no file write inside it.
  template <typename Fn>
  auto WithPool(Fn&& fn) {
    std::lock_guard lock(pool_lock_);
    return fn(pool_);
  }

 private:
  // The goods of a parsed goods-list document; `received` gives the text
  // for the messages.
  bool AddGoodsList(const rapidjson::Document& doc, bool parsed, const std::function<QByteArray()>& received,
                    bool check_duplicate, bool apply_filter);
  void ShowMessage(const QString& message, const QByteArray& received);
  // What happened to the pool file: log, status line and a box.
  void TellOfPoolFile(const QString& message);
  // Changes the entry with `pool_key` (`edit` returns where it is then) and
  // announces it; where it is, or nothing when no entry has the key.
  std::optional<qsizetype> ChangeEntry(qint64 pool_key, PoolChange change,
                                       const std::function<qsizetype(GoodsPool&, qsizetype)>& edit);
  // The picture worker's pass, which ends early once `stopping` says so.
  void PicturePass(const std::function<bool()>& stopping);

  mutable std::mutex mutex_;  // the parser and the filter
  TextParser parse_text_;
  GoodsFilter filter_;

  // Held from a change of the pool to its announcement, so that the
  // listener hears the changes in the order the pool saw them; guards the
  // listener. Taken before pool_lock, never after it.
  std::mutex announce_mutex_;
  PoolListener* listener_ = nullptr;

  mutable PoolLock pool_lock_;
  GoodsPool pool_;
  std::atomic<bool> pool_saves_allowed_{false};

  WorkerLoop picture_loop_;
  WorkerLoop save_loop_;
};

}  // namespace prunko
