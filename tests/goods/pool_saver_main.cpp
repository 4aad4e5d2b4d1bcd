// prunko-pool-saver HOME: saves a 30000-item pool into HOME/cached/ over and
// over, each generation of items titled "generation <n>", until it is
// killed. The kill test stops it with SIGKILL at random moments.

#include <QString>

#include <cstdio>

#include "core/app_paths.h"
#include "goods/goods_manager.h"

int main(int argc, char* argv[]) {
  using namespace prunko;
  if (argc != 2) {
    std::fprintf(stderr, "usage: prunko-pool-saver HOME\n");
    return 2;
  }
  AppPaths paths;
  paths.cached_dir = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/cached/");
  SetPaths(paths);
  GoodsManager manager;
  manager.LoadPool();
  for (int generation = 0;; ++generation) {
    manager.WithPool([](GoodsPool& pool) { pool.Clear(); });
    for (int i = 0; i < 30000; ++i) {
      GoodsItem g;
      g.item_id = 560000000000 + i;
      g.title = QStringLiteral("generation %1").arg(generation);
      g.desc = QStringLiteral("夏季新款纯棉短袖T恤，透气舒适");
      g.pic_url = QStringLiteral("https://img.alicdn.com/bao/uploaded/i%1.jpg").arg(i);
      manager.AddGoods(g, false, false, false);
    }
    manager.SavePool();
    std::printf("saved %d\n", generation);
    std::fflush(stdout);
  }
}
