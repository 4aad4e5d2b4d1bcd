// The pool file as the program finds it after crashes, disk errors and hand
// edits: what is read, what is kept, what the user is told.

#include "goods/pool_file.h"

#include <QDir>

#include <gtest/gtest.h>

#include <mutex>

#include "core/file_util.h"
#include "core/log_sink.h"
#include "goods/goods_json.h"
#include "goods/goods_manager.h"
#include "support/fake_clock.h"
#include "support/process_state.h"
#include "support/recording_prompt.h"
#include "support/sample_goods.h"
#include "support/temp_home.h"
#include "support/test_support.h"

namespace prunko {
namespace {

QList<qint64> Ids(const QList<GoodsItem>& goods) {
  QList<qint64> ids;
  for (const GoodsItem& g : goods) ids.append(g.item_id);
  return ids;
}

// A pool file of `count` sample goods as the program writes it, with where
// each goods object ends in it.
struct PoolBytes {
  explicit PoolBytes(int count) : goods(test::SampleGoods(count)) {
    bytes = GoodsListToAnsiJson(goods);
    qsizetype at = bytes.indexOf('[') + 1;
    for (const GoodsItem& g : goods) {
      at += GoodsToJson(g).toUtf8().size();
      ends.append(at);
      ++at;  // the comma
    }
  }
  // How many goods objects are whole in the first `length` bytes.
  int WholeIn(qsizetype length) const {
    int whole = 0;
    while (whole < ends.size() && ends[whole] <= length) ++whole;
    return whole;
  }
  QList<qint64> FirstIds(int n) const { return Ids(goods.first(n)); }

  QList<GoodsItem> goods;
  QByteArray bytes;
  QList<qsizetype> ends;
};

TEST(PoolFile, ASoundFileReadsWholeAndAnEmptyOneIsAnEmptyPool) {
  const PoolBytes pool(6);
  const PoolFileContent read = ReadPoolFile(pool.bytes);
  EXPECT_FALSE(read.damaged);
  EXPECT_EQ(Ids(read.goods), pool.FirstIds(6));
  EXPECT_EQ(read.goods[2].title, pool.goods[2].title);
  for (const QByteArray& empty : {QByteArray(), QByteArray(R"({"status":200,"data":[]})"),
                                  QByteArray(" {\"data\" : [ ] , \"status\":200}\r\n")}) {
    const PoolFileContent none = ReadPoolFile(empty);
    EXPECT_FALSE(none.damaged) << empty.constData();
    EXPECT_TRUE(none.goods.isEmpty());
  }
}

TEST(PoolFile, ACutFileKeepsEveryGoodsItemBeforeTheCut) {
  const PoolBytes pool(5);
  const qsizetype cuts[] = {1,
                            10,
                            pool.ends[0] - 1,
                            pool.ends[0],
                            pool.ends[0] + 1,
                            pool.ends[2] - 3,
                            pool.ends[3] + 1,
                            pool.ends[4],
                            pool.bytes.size() - 1};
  for (const qsizetype cut : cuts) {
    const PoolFileContent read = ReadPoolFile(pool.bytes.left(cut));
    EXPECT_TRUE(read.damaged) << cut;
    EXPECT_EQ(Ids(read.goods), pool.FirstIds(pool.WholeIn(cut))) << cut;
  }
}

// What breaks the file at one goods object: that one and every one after it
// are lost, the ones before are kept.
TEST(PoolFile, DamageInsideTheFileKeepsTheGoodsBeforeIt) {
  const PoolBytes pool(5);
  const qsizetype in_third = pool.ends[1] + 40;  // inside the third object's first member
  const auto replaced = [&](qsizetype at, const QByteArray& with) {
    QByteArray bytes = pool.bytes;
    return bytes.replace(at, with.size(), with);
  };
  QByteArray wrong_type = pool.bytes;
  const qsizetype third_sales = wrong_type.indexOf("\"sales\":", pool.ends[1]);
  wrong_type.replace(third_sales, wrong_type.indexOf(',', third_sales) - third_sales, "\"sales\":1234");
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"invalid bytes", replaced(in_third, "\xFF\xFE\x80")},
      {"a block of NULs", replaced(in_third, QByteArray(512, '\0'))},
      {"a member of the wrong type", wrong_type},
      {"an element that is no goods object", QByteArray(pool.bytes).insert(pool.ends[1] + 1, "7,")},
      {"broken JSON", replaced(pool.ends[1] + 1, "{{")},
  };
  for (const auto& c : cases) {
    const PoolFileContent read = ReadPoolFile(c.bytes);
    EXPECT_TRUE(read.damaged) << c.what;
    EXPECT_EQ(Ids(read.goods), pool.FirstIds(2)) << c.what;
  }
  // Whole goods with more after them, or no goods list at all.
  const PoolFileContent trailing = ReadPoolFile(pool.bytes + QByteArray(64, '\0'));
  EXPECT_TRUE(trailing.damaged);
  EXPECT_EQ(trailing.goods.size(), 5);
  for (const char* no_list : {"[1,2]", R"({"status":200})", R"({"status":200,"data":{}})", "\xEF\xBB"}) {
    const PoolFileContent read = ReadPoolFile(no_list);
    EXPECT_TRUE(read.damaged) << no_list;
    EXPECT_TRUE(read.goods.isEmpty()) << no_list;
  }
}

TEST(PoolFile, InADoubleByteCodePageAnInvalidByteIsDamageToo) {
  test::ScopedAnsiCodePage gbk("GBK");
  ASSERT_TRUE(gbk.ok());
  const PoolBytes pool(4);
  EXPECT_FALSE(ReadPoolFile(pool.bytes).damaged);
  QByteArray bytes = pool.bytes;
  bytes.replace(pool.ends[2] + 30, 2, "\x80\x80");  // no GBK character starts with 0x80
  const PoolFileContent read = ReadPoolFile(bytes);
  EXPECT_TRUE(read.damaged);
  EXPECT_EQ(Ids(read.goods), pool.FirstIds(3));
}

// What the program does at start with a pool file it cannot read whole.
class DamagedPoolFile : public ::testing::Test {
 protected:
  class StatusListener : public PoolListener {
   public:
    void OnGoodsAdded(const GoodsItem&, bool) override {}
    void OnGoodsChanged(const GoodsItem&, PoolChange) override {}
    void OnGoodsRemoved(const QList<qint64>&) override {}
    void OnPoolCleared() override {}
    void ShowPoolStatus(const QString& text) override {
      std::lock_guard lock(mutex);
      statuses.append(text);
    }
    std::mutex mutex;
    QStringList statuses;
  };

  void SetUp() override { clock_.SetLocalNow(QDateTime(QDate(2026, 12, 13), QTime(8, 5, 9))); }
  QString PoolPath() const { return home_.File("cache/goods_source_list.txt"); }
  QStringList DamagedCopies() const {
    return QDir(home_.File("cache")).entryList({QStringLiteral("goods_source_list.damaged-*")}, QDir::Files);
  }
  QList<qint64> Loaded(GoodsManager& manager) {
    return Ids(manager.WithPool([](const GoodsPool& p) { return p.Snapshot(); }));
  }

  test::ScopedProcessState state_;
  test::TempHome home_;
  FakeClock clock_;
  ScopedClock use_clock_{clock_};
  test::RecordingPrompt prompt_;
  ScopedPrompt use_prompt_{prompt_};
  StatusListener listener_;
};

TEST_F(DamagedPoolFile, IsKeptAsideByteForByteAndWhatWasRecoveredIsSaved) {
  const PoolBytes pool(5);
  const QByteArray damaged = pool.bytes.left(pool.ends[3] + 7);
  QDir().mkpath(home_.File("cache"));
  test::WriteAll(PoolPath(), damaged);

  GoodsManager manager;
  manager.SetListener(&listener_);
  EXPECT_FALSE(manager.SavePool());  // nothing is written before the file was read
  EXPECT_EQ(test::ReadAll(PoolPath()), damaged);
  manager.LoadPool();

  const QString aside = home_.File("cache/goods_source_list.damaged-20261213-080509.txt");
  EXPECT_EQ(DamagedCopies(), QStringList{QStringLiteral("goods_source_list.damaged-20261213-080509.txt")});
  EXPECT_EQ(test::ReadAll(aside), damaged);
  EXPECT_EQ(Loaded(manager), pool.FirstIds(4));
  // The pool file holds what was recovered, and reads whole.
  const PoolFileContent saved = ReadPoolFile(test::ReadAll(PoolPath()));
  EXPECT_FALSE(saved.damaged);
  EXPECT_EQ(Ids(saved.goods), pool.FirstIds(4));

  // Told once, in each place, where the file is and how much came back.
  const QString told = QStringLiteral("商品库文件已损坏，原文件已另存为%1，从中恢复了4个商品").arg(aside);
  EXPECT_EQ(listener_.statuses, QStringList{told});
  ASSERT_EQ(prompt_.Shown().size(), 1u);
  EXPECT_EQ(prompt_.Shown()[0].text, told);
  EXPECT_EQ(prompt_.Shown()[0].title, QStringLiteral("商品库文件损坏"));
  EXPECT_EQ(prompt_.Shown()[0].icon, PromptIcon::kWarning);
  EXPECT_EQ(AppLog().Text().count(told), 1);
  EXPECT_FALSE(AppLog().Text().contains(QStringLiteral("获取商品列表JSON格式出现问题")));

  // The next start finds a sound file: no second copy, the same pool.
  GoodsManager restarted;
  restarted.LoadPool();
  EXPECT_EQ(DamagedCopies().size(), 1);
  EXPECT_EQ(Loaded(restarted), pool.FirstIds(4));
  EXPECT_EQ(prompt_.Shown().size(), 1u);
}

TEST_F(DamagedPoolFile, TwoDamagesInOneSecondAreBothKept) {
  QDir().mkpath(home_.File("cache"));
  for (const QByteArray& damage : {QByteArray("{\"status\":200,\"da"), QByteArray(16, '\0')}) {
    test::WriteAll(PoolPath(), damage);
    GoodsManager manager;
    manager.LoadPool();
  }
  EXPECT_EQ(test::ReadAll(home_.File("cache/goods_source_list.damaged-20261213-080509.txt")), "{\"status\":200,\"da");
  EXPECT_EQ(test::ReadAll(home_.File("cache/goods_source_list.damaged-20261213-080509-2.txt")), QByteArray(16, '\0'));
  EXPECT_EQ(ReadPoolFile(test::ReadAll(PoolPath())).damaged, false);
}

// A pool file the program cannot open at all is never written over.
TEST_F(DamagedPoolFile, ThatCannotBeReadIsNeverSavedOver) {
  QDir().mkpath(PoolPath());  // a folder where the file should be
  GoodsManager manager;
  manager.LoadPool();
  for (const GoodsItem& g : test::SampleGoods(2)) manager.AddGoods(g, false, false, false);
  EXPECT_FALSE(manager.SavePool());
  EXPECT_TRUE(QFileInfo(PoolPath()).isDir());
  ASSERT_EQ(prompt_.Shown().size(), 1u);
  EXPECT_EQ(prompt_.Shown()[0].text,
            QStringLiteral("无法读取商品库文件%1，本次运行不保存商品库，以免覆盖它").arg(PoolPath()));
}

}  // namespace
}  // namespace prunko
