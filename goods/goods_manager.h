#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <rapidjson/document.h>

#include "core/clock.h"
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

// The selected-goods pool ("我已选的商品") and everything that fills it: the
// goods lists of the feeds, the web page and the pool file, single goods,
// promotion texts. It keeps the pool in goods_source_list.txt and fetches
// each item's picture into the picture cache on a worker of its own.
class GoodsManager {
 public:
  // Reads a promotion text into a fresh goods item (ParsePromotionText with
  // its title; the program wires it in, tests may give their own).
  using TextParser = std::function<bool(const QString& text, GoodsItem& goods)>;

  GoodsManager() = default;
  GoodsManager(const GoodsManager&) = delete;
  GoodsManager& operator=(const GoodsManager&) = delete;
  ~GoodsManager();

  void SetTextParser(TextParser parser);
  // Told of every item added and given the status-line messages; not owned.
  void SetListener(PoolListener* listener);
  void SetFilter(const GoodsFilter& filter);
  GoodsFilter filter() const;

  bool Passes(const GoodsItem& goods) const;
  // Puts the item into the pool (CR, LF and TAB taken out of its title and
  // introduction, a new pool_key, status waiting), unless the filter rejects
  // it or, with `check_duplicate`, its item id is pooled already.
  bool AddGoods(GoodsItem goods, bool check_duplicate, bool apply_filter, bool at_front);
  // Overwrites the entry with the same pool_key; its index, or -1.
  int UpdateByKey(const GoodsItem& goods);
  // A goods-list document in the ANSI code page; false, with a message, when
  // it is none, and for an empty list.
  bool ParseGoodsList(const QByteArray& ansi_json, bool check_duplicate, bool apply_filter);
  bool ParseOneGoods(const QByteArray& ansi_json, bool check_duplicate);
  // A promotion text (ANSI), with the picture mark of a collection group's
  // message.
  bool AddFromText(const QByteArray& ansi_text);

  // goods_source_list.txt in the cache folder: the waiting items, in order.
  void LoadPool();
  void SavePool();

  // The save thread and the picture worker; never joined in the program.
  void StartThreads();
  // Ends and joins both (tests: the workers read the pool until then).
  void StopThreadsForTests();
  // Wakes the picture worker early (picture_event).
  void WakePictureWorker() { picture_event_.Set(); }
  // One pass of the picture worker: download what is missing, then set the
  // pictures' paths in the pool.
  void PictureWorkerPass();

  // Runs `fn` with the pool under pool_lock. No request, no message to the
  // UI thread and no file write inside it.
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
  void SaveThread();
  void PictureThread();

  mutable std::mutex mutex_;  // the parser, the listener and the filter
  TextParser parse_text_;
  PoolListener* listener_ = nullptr;
  GoodsFilter filter_;

  PoolLock pool_lock_;
  GoodsPool pool_;

  Event picture_event_{EventReset::kAuto};
  Event stop_{EventReset::kManual};
  std::atomic<bool> stopping_{false};
  std::vector<std::thread> threads_;
};

// The process's goods manager.
GoodsManager& AppGoods();

}  // namespace prunko
