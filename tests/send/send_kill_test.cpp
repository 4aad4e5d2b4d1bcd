// The program killed while it sends (a crash, the task manager, a power
// cut of the process): started again from the same data folder, with the
// repeat filter on, it never sends an item to a chat twice, except the one
// that was on its way when it was killed.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "core/app_paths.h"
#include "core/ini_file.h"
#include "goods/goods_picture.h"
#include "goods/pool_file.h"
#include "support/test_support.h"

namespace prunko {
namespace {

constexpr int kKills = 50;

struct Delivery {
  int run = 0;
  QString chat;
  QString picture;  // the picture file: one per goods item
};

QList<Delivery> ReadDeliveries(const QString& path) {
  QList<Delivery> deliveries;
  for (const QByteArray& line : test::ReadAll(path).split('\n')) {
    const QList<QByteArray> fields = line.split('\t');
    if (fields.size() != 3 || fields[2] == "-") continue;
    deliveries.append({fields[0].toInt(), QString::fromUtf8(fields[1]), QString::fromUtf8(fields[2])});
  }
  return deliveries;
}

TEST(SendKill, AKilledProgramSendsNoItemTwiceButTheOneOnItsWay) {
  test::TempFolder home;
  std::mt19937 random(20261213);  // the same moments on every run of the test
  std::uniform_int_distribution<int> after_ms(0, 250);
  int runs_that_sent = 0;
  for (int run = 0; run < kKills; ++run) {
    QProcess runner;
    runner.start(QStringLiteral(PRUNKO_SEND_RUNNER), {home.path(), QString::number(run)});
    ASSERT_TRUE(runner.waitForStarted(10000));
    bool sending = false;
    while (!sending && runner.waitForReadyRead(30000)) sending = runner.readAll().contains("sending");
    if (!sending) {
      runner.kill();
      runner.waitForFinished(10000);
      FAIL() << "run " << run << " did not start sending: exit " << runner.exitCode() << " "
             << runner.readAllStandardError().toStdString();
    }
    const qint64 before = QFileInfo(home.File("delivered.txt")).size();
    runner.waitForFinished(after_ms(random));  // a random moment of its sending
    ASSERT_EQ(runner.state(), QProcess::Running) << "run " << run << " ended by itself: exit " << runner.exitCode();
    runner.kill();  // SIGKILL
    ASSERT_TRUE(runner.waitForFinished(10000));
    runs_that_sent += QFileInfo(home.File("delivered.txt")).size() > before;

    // Every file the next start reads is whole.
    const QByteArray pool = test::ReadAll(home.File("cache/goods_source_list.txt"));
    EXPECT_FALSE(ReadPoolFile(pool).damaged) << "run " << run;
    EXPECT_FALSE(IniFile(home.File("config.cfg")).damaged()) << "run " << run;
    for (const QString& name : QDir(home.File("cache")).entryList({QStringLiteral("send_history_*")}, QDir::Files)) {
      const QByteArray history = test::ReadAll(home.File("cache/") + name);
      EXPECT_TRUE(history.isEmpty() ||
                  QRegularExpression(QStringLiteral("^([0-9]+\\|)+$")).match(QString::fromLatin1(history)).hasMatch())
          << "run " << run << ": " << history.toStdString();
    }
    EXPECT_TRUE(QDir(home.File("cache")).entryList({QStringLiteral("*.damaged-*")}, QDir::Files).isEmpty());
  }

  // What each chat received, by goods item (its picture).
  const QList<Delivery> deliveries = ReadDeliveries(home.File("delivered.txt"));
  QHash<QString, QList<int>> runs_of;  // chat + picture: the runs that delivered it
  for (const Delivery& d : deliveries) runs_of[d.chat + u'\t' + d.picture].append(d.run);
  int twice = 0;
  QHash<int, QSet<QString>> repeated_in_run;  // a run: the items a later run sent again
  for (auto it = runs_of.begin(); it != runs_of.end(); ++it) {
    if (it->size() < 2) continue;
    twice += static_cast<int>(it->size()) - 1;
    EXPECT_EQ(it->size(), 2) << it.key().toStdString();
    repeated_in_run[it->front()].insert(it.key().section(u'\t', 1));
  }
  for (auto it = repeated_in_run.begin(); it != repeated_in_run.end(); ++it) {
    EXPECT_LE(it->size(), 1) << "run " << it.key() << " left more than the item on its way";
  }
  EXPECT_LE(twice, 4 * kKills);  // four chats at most for each item on its way

  // Every item the history records as sent was delivered.
  QSet<QString> delivered_pictures;
  for (const Delivery& d : deliveries) delivered_pictures.insert(d.picture);
  QHash<QByteArray, QString> picture_of;  // item id: its picture file
  for (const GoodsItem& g : ReadPoolFile(test::ReadAll(home.File("feed.txt"))).goods) {
    picture_of.insert(QByteArray::number(g.item_id), QFileInfo(PictureFile(QString(), PictureUrl(g))).fileName());
  }
  ASSERT_FALSE(picture_of.isEmpty());
  const QStringList history_files = QDir(home.File("cache")).entryList({QStringLiteral("send_history_*")}, QDir::Files);
  ASSERT_EQ(history_files.size(), 1);
  const QList<QByteArray> ids = test::ReadAll(home.File("cache/") + history_files[0]).split('|');
  int recorded = 0;
  for (const QByteArray& id : ids) {
    if (id.isEmpty()) continue;
    ++recorded;
    EXPECT_TRUE(delivered_pictures.contains(picture_of.value(id))) << "item " << id.toStdString() << " never delivered";
  }
  EXPECT_GT(recorded, 0);
  std::printf(
      "%d kills, %d runs delivered, %lld messages with a picture, %d items recorded as sent, "
      "%d deliveries again (%d kills left an item on its way)\n",
      kKills, runs_that_sent, static_cast<long long>(deliveries.size()), recorded, twice,
      static_cast<int>(repeated_in_run.size()));
}

}  // namespace
}  // namespace prunko
