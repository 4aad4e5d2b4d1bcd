// What reaches the pool from outside: goods lists (feeds, the web page, the
// pool file) and promotion texts (collection groups), fed anything.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "goods/goods_manager.h"
#include "support/fake_clock.h"
#include "text/text_patterns.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace prunko;
  static FakeClock clock;  // the log's pauses take no time
  static ScopedClock use(clock);
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  // One manager for every run, its pool emptied (a pool holds room for
  // 30000 items, too much to make anew each time).
  static GoodsManager manager;
  manager.WithPool([](GoodsPool& pool) { pool.Clear(); });
  // The parser's offline half: the item a link names, the title and the
  // introduction (no request is made here).
  manager.SetTextParser([](const QString& text, GoodsItem& goods) {
    for (const QString& url : ExtractUrls(text)) {
      goods.item_id = ReadLinkParams(url).item_id.toLongLong();
      if (goods.item_id > 0) break;
    }
    ExtractTitle(text, goods.title);
    ExtractIntro(text, goods.desc);
    return goods.item_id > 0;
  });
  manager.ParseGoodsList(bytes, true, true);
  manager.ParseOneGoods(bytes, true);
  manager.AddFromText(bytes);
  // Whatever went in left the pool whole: no line breaks in titles, every
  // entry found by its key and its item id.
  manager.WithPool([](const GoodsPool& pool) {
    for (qsizetype i = 0; i < pool.size(); ++i) {
      const GoodsItem& g = pool.at(i);
      if (g.title.contains(u'\r') || g.title.contains(u'\n') || g.desc.contains(u'\t')) __builtin_trap();
      if (!pool.HoldsItem(g.item_id) || !pool.HoldsKey(g.pool_key) || pool.IndexOfKey(g.pool_key) > i) __builtin_trap();
    }
  });
  return 0;
}
