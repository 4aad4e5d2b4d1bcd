// prunko-send-runner HOME RUN: the send engine as the program runs it, from
// the data folder HOME, against the stand-ins, into the demo desktop's four
// chats, until it is killed. Every message a chat receives is appended to
// HOME/delivered.txt as "RUN<TAB>chat<TAB>picture file" (a text message
// with no picture as "-"), a file that outlives the process. The first run
// fills the pool from the stand-ins' feed and keeps a copy of it in
// HOME/feed.txt. Prints "sending" once the engine
// runs. Exit status 3: a file of HOME could not be read whole at the start.
//
// The kill test starts it again and again and kills it with SIGKILL.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include "alimama/alimama_session.h"
#include "chat/chat_discovery.h"
#include "chat/chat_list.h"
#include "cloud/account_session.h"
#include "cloud/feeds.h"
#include "core/app_config.h"
#include "core/app_paths.h"
#include "core/config_file.h"
#include "core/ini_file.h"
#include "goods/goods_manager.h"
#include "platform/sim/sim_demo_world.h"
#include "sandbox/stand_ins.h"
#include "send/send_engine.h"
#include "support/demo_account.h"
#include "support/fake_clock.h"

int main(int argc, char* argv[]) {
  using namespace prunko;
  if (argc != 3) {
    std::fprintf(stderr, "usage: prunko-send-runner HOME RUN\n");
    return 2;
  }
  const QString home = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + u'/';
  const QByteArray run = argv[2];
  AppPaths paths;
  paths.app_data_dir = home;
  paths.exe_dir = home + QStringLiteral("exe/");
  paths.temp_dir = home + QStringLiteral("prunko_temp/");
  paths.cached_dir = home + QStringLiteral("cache/");
  paths.log_dir = home + QStringLiteral("log/");
  SetPaths(paths);

  // Time passes only in the program's own pauses and waits, and one of a
  // second or more (between chats, between items, the save thread's half
  // hour) lasts 20 ms for real: the kills then find the engine anywhere in
  // an item, between items or saving, and a run stays within its day.
  FakeClock clock;
  ScopedClock use_clock(clock);
  Event never(EventReset::kManual);
  const auto pace = [&never](qint64 ms) {
    if (ms >= 1000) never.WaitSetFor(20);
  };
  clock.SetWaitHook(pace);
  clock.SetSleepHook(pace);
  clock.SetPauseHook([&pace](const Event&, qint64 ms) { pace(ms); });

  // The settings: made on the first run, read whole on every later one.
  const QString config_path = home + QStringLiteral("config.cfg");
  const bool first_run = !QFileInfo::exists(config_path);
  if (!first_run && IniFile(config_path).damaged()) return 3;
  UpdateConfig([&](AppConfig& c) {
    c.config_path = config_path;
    if (!first_run) LoadConfig(c);
    c.wx_default_pid = QStringLiteral("mm_12345678_1001_2001");
    c.qq_default_pid = QStringLiteral("mm_12345678_1001_2002");
    c.filt_repeat_days = 1;  // the repeat filter on
    c.check_coupon = 0;
  });
  if (!SavePids(CurrentConfig()) || !SaveSendSettings(CurrentConfig()) || !SaveGeneralSettings(CurrentConfig())) {
    return 4;
  }

  sandbox::StandIns stand_ins;
  if (!stand_ins.Start()) return 5;
  stand_ins.RouteClient();
  SetAlimamaLoggedIn(true);
  SetAccount(test::DemoAccountSession(PrivilegeMode::kNone));

  SimDesktop desktop;
  ScopedDesktop use_desktop(desktop);
  QFile journal(home + QStringLiteral("delivered.txt"));
  if (!journal.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return 6;
  desktop.SetDeliveryHook([&journal, &run](const SimMessage& message) {
    const QString picture =
        message.pictures.isEmpty() ? QStringLiteral("-") : QFileInfo(message.pictures[0]).fileName();
    journal.write(run + '\t' + message.chat_title.toUtf8() + '\t' + picture.toUtf8() + '\n');
  });
  SimDemoWorld world(desktop);
  world.Open(ParseSimDemoChats(DefaultSimDemoChatsText()));

  GoodsManager goods;
  goods.LoadPool();
  if (first_run) {
    HttpResponse feed;
    if (!FetchFeed(kFeedSources[0], 0, 0, 0, feed) || !goods.ParseGoodsList(feed.body_text, true, false)) return 7;
    if (!goods.SavePool()) return 8;
    // The goods as they came, for the test to know each one's picture.
    if (!QFile::copy(paths.cached_dir + QStringLiteral("goods_source_list.txt"), home + QStringLiteral("feed.txt"))) {
      return 8;
    }
  }
  goods.StartWorkers();
  ChatList chats;
  RefreshChats(chats, nullptr);
  SendEngine engine(goods, chats);
  engine.LoadHistory();
  if (!engine.StartSending()) return 9;
  std::printf("sending\n");
  std::fflush(stdout);
  for (;;) never.WaitRealFor(3600000);
}
