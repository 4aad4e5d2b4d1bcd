// A crash while the pool is saved never leaves a broken pool file.

#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "goods/goods_json.h"
#include "support/test_support.h"

namespace prunko {
namespace {

TEST(PoolFile, AKillWhileSavingLeavesTheOldFileOrTheNewOne) {
  test::TempFolder home;
  const QString file = home.File("cached/goods_source_list.txt");
  std::minstd_rand random(20181);
  int checked = 0;
  for (int round = 0; round < 25; ++round) {
    QProcess saver;
    saver.start(QStringLiteral(PRUNKO_POOL_SAVER), {home.path()});
    ASSERT_TRUE(saver.waitForStarted(10000));
    // Once a first pool is there, somewhere inside one of the saves after it.
    ASSERT_TRUE(test::WaitUntil([&] { return QFile::exists(file); }, std::chrono::seconds(60)));
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 400)(random)));
    saver.kill();  // SIGKILL
    ASSERT_TRUE(saver.waitForFinished(10000));

    const std::optional<QList<GoodsItem>> pool = GoodsListFromJson(test::ReadAll(file));
    ASSERT_TRUE(pool.has_value()) << "round " << round << ": a broken pool file";
    ASSERT_EQ(pool->size(), 30000) << round;
    const QString generation = pool->first().title;
    for (const GoodsItem& g : *pool) ASSERT_EQ(g.title, generation) << round;  // one save, whole
    ++checked;
  }
  EXPECT_EQ(checked, 25);
}

}  // namespace
}  // namespace prunko
