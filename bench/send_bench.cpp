// The send engine's own cost for one goods item and its chats: the
// pipeline with the real services against warm stand-ins (the renderings
// cached, as from the second item for the same chats on), the senders on
// the simulated desktop, the history file. Every mandated wait passes on
// the fake clock in no time, so what is measured is the engine's work.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "alimama/alimama_session.h"
#include "chat/chat_list.h"
#include "cloud/account_session.h"
#include "cloud/feeds.h"
#include "cloud/taobao_auth.h"
#include "core/app_config.h"
#include "core/app_paths.h"
#include "goods/goods_manager.h"
#include "net/endpoints.h"
#include "platform/sim/sim_chat_clients.h"
#include "sandbox/alimama_stand_in.h"
#include "sandbox/stand_ins.h"
#include "send/send_engine.h"
#include "support/demo_account.h"
#include "support/fake_clock.h"

namespace prunko {
namespace {

// The stand-ins, a logged-in user and a desktop with `chats` chat windows,
// half WeChat, half QQ, each with a PID of its own.
class SendScene {
 public:
  explicit SendScene(int chats) {
    stand_ins_.Start();
    stand_ins_.RouteClient();
    AppPaths paths;
    paths.temp_dir = dir_.path() + "/temp/";
    paths.cached_dir = dir_.path() + "/cache/";
    SetPaths(paths);
    SetAlimamaCookie(QString::fromStdString(sandbox::AlimamaStandIn::SessionCookie()),
                     QString::fromLatin1(sandbox::AlimamaStandIn::kToken));
    SetAlimamaTaobaoCookie("tracknick=abc; t=123");
    SetAlimamaMember(sandbox::AlimamaStandIn::kMemberId, QString());
    SetAccount(test::DemoAccountSession());
    SetTaobaoAuth({"6100e23a9f0bd1c7sessiona", "2206581234", QStringLiteral("小鹿优选旗舰"), TaobaoAuth::kAuthorised});
    UpdateConfig([](AppConfig& c) {
      c.wx_default_pid = "mm_12345678_1001_2001";
      c.qq_default_pid = "mm_12345678_1001_2002";
      c.mode = 2;
      c.copytext_delay = 1;
    });
    wechat_.Start();
    for (int i = 0; i < chats; ++i) {
      const std::wstring name = L"群" + std::to_wstring(i);
      const bool qq = i % 2 == 1;
      chats_.Append({qq ? ChatKind::kQq : ChatKind::kWeChat, qq ? qq_.OpenChat(name) : wechat_.OpenChat(name),
                     QString::fromStdWString(name), QStringLiteral("mm_12345678_1001_%1").arg(3000 + i), QString()});
    }
    HttpResponse feed;
    FetchFeed(kFeedSources[0], 0, 0, 0, feed);
    goods_.ParseGoodsList(feed.body_text, true, false);
    item_ = goods_.WithPool([](GoodsPool& pool) { return pool.at(0); });
  }

  FakeClock clock_;
  ScopedClock use_clock_{clock_};
  SimDesktop desktop_;
  ScopedDesktop use_desktop_{desktop_};
  QTemporaryDir dir_;
  sandbox::StandIns stand_ins_;
  SimWeChat wechat_{desktop_};
  SimQq qq_{desktop_};
  ChatList chats_;
  GoodsManager goods_;
  GoodsItem item_;
};

void BM_PipelinePerChat(benchmark::State& state) {
  const int chats = static_cast<int>(state.range(0));
  SendScene scene(chats);
  SendEngine engine(scene.goods_, scene.chats_);
  const QList<ChatTarget> targets = scene.chats_.Snapshot();
  GoodsItem first = scene.item_;
  if (engine.pipeline().RunGoodsPipeline(first, targets) != StepResult::kPassed ||
      first.send_status != GoodsItem::kSent) {
    state.SkipWithError("the item did not go out");
    return;
  }
  for (auto _ : state) {
    GoodsItem goods = scene.item_;
    benchmark::DoNotOptimize(engine.pipeline().RunGoodsPipeline(goods, targets));
    scene.desktop_.ClearJournal();  // the simulation's record, not the engine's
  }
  state.counters["chats"] = chats;
  state.counters["per_chat"] =
      benchmark::Counter(static_cast<double>(chats), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PipelinePerChat)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace prunko

BENCHMARK_MAIN();
