// The saved pool at its full size: 30000 goods written and read back, the
// reading side by side with the JSON parsers underneath and beside ours.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <rapidjson/document.h>

#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/app_paths.h"
#include "core/digest.h"
#include "goods/goods_json.h"
#include "goods/goods_manager.h"
#include "support/fake_clock.h"
#include "support/resource_use.h"
#include "support/sample_goods.h"

namespace prunko {
namespace {

using test::ResidentMiB;

QList<GoodsItem> Pool(int count) { return test::SampleGoods(count); }

void BM_GoodsListToJson(benchmark::State& state) {
  const QList<GoodsItem> pool = Pool(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(GoodsListToJson(pool));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GoodsListToJson)->Arg(30000)->Unit(benchmark::kMillisecond);

constexpr int kPoolItems = 30000;

// The saved pool file's text, made once for every reader below.
const QByteArray& PoolText() {
  static const QByteArray text = GoodsListToJson(Pool(kPoolItems)).toUtf8();
  return text;
}

// Hands what was freed back to the system, so that every read starts from
// a heap like a fresh program's (the pool is read once, at start-up) and no
// read pays for sorting out what the one before freed.
void FreshHeap() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

// Times `read` over the pool text. What it made is freed outside the
// timing: freeing is not reading.
template <typename Read>
void TimeReads(benchmark::State& state, Read read) {
  const QByteArray& text = PoolText();
  for (auto _ : state) {
    auto made = std::make_optional(read(text));
    benchmark::DoNotOptimize(made);
    state.PauseTiming();
    made.reset();
    FreshHeap();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kPoolItems);
  state.counters["MiB"] = static_cast<double>(text.size()) / (1 << 20);
}

// The same 30000-item list read three ways: ours (parse and make the
// goods), RapidJSON's bare DOM parse underneath it (both of its calls for
// text in memory), and Qt's own reader.
void BM_PoolRead_Ours(benchmark::State& state) {
  TimeReads(state, [](const QByteArray& text) { return GoodsListFromJson(text); });
}
BENCHMARK(BM_PoolRead_Ours)->Unit(benchmark::kMillisecond);

void BM_PoolRead_RapidJsonDom(benchmark::State& state) {
  TimeReads(state, [](const QByteArray& text) {
    auto doc = std::make_unique<rapidjson::Document>();
    doc->Parse(text.constData(), static_cast<size_t>(text.size()));
    return doc;
  });
}
BENCHMARK(BM_PoolRead_RapidJsonDom)->Unit(benchmark::kMillisecond);

void BM_PoolRead_RapidJsonDomCString(benchmark::State& state) {
  TimeReads(state, [](const QByteArray& text) {
    auto doc = std::make_unique<rapidjson::Document>();
    doc->Parse(text.constData());
    return doc;
  });
}
BENCHMARK(BM_PoolRead_RapidJsonDomCString)->Unit(benchmark::kMillisecond);

void BM_PoolRead_QJsonDocument(benchmark::State& state) {
  TimeReads(state, [](const QByteArray& text) { return QJsonDocument::fromJson(text); });
}
BENCHMARK(BM_PoolRead_QJsonDocument)->Unit(benchmark::kMillisecond);

// The goods manager at a full pool, in a folder of its own.
class PoolFolder {
 public:
  PoolFolder() {
    AppPaths paths;
    paths.cached_dir = dir_.path() + QStringLiteral("/cached/");
    paths.temp_dir = dir_.path() + QStringLiteral("/prunko_temp/");
    SetPaths(paths);
  }
  ~PoolFolder() { SetPaths({}); }

 private:
  QTemporaryDir dir_;
};

void BM_AddGoodsWithDuplicateCheck(benchmark::State& state) {
  const QList<GoodsItem> items = Pool(kPoolItems);
  for (auto _ : state) {
    state.PauseTiming();
    auto manager = std::make_unique<GoodsManager>();
    state.ResumeTiming();
    for (const GoodsItem& g : items) manager->AddGoods(g, true, false, false);
    state.PauseTiming();
    manager.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kPoolItems);
}
BENCHMARK(BM_AddGoodsWithDuplicateCheck)->Unit(benchmark::kMillisecond);

// A feed of 1000 goods arriving at a full pool, as the monitor adds it:
// parsed, filtered and checked for duplicates.
void BM_AddFeedToFullPool(benchmark::State& state) {
  PoolFolder folder;
  const QByteArray feed = GoodsListToAnsiJson(test::SampleGoods(1000, 570000000000));
  for (auto _ : state) {
    state.PauseTiming();
    auto manager = std::make_unique<GoodsManager>();
    for (const GoodsItem& g : Pool(kPoolItems)) manager->AddGoods(g, false, false, false);
    state.ResumeTiming();
    manager->ParseGoodsList(feed, true, true);
    state.PauseTiming();
    manager.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_AddFeedToFullPool)->Unit(benchmark::kMillisecond);

void BM_SavePool(benchmark::State& state) {
  PoolFolder folder;
  GoodsManager manager;
  manager.LoadPool();
  for (const GoodsItem& g : Pool(kPoolItems)) manager.AddGoods(g, false, false, false);
  for (auto _ : state) manager.SavePool();
  state.SetItemsProcessed(state.iterations() * kPoolItems);
}
BENCHMARK(BM_SavePool)->Unit(benchmark::kMillisecond);

// Also what the pool holds in memory: the resident size before and after.
// With a fresh heap the load also pays for touching every page it fills for
// the first time, as at start-up; without, it reuses the pages the pool
// before it freed.
void BM_LoadPool(benchmark::State& state) {
  const bool fresh_heap = state.range(0) != 0;
  PoolFolder folder;
  {
    GoodsManager saver;
    saver.LoadPool();
    for (const GoodsItem& g : Pool(kPoolItems)) saver.AddGoods(g, false, false, false);
    saver.SavePool();
  }
  FreshHeap();
  double grown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto manager = std::make_unique<GoodsManager>();
    const double before = ResidentMiB();
    state.ResumeTiming();
    manager->LoadPool();
    state.PauseTiming();
    grown = ResidentMiB() - before;
    manager.reset();
    if (fresh_heap) FreshHeap();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kPoolItems);
  state.counters["pool_MiB"] = grown;
}
BENCHMARK(BM_LoadPool)->ArgName("fresh_heap")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PictureWorkerPassAllCached(benchmark::State& state) {
  PoolFolder folder;
  GoodsManager manager;
  QList<GoodsItem> items = Pool(kPoolItems);
  QDir().mkpath(Paths().temp_dir);
  for (const GoodsItem& g : items) {
    QFile picture(Paths().temp_dir + Md5Hex(g.pic_url) + QStringLiteral(".jpg"));
    if (picture.open(QIODevice::WriteOnly)) picture.write("jpg");
    manager.AddGoods(g, false, false, false);
  }
  manager.PictureWorkerPass();  // the paths set once
  for (auto _ : state) manager.PictureWorkerPass();
  state.SetItemsProcessed(state.iterations() * kPoolItems);
}
BENCHMARK(BM_PictureWorkerPassAllCached)->Unit(benchmark::kMillisecond);

// Prints as usual, then how our reader compares with its peers.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // With --benchmark_repetitions the median counts, else the one run.
    for (const Run& run : runs) {
      const std::string name = run.run_name.function_name;
      if (run.run_type == Run::RT_Iteration && !medians_.count(name)) real_ms_[name] = run.GetAdjustedRealTime();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        real_ms_[name] = run.GetAdjustedRealTime();
        medians_.insert(name);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    const auto ours = real_ms_.find("BM_PoolRead_Ours");
    if (ours == real_ms_.end()) return;
    for (const char* peer : {"BM_PoolRead_RapidJsonDom", "BM_PoolRead_RapidJsonDomCString", "BM_PoolRead_QJsonDocument"}) {
      const auto it = real_ms_.find(peer);
      if (it != real_ms_.end()) std::printf("BM_PoolRead_Ours / %s = %.2f\n", peer, ours->second / it->second);
    }
  }

 private:
  std::map<std::string, double> real_ms_;
  std::set<std::string> medians_;
};

}  // namespace
}  // namespace prunko

int main(int argc, char** argv) {
  // The log's 50 ms pause between a worker's lines is a wait, not work:
  // it takes no time here (the pool is loaded on the UI thread, which does
  // not pause at all).
  prunko::FakeClock clock;
  prunko::ScopedClock use_clock(clock);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  prunko::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
