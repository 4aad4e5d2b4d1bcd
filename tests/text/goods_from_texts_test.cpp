// Collection-group messages into the pool, as the goods store's monitor
// hands them over: the parser wired into the goods manager, the picture the
// message marks fetched by the picture worker.

#include <QFile>

#include "core/digest.h"
#include "goods/goods_manager.h"
#include "sandbox/cloud_seed.h"
#include "text/promotion_text.h"
#include "text_fixture.h"

namespace prunko {
namespace {

using sandbox::CloudStandIn;
using sandbox::SeedGoods;

class GoodsFromTexts : public test::TextFixture {};

TEST_F(GoodsFromTexts, GroupMessagesIntoThePoolWithTheirPictures) {
  GoodsManager manager;
  ConnectPromotionTextParser(manager);
  const std::vector<sandbox::SeedGroup> groups = sandbox::SeedGroups();
  // The first four messages of the first group: a picture mark, a landing
  // link, a page, a short link.
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(manager.AddFromText(QString::fromStdString(groups[0].messages[i]).toUtf8())) << i;
  }
  const QList<GoodsItem> pool = manager.WithPool([](const GoodsPool& p) { return p.Snapshot(); });
  ASSERT_EQ(pool.size(), 4);
  const SeedGoods& marked = test::Seeded(0);
  EXPECT_EQ(pool[0].item_id, marked.item_id);
  EXPECT_EQ(pool[0].title, QString::fromStdString(marked.title));  // the line after the mark
  const QString picture = QStringLiteral("http://gchat.qpic.test/cgi/svr/chatimg/get?pic=") +
                          QString::fromStdString(sandbox::SeedGroupImage(marked));
  EXPECT_EQ(pool[0].pic_url_2, picture);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(pool[i].item_id, test::Seeded(2 * i).item_id) << i;

  manager.PictureWorkerPass();
  const QList<GoodsItem> fetched = manager.WithPool([](const GoodsPool& p) { return p.Snapshot(); });
  EXPECT_EQ(fetched[0].local_pic_path, home_.File("prunko_temp/") + Md5Hex(picture) + ".jpg");
  EXPECT_TRUE(QFile::exists(fetched[0].local_pic_path));
  size_t from_group_host = 0;
  for (const auto& r : server_.Requests()) from_group_host += r.host == CloudStandIn::kGroupImageHost;
  EXPECT_GT(from_group_host, 0u);
}

}  // namespace
}  // namespace prunko
