// Reading long promotion texts and rendering from the cache.

#include <benchmark/benchmark.h>

#include <QString>

#include "support/fake_clock.h"
#include "text/copy_text.h"
#include "text/text_patterns.h"

namespace prunko {
namespace {

// About 20 KB of group messages: titles, Tao passwords, links, hyphen rows
// and introductions, one after the other.
QString LongText() {
  QString text;
  for (int i = 0; text.size() * 2 < 20 * 1024; ++i) {
    text += QString::fromUtf8(
                "【天猫】夏季新款纯棉短袖T恤男宽松百搭 %1\r原价59.9元，券后39.9元\r"
                "复制这条信息￥Ab%1Cd3Ef9￥，打开【手机淘宝】即可领券\r【推荐理由】透气舒适，多色可选，拍下立减\r"
                "下单：https://uland.taobao.com/coupon/edetail?activityId=a%1b&itemId=5601%1&pid=mm_1_2_3\r"
                "------------\r好评如潮，回购率高，值得入手的一件好物\r")
                .arg(i);
  }
  return text;
}

void BM_ExtractTitleAndIntro(benchmark::State& state) {
  const QString text = LongText();
  for (auto _ : state) {
    QString title, intro;
    ExtractTitle(text, title);
    ExtractIntro(text, intro);
    benchmark::DoNotOptimize(intro);
  }
  state.SetBytesProcessed(state.iterations() * text.size() * 2);
  state.counters["KiB"] = static_cast<double>(text.size() * 2) / 1024;
}
BENCHMARK(BM_ExtractTitleAndIntro)->Unit(benchmark::kMillisecond);

void BM_ExtractLinks(benchmark::State& state) {
  const QString text = LongText();
  for (auto _ : state) {
    benchmark::DoNotOptimize(ExtractTaoPasswords(text));
    benchmark::DoNotOptimize(ExtractUrls(text));
  }
  state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_ExtractLinks)->Unit(benchmark::kMillisecond);

// A send panel's cache after a day: 30000 renderings; the one asked for is
// found among them without a request.
void BM_RenderCopyTextFromCache(benchmark::State& state) {
  FakeClock clock;  // a cached rendering logs nothing, but to be sure no pause counts
  ScopedClock use(clock);
  CopyTextCache cache;
  for (int i = 0; i < 30000; ++i) {
    cache.Add({i % 2 ? ChatKind::kQq : ChatKind::kWeChat, QStringLiteral("mm_12345678_1001_2001"), 560000000000 + i,
               QStringLiteral("a%1").arg(i), QString::fromUtf8("【天猫】夏季新款纯棉短袖T恤 %1 ...").arg(i)});
  }
  GoodsItem goods;
  goods.item_id = 560000000000 + 12345;
  goods.activity_id = QStringLiteral("a12345");
  QString text, tao_password;
  for (auto _ : state) {
    if (!RenderCopyText(cache, ChatKind::kQq, QStringLiteral("mm_12345678_1001_2001"), QString(), goods, text,
                        tao_password)) {
      state.SkipWithError("not rendered");
    }
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_RenderCopyTextFromCache)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace prunko
