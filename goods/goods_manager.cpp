/*
 * Keeps the selected-goods pool and announces its changes: feed lists, single objects, promotion
 * texts and the pool file all end in AddGoods, which gives each item a fresh pool key and waiting
 * status, while the store's commands go through ChangeEntry. Each change takes announce_mutex_
 * first and pool_lock_ inside it, and the listener is called after pool_lock_ is released but
 * before announce_mutex_ is, so it hears changes in pool order. Two WorkerLoops run beside the
 * callers: one fetches pictures and writes their paths back, the other saves the waiting items.
 * SavePool writes nothing until LoadPool has allowed it.
 */
#include "goods/goods_manager.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <random>

#include "core/app_paths.h"
#include "core/file_util.h"
#include "core/format.h"
#include "core/json_reply.h"
#include "core/log_file.h"
#include "core/log_sink.h"
#include "core/no_destructor.h"
#include "core/prompt.h"
#include "core/text_convert.h"
#include "core/write_failures.h"
#include "goods/goods_json.h"
#include "goods/goods_picture.h"
#include "goods/pool_file.h"
#include "net/endpoints.h"
#include "net/http_client.h"

namespace prunko {
namespace {

constexpr char16_t kPoolFile[] = u"goods_source_list.txt";
// The first save comes 5 s after start, then one every 30 minutes; the same wait follows an
// exception.
constexpr qint64 kFirstSaveMs = 5000;
constexpr qint64 kSaveEveryMs = 1800000;
// A picture pass runs every 5 minutes unless WakePictureWorker starts it sooner.
constexpr qint64 kPictureWaitMs = 300000;
constexpr int kDownloadSeconds = 60;

QString PoolFilePath() { return Paths().cached_dir + QString::fromUtf16(kPoolFile); }

// The tick count in 32 bits, a pseudo-random number up to 32767 and the
// item id, as the pool has always keyed its entries; summed in 64 bits
// that wrap around rather than overflow (an item id from outside may be the
// largest there is).
qint64 NewPoolKey(qint64 item_id) {
  // One generator per thread, seeded once, so keys can be made without a lock.
  thread_local std::minstd_rand random(std::random_device{}());
  const auto ticks = static_cast<quint32>(CurrentClock().TickCount());
  const auto noise = static_cast<quint64>(std::uniform_int_distribution<int>(0, 32767)(random));
  // Example: ticks 1000, noise 5 and item id 123 give key 1128; the unsigned sum wraps instead of
  // overflowing.
  return static_cast<qint64>(ticks + noise + static_cast<quint64>(item_id));
}

// INT64_MAX moves on to INT64_MIN through the unsigned wrap.
qint64 NextKey(qint64 key) { return static_cast<qint64>(static_cast<quint64>(key) + 1); }

}  // namespace

// Both loops are only configured here; StartWorkers starts them.
GoodsManager::GoodsManager()
    : picture_loop_({.begin =
                         [] {
                           LogPrint(u"开启商品图片管理线程");
                           LogPrint(u"图片下载目录:%s", Paths().temp_dir);
                         },
                     .turn =
                         [this] {
                           // The pass stops early once the loop is stopping; the returned value is
                           // the wait before the next turn.
                           PicturePass([this] { return picture_loop_.stopping(); });
                           return kPictureWaitMs;
                         },
                     .exception_text = QStringLiteral("GoodsManager::ThreadWorker发生一个异常"),
                     .wait_after_exception_ms = kPictureWaitMs}),
      save_loop_({.begin = [] { LogPrint(u"开启已选商品定时保存线程"); },
                  .turn =
                      [this] {
                        // Before LoadPool has allowed saves, this writes nothing and the loop
                        // simply waits again.
                        SavePool();
                        return kSaveEveryMs;
                      },
                  .exception_text = QStringLiteral("GoodsManager::ThreadSave发生一个异常"),
                  .wait_after_exception_ms = kSaveEveryMs,
                  .first_wait_ms = kFirstSaveMs}) {}

GoodsManager::~GoodsManager() = default;

void GoodsManager::SetTextParser(TextParser parser) {
  std::lock_guard lock(mutex_);
  parse_text_ = std::move(parser);
}

void GoodsManager::SetListener(PoolListener* listener) {
  std::lock_guard lock(announce_mutex_);
  listener_ = listener;
}

void GoodsManager::SetFilter(const GoodsFilter& filter) {
  std::lock_guard lock(mutex_);
  filter_ = filter;
}

GoodsFilter GoodsManager::filter() const {
  std::lock_guard lock(mutex_);
  return filter_;
}

// The filter is copied under mutex_, so a concurrent SetFilter cannot tear it. Example: min_price
// 10 against a price_discount of 9.9 rejects the item.
bool GoodsManager::Passes(const GoodsItem& g) const {
  const GoodsFilter f = filter();
  if (f.tmall_only && g.is_tmall == GoodsItem::kTaobao) return false;
  if (g.sales < f.min_sales) return false;
  if (static_cast<float>(f.min_price) > g.price_discount) return false;
  for (const QString& word : f.filter_words) {
    // Empty words are skipped because QString::contains of an empty string is true for any text.
    if (!word.isEmpty() && (g.title.contains(word) || g.desc.contains(word))) return false;
  }
  return true;
}

bool GoodsManager::AddGoods(GoodsItem goods, bool check_duplicate, bool apply_filter, bool at_front) {
  if (apply_filter && !Passes(goods)) return false;
  for (QString* text : {&goods.title, &goods.desc}) {
    for (const char16_t c : {u'\r', u'\n', u'\t'}) text->remove(QChar(c));
  }
  // Taken before pool_lock_ as the order rule requires. Since std::mutex is not recursive, a
  // listener calling back into a changing method from OnGoodsAdded would block here.
  std::lock_guard announce(announce_mutex_);
  std::optional<GoodsItem> stored;  // the copy the listener is told of
  {
    std::lock_guard lock(pool_lock_);
    // The duplicate check and the insert share one hold of the lock, so two threads cannot both
    // add the same item id.
    if (check_duplicate && pool_.HoldsItem(goods.item_id)) return false;
    goods.pool_key = NewPoolKey(goods.item_id);
    // Two keys that fall together would let one entry's write-back land on
    // the other: a key already in the pool moves on.
    while (pool_.HoldsKey(goods.pool_key)) goods.pool_key = NextKey(goods.pool_key);
    goods.send_status = GoodsItem::kWaiting;
    // The copy is made before the move into the pool, and only when someone will be told.
    if (listener_) stored = goods;
    pool_.Insert(std::move(goods), at_front);
  }
  if (listener_) listener_->OnGoodsAdded(*stored, at_front);
  return true;
}

std::optional<qsizetype> GoodsManager::ChangeEntry(qint64 pool_key, PoolChange change,
                                                   const std::function<qsizetype(GoodsPool&, qsizetype)>& edit) {
  std::lock_guard announce(announce_mutex_);
  qsizetype at = -1;
  GoodsItem changed;
  {
    std::lock_guard lock(pool_lock_);
    const qsizetype i = pool_.IndexOfKey(pool_key);
    // An unknown key changes nothing and announces nothing.
    if (i < 0) return std::nullopt;
    at = edit(pool_, i);
    // The copy is read at the index edit returned, e.g. 0 after MoveToFront.
    if (listener_) changed = pool_.at(at);
  }
  if (listener_) listener_->OnGoodsChanged(changed, change);
  return at;
}

int GoodsManager::UpdateByKey(const GoodsItem& goods) {
  const auto replace = [&goods](GoodsPool& pool, qsizetype i) {
    pool.Replace(i, goods);
    return i;
  };
  const std::optional<qsizetype> at = ChangeEntry(goods.pool_key, PoolChange::kStatus, replace);
  // The index narrows to int; -1 means the key was not pooled.
  return at ? static_cast<int>(*at) : -1;
}

bool GoodsManager::MoveToFront(qint64 pool_key) {
  const auto to_front = [](GoodsPool& pool, qsizetype i) {
    pool.MoveToFront(i);
    return qsizetype(0);
  };
  return ChangeEntry(pool_key, PoolChange::kMovedToFront, to_front).has_value();
}

bool GoodsManager::QueueAgain(qint64 pool_key) {
  const auto queue = [](GoodsPool& pool, qsizetype i) {
    pool.SetSendStatus(i, GoodsItem::kQueuedAgain, QString::fromUtf16(kQueuedAgainText));
    return i;
  };
  return ChangeEntry(pool_key, PoolChange::kStatus, queue).has_value();
}

bool GoodsManager::EditTexts(qint64 pool_key, const QString& title, const QString& desc) {
  const auto edit = [&](GoodsPool& pool, qsizetype i) {
    GoodsItem edited = pool.at(i);
    edited.title = title;
    edited.desc = desc;
    pool.Replace(i, std::move(edited));
    return i;
  };
  return ChangeEntry(pool_key, PoolChange::kTexts, edit).has_value();
}

int GoodsManager::RemoveGoods(const QList<qint64>& pool_keys) {
  std::lock_guard announce(announce_mutex_);
  QSet<qint64> gone;
  {
    // One pass, however many rows were picked.
    std::lock_guard lock(pool_lock_);
    // Duplicate keys collapse in the set, and keys not pooled are ignored.
    gone = pool_.RemoveKeys(QSet<qint64>(pool_keys.begin(), pool_keys.end()));
  }
  QList<qint64> removed;  // in the order asked, once each
  // Example: keys [7, 3, 7] with both pooled announce [7, 3] and return 2.
  for (qint64 key : pool_keys) {
    if (gone.remove(key)) removed.append(key);
  }
  if (listener_ && !removed.isEmpty()) listener_->OnGoodsRemoved(removed);
  return static_cast<int>(removed.size());
}

int GoodsManager::RemoveSelection(const QList<qint64>& pool_keys) {
  // Zero or one key removes nothing and returns 0.
  if (pool_keys.size() <= 1) {
    CurrentPrompt().Show({QString::fromUtf16(kMultiSelectHintText), QString::fromUtf16(kMultiSelectHintTitle),
                          PromptIcon::kInformation, true});
    return 0;
  }
  return RemoveGoods(pool_keys);
}

bool GoodsManager::ClearPool() {
  // The question is asked before any lock is taken, so other threads keep using the pool while the
  // box is open.
  const int answer =
      CurrentPrompt().Show({QString::fromUtf16(kClearQuestionText), QString::fromUtf16(kClearQuestionTitle),
                            PromptIcon::kQuestion, true, PromptButtons::kYesNo});
  if (answer != kPromptYes) return false;
  std::lock_guard announce(announce_mutex_);
  WithPool([](GoodsPool& pool) { pool.Clear(); });
  if (listener_) listener_->OnPoolCleared();
  return true;
}

std::optional<GoodsItem> GoodsManager::ItemByKey(qint64 pool_key) const {
  std::lock_guard lock(pool_lock_);
  const qsizetype i = pool_.IndexOfKey(pool_key);
  if (i < 0) return std::nullopt;
  return pool_.at(i);
}

void GoodsManager::ShowMessage(const QString& message, const QByteArray& received) {
  {
    std::lock_guard announce(announce_mutex_);
    if (listener_) listener_->ShowPoolStatus(message);
  }
  LogPrint(u"%s", message);
  WriteOutput(AnsiToWide(received));
}

bool GoodsManager::ParseGoodsList(const QByteArray& ansi_json, bool check_duplicate, bool apply_filter) {
  rapidjson::Document doc;
  const bool parsed = ParseAnsiJson(ansi_json, doc);
  // The text for a message is taken only when a message is shown.
  return AddGoodsList(doc, parsed, [&ansi_json] { return ansi_json; }, check_duplicate, apply_filter);
}

bool GoodsManager::AddGoodsList(const rapidjson::Document& doc, bool parsed,
                                const std::function<QByteArray()>& received, bool check_duplicate,
                                bool apply_filter) {
  if (!parsed || !doc.IsObject()) {
    ShowMessage(QStringLiteral("获取商品列表JSON格式出现问题"), received());
    return false;
  }
  if (!doc.HasMember("status") || !doc.HasMember("data")) {
    ShowMessage(QStringLiteral("返回的参数不全，未找到status/data参数"), received());
    return false;
  }
  const rapidjson::Value& data = doc["data"];
  if (!data.IsArray()) {
    ShowMessage(QStringLiteral("返回的商品data数据不是array"), received());
    return false;
  }
  // An empty array is refused without a message and without waking the picture worker.
  if (data.Empty()) return false;
  // The count is the array's size, not how many items the filter and duplicate check let in.
  LogPrint(u"接收到%d个商品", static_cast<int>(data.Size()));
  for (const rapidjson::Value& element : data.GetArray()) {
    if (std::optional<GoodsItem> goods = GoodsFromJson(element)) {
      // Items that are rejected or already pooled are dropped without notice.
      AddGoods(std::move(*goods), check_duplicate, apply_filter, false);
    }
  }
  WakePictureWorker();
  return true;
}

bool GoodsManager::ParseOneGoods(const QByteArray& ansi_json, bool check_duplicate) {
  rapidjson::Document doc;
  if (!ParseAnsiJson(ansi_json, doc) || !doc.IsObject()) {
    ShowMessage(QStringLiteral("解析单个商品JSON格式出现问题"), ansi_json);
    return false;
  }
  // A valid object without "item_id" still returns true, though nothing is added.
  if (std::optional<GoodsItem> goods = GoodsFromJson(doc)) AddGoods(std::move(*goods), check_duplicate, false, false);
  WakePictureWorker();
  return true;
}

bool GoodsManager::AddFromText(const QByteArray& ansi_text) {
  const QString text = AnsiToWide(ansi_text);
  TextParser parse;
  {
    std::lock_guard lock(mutex_);
    // The parser is copied so it runs without holding mutex_.
    parse = parse_text_;
  }
  GoodsItem goods;
  if (!parse || !parse(text, goods)) return false;
  // A collection group's message: its picture mark, then the title line.
  static const NoDestructor<QRegularExpression> mark(QStringLiteral(R"(\[image=([^\r\n\[\]]+)\]\r([^\r\n{}]+)\r)"));
  const QRegularExpressionMatch m = mark->match(text);
  if (m.hasMatch()) {
    if (!m.captured(1).isEmpty()) {
      // Because pic_url_2 is set, PictureUrl prefers this picture over pic_url.
      goods.pic_url_2 = QStringLiteral("http://") + CurrentEndpoints().qq_group_image_host +
                        QStringLiteral("/cgi/svr/chatimg/get?pic=") + m.captured(1);
    }
    if (!m.captured(2).isEmpty()) goods.title = m.captured(2);
  }
  // Text items always get both the duplicate check and the filter.
  AddGoods(std::move(goods), true, true, false);
  WakePictureWorker();
  return true;
}

void GoodsManager::LoadPool() {
  const QString path = PoolFilePath();
  QByteArray bytes;
  // A missing file leaves the bytes empty and loading goes on; a file that exists but cannot be
  // read ends here with saves still off.
  if (FileExists(path) && !ReadWholeFile(path, bytes)) {
    TellOfPoolFile(FormatString(u"无法读取商品库文件%s，本次运行不保存商品库，以免覆盖它", path));
    return;  // saves stay off
  }
  int loaded = 0;
  // Lets ReadPoolFile read the file from disk once more.
  const auto read_again = [&path] {
    QByteArray again;
    ReadWholeFile(path, again);
    return again;
  };
  const bool damaged = !ReadPoolFile(std::move(bytes), read_again, [this, &loaded](GoodsItem&& goods) {
    // Saved entries go in without a filter or duplicate check, each under a new pool key.
    AddGoods(std::move(goods), false, false, false);
    ++loaded;
  });
  if (loaded > 0) LogPrint(u"接收到%d个商品", loaded);
  WakePictureWorker();
  if (damaged) {
    const QString aside = SetDamagedFileAside(path);
    // An empty name means the damaged file could not be moved, so saves stay off rather than
    // overwrite it.
    if (aside.isEmpty()) {
      TellOfPoolFile(FormatString(
          u"商品库文件%s已损坏，从中恢复了%d个商品；原文件无法另存，本次运行不保存商品库，以免覆盖它", path, loaded));
      return;
    }
    TellOfPoolFile(FormatString(u"商品库文件已损坏，原文件已另存为%s，从中恢复了%d个商品", aside, loaded));
  }
  // The only place that allows saves.
  pool_saves_allowed_ = true;
  // What was recovered replaces the damaged file at once.
  if (damaged) SavePool();
}

void GoodsManager::TellOfPoolFile(const QString& message) {
  LogPrint(u"%s", message);
  {
    std::lock_guard announce(announce_mutex_);
    if (listener_) listener_->ShowPoolStatus(message);
  }
  CurrentPrompt().Show({message, QString::fromUtf16(kDamagedPoolTitle), PromptIcon::kWarning, false});
}

bool GoodsManager::SavePool() {
  // Never over a file the start could not read: it may hold more.
  if (!pool_saves_allowed_) return false;
  QDir().mkpath(Paths().cached_dir);
  const QList<GoodsItem> pool = WithPool([](const GoodsPool& p) { return p.Snapshot(); });
  // Only waiting entries are kept; anything sent or queued again is not written.
  const QByteArray waiting = GoodsListToAnsiJson(
      pool, [](const GoodsItem& g) { return g.send_status == GoodsItem::kWaiting; });
  // Written whole or not at all: the file before stays until the new one
  // is complete.
  const bool written = WriteFileBytes(PoolFilePath(), waiting);
  NoteWrite(WrittenFile::kPool, written, PoolFilePath());
  return written;
}

void GoodsManager::PictureWorkerPass() {
  // With a predicate that is always false, this pass runs over every entry.
  PicturePass([] { return false; });
}

void GoodsManager::PicturePass(const std::function<bool()>& stopping) {
  const QString temp_dir = Paths().temp_dir;
  QDir().mkpath(temp_dir);
  // What the pass needs of each entry, copied under the lock into a list of
  // its own: a copy of the pool's list would share its buffer, which the
  // pool then moves when it grows while this thread still reads it.
  struct Wanted {
    qint64 pool_key;
    QString local_pic_path;
    QString url;       // PictureUrl
    QString fallback;  // pic_url, when the second picture is tried first
  };
  // The lock is held only while the copy is made, never during downloads.
  const QList<Wanted> wanted = WithPool([](const GoodsPool& p) {
    QList<Wanted> list;
    list.reserve(p.size());
    for (qsizetype i = 0; i < p.size(); ++i) {
      const GoodsItem& g = p.at(i);
      const QString url = PictureUrl(g);
      list.append({g.pool_key, g.local_pic_path, url, url == g.pic_url_2 ? g.pic_url : QString()});
    }
    return list;
  });
  // Each entry's picture file (empty: none), found outside the lock: a pass
  // over a full pool looks at tens of thousands of files, and the UI thread
  // takes the lock to show a send status.
  QHash<qint64, QString> found;
  for (const Wanted& g : wanted) {
    if (stopping()) break;
    // An entry whose file still exists is skipped and left out of found, so its path stays as it
    // is.
    if (!g.local_pic_path.isEmpty() && FileExists(g.local_pic_path)) continue;
    // The name comes from the URL's MD5, so entries sharing a URL share one file, which senders
    // also find.
    const QString path = PictureFile(temp_dir, g.url);
    bool saved = FileExists(path);
    if (!saved) saved = HttpClient().Download(kDownloadSeconds, g.url, path, QString(), QString());
    // The fallback is saved under the name taken from the first URL, which is where this entry's
    // path will point.
    if (!saved && !g.fallback.isEmpty()) saved = HttpClient().Download(kDownloadSeconds, g.fallback, path, {}, {});
    // A failed download leaves no partial file behind.
    if (!saved) QFile::remove(path);
    // On failure an empty path is recorded, which clears the entry's picture path.
    found.insert(g.pool_key, saved ? path : QString());
  }
  if (found.isEmpty()) return;
  WithPool([&found](GoodsPool& pool) {
    for (qsizetype i = 0; i < pool.size(); ++i) {
      // Entries are matched by key because indexes may have shifted during the downloads; entries
      // removed meanwhile are skipped, and new ones wait for the next pass.
      const auto path = found.constFind(pool.at(i).pool_key);
      if (path != found.constEnd()) pool.SetPicturePath(i, *path);
    }
  });
}

void GoodsManager::StartWorkers() {
  picture_loop_.Start();
  save_loop_.Start();
}

// Both requests return at once; WorkersFinished reports when the loops have actually ended.
void GoodsManager::StopWorkers() {
  picture_loop_.Stop();
  save_loop_.Stop();
}

bool GoodsManager::WorkersFinished() const { return picture_loop_.Finished() && save_loop_.Finished(); }

}  // namespace prunko
