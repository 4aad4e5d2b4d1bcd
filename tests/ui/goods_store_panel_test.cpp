// The goods store panel: its layout, the pool as a list and what the list's
// buttons and menu do to the pool.

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <atomic>
#include <thread>

#include "cloud/cloud_fixture.h"
#include "cloud/goods_monitor.h"
#include "goods/goods_manager.h"
#include "send/app_services.h"
#include "support/recording_prompt.h"
#include "support/sample_goods.h"
#include "support/widget_helpers.h"
#include "ui/goods_pool_model.h"
#include "ui/panel_goods_store.h"
#include "ui/service_events.h"

namespace prunko {
namespace {

// The panel on the services, with the groups listed by the stand-in as the
// program's start lists them.
class GoodsStorePanel : public test::CloudFixture {
 protected:
  // LogIn runs before the panel is built, and the panel is shown before the groups list starts,
  // because the group checkboxes arrive later from the listing thread; tests that need them wait
  // with PumpUntil.
  void SetUp() override {
    test::CloudFixture::SetUp();
    LogIn();
    panel_.InitControl();
    panel_.resize(850, 570);
    panel_.show();
    monitor_.StartGroupsList();
  }
  // The ASSERT marks the test failed if the services do not stop within 30 seconds; the members
  // are destroyed after this either way.
  void TearDown() override { ASSERT_TRUE(StopServices(services_, std::chrono::seconds(30))); }

  // A goods title ending in its item id, which the rows are checked by.
  static QString Title(int id) {
    // The names repeat by id modulo six, so Title(7) is the second name followed by " 7". The id
    // after the last space is what RowTitles parses back.
    static const char16_t* const kNames[] = {u"夏季纯棉短袖T恤男宽松", u"304不锈钢保温杯大容量", u"家用加厚珊瑚绒毛毯",
                                             u"学生宿舍桌面手机支架",  u"儿童防晒衣冰丝薄款",   u"无线蓝牙耳机运动款"};
    return QString::fromUtf16(kNames[id % std::size(kNames)]) + QStringLiteral(" %1").arg(id);
  }

  // Items 1..n in the pool, shown.
  void Fill(int n) {
    // Ids 1..n are added in turn: odd ids are Taobao and even ids Tmall, every item has a 20.9
    // commission and sales of 1000 + id, and item 3 gets a discount price of -1. The cell tests
    // below rely on these numbers.
    for (int i = 1; i <= n; ++i) {
      GoodsItem g;
      g.item_id = i;
      g.title = Title(i);
      g.is_tmall = i % 2 ? GoodsItem::kTaobao : GoodsItem::kTmall;
      g.campaign.commission_rate = 20.9f;
      g.sales = 1000 + i;
      g.price_discount = i == 3 ? -1 : 9.96f;
      ASSERT_TRUE(goods_.AddGoods(g, false, false, false));
    }
    // An ASSERT inside a helper returns only from Fill; the calling test goes on with the failure
    // recorded.
    ASSERT_TRUE(RowsFollow());
  }
  // Waits until the list shows the pool as it is, entry by entry.
  bool RowsFollow() {
    // Pumps events until the ids read from the rows equal the pool's ids in the same order. Rows
    // change only after the model's notifications are delivered, so reading them without pumping
    // may show the old list.
    return test::PumpUntil([this] { return RowTitles() == PoolIds(); });
  }
  QTableView* List() { return test::Find<QTableView>(panel_, "list_goods"); }
  GoodsPoolModel& Model() { return events_.goods_model(); }
  // Uses the display role, so it returns the text shown in the cell, not a raw field.
  QString Cell(int row, int column) { return Model().index(row, column).data().toString(); }
  // Reads through WithPool and yields the ids in pool order, the order the rows must match.
  QList<qint64> PoolIds() {
    return goods_.WithPool([](GoodsPool& pool) {
      QList<qint64> ids;
      for (qsizetype i = 0; i < pool.size(); ++i) ids.append(pool.at(i).item_id);
      return ids;
    });
  }
  QList<qint64> RowTitles() {
    QList<qint64> ids;
    // Takes the part after the last space of the name column: "家用加厚珊瑚绒毛毯 2" gives 2. A title with
    // no trailing number reads as 0, so a test that renames an item checks the cell directly
    // instead.
    for (int row = 0; row < Model().rowCount(); ++row) ids.append(Cell(row, 2).section(u' ', -1).toLongLong());
    return ids;
  }
  // Clicks the centre of the row's name cell inside the viewport; with Qt::ControlModifier the row
  // is added to the current selection.
  void ClickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QRect rect = List()->visualRect(Model().index(row, 2));
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, modifiers, rect.center());
  }
  // The label beside the list that shows the entry count, as in "我已选的商品（3 个）".
  QString Tips() { return test::Find<QLabel>(panel_, "label_source_goods_tips")->text(); }

  // Members are built in declaration order. prompt_ must exist before use_prompt_ refers to it,
  // and services_ must exist before the references and panel_ that use it. Destruction runs in
  // reverse, so panel_ goes before the services.
  test::RecordingPrompt prompt_;
  ScopedPrompt use_prompt_{prompt_};
  AppServices services_;
  GoodsManager& goods_ = services_.goods();
  GoodsMonitor& monitor_ = services_.monitor();
  ServiceEvents events_{services_};
  CPanelGoodsStoreUI panel_{services_, events_};
};

TEST_F(GoodsStorePanel, ShowsEveryDocumentedControl) {
  const struct {
    const char* name;
    const char* text;
    bool visible;
  } controls[] = {
      {"btn_start_monitor_stores", "开始同步采集", true}, {"btn_stop_monitor_stores", "停止同步", true},
      {"btn_save_source_goods", "保存已选商品", true},    {"btn_batcch_remove_source_goods", "批量删除", true},
      {"btn_clear_source_goods", "清空商品", true},       {"btn_switch_list_goods_pool", "展开/收起", true},
      {"btn_show_goods_condition", "高级筛选", true},     {"label_source_goods_tips", "我已选的商品", true},
      {"checkbox_condition_tmall", "天猫", false},        {"edit_condition_sales", "0", false},
      {"edit_condition_min_price", "0", false},           {"edit_condition_filt_words", "", false},
      {"btn_save_goods_detail", "保存修改", false},
  };
  for (const auto& c : controls) {
    // Looked up by object name; a missing control stops this test at the ASSERT that follows.
    QWidget* control = panel_.findChild<QWidget*>(QString::fromLatin1(c.name));
    ASSERT_NE(control, nullptr) << c.name;
    // Labels, buttons, checkboxes and line edits all have a "text" property, which is why one
    // lookup serves every kind of control.
    EXPECT_EQ(control->property("text").toString(), QString::fromUtf8(c.text)) << c.name;
    // The controls listed as hidden sit inside the two boxes checked below, which start hidden.
    EXPECT_EQ(control->isVisible(), c.visible) << c.name;
  }
  for (const char* box : {"box_goods_condition", "box_source_goods_detail"}) {
    EXPECT_FALSE(test::Find<QWidget>(panel_, box)->isVisible()) << box;
  }
  // Before any monitoring, only start is enabled.
  EXPECT_TRUE(test::Find<QPushButton>(panel_, "btn_start_monitor_stores")->isEnabled());
  EXPECT_FALSE(test::Find<QPushButton>(panel_, "btn_stop_monitor_stores")->isEnabled());
  QWidget* feeds = test::Find<QWidget>(panel_, "box_cloud_stores");
  const QList<QCheckBox*> feed_boxes = feeds->findChildren<QCheckBox*>();
  ASSERT_EQ(feed_boxes.size(), 3);
  EXPECT_EQ(feed_boxes[0]->text(), QStringLiteral("Velmorind实时领券榜首"));
  EXPECT_EQ(feed_boxes[2]->text(), QStringLiteral("Velmorind今日上新商品"));
  // Of the three feeds, the first two start checked.
  EXPECT_EQ((QList<bool>{feed_boxes[0]->isChecked(), feed_boxes[1]->isChecked(), feed_boxes[2]->isChecked()}),
            (QList<bool>{true, true, false}));
  EXPECT_EQ(feed_boxes[0]->size(), QSize(165, 17));
  EXPECT_EQ(feeds->height(), 64);
  // The groups arrive from their thread.
  QWidget* groups = test::Find<QWidget>(panel_, "box_cloud_gather_group");
  // The group checkboxes are added by the listing thread, so the test waits for both before
  // reading them.
  ASSERT_TRUE(test::PumpUntil([&] { return groups->findChildren<QCheckBox*>().size() == 2; }));
  EXPECT_EQ(groups->findChildren<QCheckBox*>()[0]->text(), QStringLiteral("精品服饰采集群"));
  EXPECT_EQ(groups->height(), 32);
  const QStringList headers = {"序号", "类型", "商品名", "佣金", "销量", "券后价", "发送状态"};
  for (int c = 0; c < 7; ++c) EXPECT_EQ(Model().headerData(c, Qt::Horizontal).toString(), headers[c]);
  Fill(12);
  test::Screenshot(panel_, QStringLiteral("panel_goods_store"));
}

TEST_F(GoodsStorePanel, ShowsEachEntryAsARowWithItsTexts) {
  // The Fatal tester aborts at the first break of the item-model contract while Fill and the
  // worker change the rows.
  QAbstractItemModelTester tester(&Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  Fill(3);
  EXPECT_EQ(Tips(), QStringLiteral("我已选的商品（3 个）"));
  // The first column holds the row number after a space, not the item id.
  EXPECT_EQ(Cell(0, 0), QStringLiteral(" 0"));
  EXPECT_EQ(Cell(2, 0), QStringLiteral(" 2"));
  EXPECT_EQ(Cell(0, 1), QStringLiteral("淘宝"));
  EXPECT_EQ(Cell(1, 1), QStringLiteral("天猫"));
  // A 20.9 commission shows as "20 %", with the fraction dropped, while 9.96 shows as "10.0"
  // below, rounded to one decimal.
  EXPECT_EQ(Cell(0, 3), QStringLiteral("20 %"));
  EXPECT_EQ(Cell(0, 4), QStringLiteral("1001"));
  EXPECT_EQ(Cell(0, 5), QStringLiteral("10.0"));
  // Item 3's price of -1 shows as "暂未获取" instead of a number.
  EXPECT_EQ(Cell(2, 5), QStringLiteral("暂未获取"));
  // From a worker, at the top.
  std::thread([this] {
    GoodsItem top;
    top.item_id = 99;
    top.title = Title(99);
    goods_.AddGoods(top, false, false, true);
  }).join();
  ASSERT_TRUE(RowsFollow());
  EXPECT_EQ(Cell(0, 0), QStringLiteral(" 0"));
  EXPECT_EQ(Tips(), QStringLiteral("我已选的商品（4 个）"));
}

// A full pool: its count is read whole beside the title, and the goods
// names get the room the other columns leave.
TEST_F(GoodsStorePanel, AFullPoolsCountAndNamesAreReadWhole) {
  // Fills the pool to its room, which the label reports as 30000.
  for (const GoodsItem& g : test::SampleGoods(GoodsPool::kRoom)) goods_.AddGoods(g, false, false, false);
  ASSERT_TRUE(test::PumpUntil([this] { return Model().rowCount() == GoodsPool::kRoom; }));
  auto* tips = test::Find<QLabel>(panel_, "label_source_goods_tips");
  EXPECT_EQ(tips->text(), QStringLiteral("我已选的商品（30000 个）"));
  // Delivers the pending layout events so the label and the column widths are final before they
  // are measured.
  QCoreApplication::sendPostedEvents();
  EXPECT_GE(tips->width(), tips->fontMetrics().horizontalAdvance(tips->text()));
  EXPECT_LE(panel_.minimumSizeHint().width(), 850);  // the frame's width holds it
  for (int column = 0; column < kGoodsColumns; ++column) {
    if (column == kTitleColumn) continue;
    // The name column must be wider than each of the other columns.
    EXPECT_GT(List()->columnWidth(kTitleColumn), List()->columnWidth(column)) << column;
  }
  test::Screenshot(panel_, QStringLiteral("panel_goods_store_full"));
}

// Rows 2, 7 and 4 picked with Ctrl: exactly those go; one row alone only
// tells how to pick several.
TEST_F(GoodsStorePanel, BatchDeleteRemovesExactlyTheRowsPickedWithCtrl) {
  QAbstractItemModelTester tester(&Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  Fill(10);
  // Row 2 holds id 3. A batch delete with one row selected only shows the hint, and the pool keeps
  // all 10 items.
  ClickRow(2);
  QTest::mouseClick(test::Find<QPushButton>(panel_, "btn_batcch_remove_source_goods"), Qt::LeftButton);
  EXPECT_EQ(prompt_.Shown().back().text, QStringLiteral("按住CTRL键可以在列表中批量选中商品哦！"));
  EXPECT_EQ(prompt_.Shown().back().title, QStringLiteral("多选提示"));
  EXPECT_EQ(PoolIds().size(), 10);

  // Ctrl adds rows 7 and 4 (ids 8 and 5) to row 2, so ids 3, 5 and 8 go and seven remain.
  ClickRow(7, Qt::ControlModifier);
  ClickRow(4, Qt::ControlModifier);
  QTest::mouseClick(test::Find<QPushButton>(panel_, "btn_batcch_remove_source_goods"), Qt::LeftButton);
  EXPECT_EQ(PoolIds(), (QList<qint64>{1, 2, 4, 6, 7, 9, 10}));
  ASSERT_TRUE(RowsFollow());
  EXPECT_EQ(Tips(), QStringLiteral("我已选的商品（7 个）"));
  EXPECT_TRUE(List()->selectionModel()->selectedRows().isEmpty());
}

// "优先发送" on row 5: the item goes to the top of the pool and its row
// follows, numbered 0, the selection cleared.
TEST_F(GoodsStorePanel, SendFirstMovesTheRowToTheTop) {
  QAbstractItemModelTester tester(&Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  Fill(8);
  // Row 5 holds id 6. Send-first moves it ahead of the rest, which keep their order.
  ClickRow(5);
  panel_.RunCommand(CPanelGoodsStoreUI::kSendFirst);
  EXPECT_EQ(PoolIds(), (QList<qint64>{6, 1, 2, 3, 4, 5, 7, 8}));
  ASSERT_TRUE(RowsFollow());
  EXPECT_EQ(Cell(0, 0), QStringLiteral(" 0"));
  EXPECT_EQ(Tips(), QStringLiteral("我已选的商品（8 个）"));
  EXPECT_TRUE(List()->selectionModel()->selectedRows().isEmpty());
}

// "再次发送" on an item sent already: due again, and its row says so.
TEST_F(GoodsStorePanel, SendAgainQueuesTheItemAndShowsItsStatus) {
  Fill(4);
  // Pool index 3 is id 4, the row clicked next.
  goods_.WithPool([](GoodsPool& pool) { pool.SetSendStatus(3, GoodsItem::kSent, QStringLiteral("发送成功")); });
  ClickRow(3);
  panel_.RunCommand(CPanelGoodsStoreUI::kSendAgain);
  EXPECT_EQ(goods_.WithPool([](GoodsPool& p) { return p.at(3).send_status; }), GoodsItem::kQueuedAgain);
  ASSERT_TRUE(test::PumpUntil([this] { return Cell(3, 6) == QStringLiteral("等待再次发送"); }));
  // Requeuing keeps the row in place and keeps its number.
  EXPECT_EQ(Cell(3, 0), QStringLiteral(" 3"));
}

// "删除" takes the current row's item out, and its row; with no current
// row it does nothing.
TEST_F(GoodsStorePanel, DeleteRemovesTheCurrentRowsItem) {
  // Row 0 holds id 1, the only item removed.
  Fill(5);
  ClickRow(0);
  panel_.RunCommand(CPanelGoodsStoreUI::kDelete);
  EXPECT_EQ(PoolIds(), (QList<qint64>{2, 3, 4, 5}));
  ASSERT_TRUE(RowsFollow());
  EXPECT_EQ(Tips(), QStringLiteral("我已选的商品（4 个）"));

  // With no current index the command finds no row, even though items remain.
  List()->setCurrentIndex(QModelIndex());
  panel_.RunCommand(CPanelGoodsStoreUI::kDelete);
  EXPECT_EQ(PoolIds().size(), 4);
}

// The menu on a row, as the user opens it with the right button.
TEST_F(GoodsStorePanel, TheRowsMenuOffersTheFiveCommands) {
  Fill(3);
  QStringList offered;
  // The handler runs on the next menu shown: it records the offered texts, then chooses 删除, which
  // removes row 1 (id 2).
  test::OnNextMenu([&offered](QMenu& menu) {
    offered = test::MenuTexts(menu);
    test::Choose(menu, QStringLiteral("删除"));
  });
  const QRect rect = List()->visualRect(Model().index(1, 2));
  // Emits the signal directly with the cell's centre, as a right click on the viewport would.
  emit List()->customContextMenuRequested(rect.center());
  EXPECT_EQ(offered, (QStringList{QStringLiteral("查看详情"), QStringLiteral("打开商品页"), QStringLiteral("优先发送"),
                                  QStringLiteral("再次发送"), QStringLiteral("删除")}));
  EXPECT_EQ(PoolIds(), (QList<qint64>{1, 3}));
  ASSERT_TRUE(RowsFollow());
}

TEST_F(GoodsStorePanel, ClearAsksAndEmptiesTheListOnYes) {
  QAbstractItemModelTester tester(&Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  Fill(3);
  // The recorded prompt answers the next question with No, so the pool and the rows stay at 3.
  prompt_.AnswerNext(kPromptNo);
  QTest::mouseClick(test::Find<QPushButton>(panel_, "btn_clear_source_goods"), Qt::LeftButton);
  EXPECT_EQ(prompt_.Shown().back(), (PromptBox{QStringLiteral("确认清空所有已选商品吗？"), QStringLiteral("清空"),
                                               PromptIcon::kQuestion, true, PromptButtons::kYesNo}));
  EXPECT_EQ(PoolIds().size(), 3);
  // Delivers any queued row change before the count is checked, so an emptied list would show
  // here.
  QCoreApplication::processEvents();
  EXPECT_EQ(Model().rowCount(), 3);
  prompt_.AnswerNext(kPromptYes);
  QTest::mouseClick(test::Find<QPushButton>(panel_, "btn_clear_source_goods"), Qt::LeftButton);
  EXPECT_TRUE(PoolIds().isEmpty());
  ASSERT_TRUE(test::PumpUntil([this] { return Model().rowCount() == 0; }));
  EXPECT_EQ(Tips(), QStringLiteral("我已选的商品（0 个）"));
}

// The send thread's status repaint names its entry by key: the row is
// found wherever it is now, and waits for nothing that has left the pool.
TEST_F(GoodsStorePanel, ASendStatusRepaintsTheRowOfItsEntry) {
  Fill(3);
  // A key follows its entry when rows move, unlike a row number.
  const qint64 second = Model().KeyAt(1);
  goods_.WithPool([](GoodsPool& pool) { pool.SetSendStatus(1, GoodsItem::kSent, QStringLiteral("发送成功")); });
  // Moving id 3 to the front makes the order 3, 1, 2, so the entry keyed `second` ends at row 2.
  goods_.MoveToFront(Model().KeyAt(2));  // rows move before the repaint comes
  std::atomic<bool> shown = false;
  std::thread sender([&] {
    // This call blocks until the UI thread handles it, so the main thread must pump events before
    // joining; joining first would never return.
    events_.ShowGoodsSendStatus(second);  // waits for the UI thread
    // An unknown key must return instead of waiting, or `shown` would never be set.
    events_.ShowGoodsSendStatus(12345);   // no such entry
    shown = true;
  });
  const bool done = test::PumpUntil([&] { return shown.load(); });
  sender.join();
  ASSERT_TRUE(done);
  const int row = Model().RowOfKey(second);
  EXPECT_EQ(row, 2);
  // A sent entry shows " ○" in its first column, and its status text in column 6 and in column 3's
  // tooltip.
  EXPECT_EQ(Cell(row, 0), QStringLiteral(" ○"));
  EXPECT_EQ(Cell(row, 6), QStringLiteral("发送成功"));
  EXPECT_EQ(Model().index(row, 3).data(Qt::ToolTipRole).toString(), QStringLiteral("发送成功"));
  EXPECT_EQ(Cell(1, 0), QStringLiteral(" 0"));
}

TEST_F(GoodsStorePanel, TheDetailBoxShowsTheItemAndSavesItsTexts) {
  Fill(3);
  goods_.WithPool([](GoodsPool& pool) {
    // Copies pool index 1 (id 2, a Tmall item), changes it and writes it back with Replace.
    GoodsItem g = pool.at(1);
    g.shop_name = QStringLiteral("小鹿旗舰店");
    g.desc = QStringLiteral("好用");
    g.price_original = 29.9f;
    g.coupon_fee = 20;
    g.coupon_surplus = 88;
    g.coupon_expire = QStringLiteral("2018-01-31");
    pool.Replace(1, g);
  });
  const QRect rect = List()->visualRect(Model().index(1, 2));
  // The press makes row 1 current before the double click opens the box.
  QTest::mousePress(List()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
  QTest::mouseDClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
  EXPECT_EQ(List()->currentIndex().row(), 1);  // selected before the box shows
  QWidget* box = test::Find<QWidget>(panel_, "box_source_goods_detail");
  ASSERT_TRUE(box->isVisible());
  // The shop line starts with "天猫店铺" because id 2 is even.
  EXPECT_EQ(test::Find<QLabel>(panel_, "label_goods_detail_shop")->text(), QStringLiteral("天猫店铺 -  小鹿旗舰店"));
  // 20.9% commission, 9.96 shown as 10.0, the original 29.9 and sales of 1000 + 2.
  EXPECT_EQ(test::Find<QLabel>(panel_, "label_goods_detail_price")->text(),
            QStringLiteral("佣金20.9%   券后价10.0元   原价29.9元   销量1002"));
  EXPECT_EQ(test::Find<QLabel>(panel_, "label_goods_detail_coupon")->text(),
            QStringLiteral("优惠券20.0元   剩余88张   2018-01-31过期"));
  EXPECT_EQ(test::Find<QPlainTextEdit>(panel_, "edit_goods_detail_intro")->toPlainText(), QStringLiteral("好用"));
  test::Screenshot(panel_, QStringLiteral("panel_goods_store_detail"));

  auto* title = test::Find<QLineEdit>(panel_, "edit_goods_detail_title");
  // Only the title is edited; the save must keep fields such as the shop name.
  title->setText(QStringLiteral("商品2 改过的标题"));
  QTest::mouseClick(test::Find<QPushButton>(panel_, "btn_save_goods_detail"), Qt::LeftButton);
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(goods_.WithPool([](GoodsPool& p) { return p.at(1).title; }), QStringLiteral("商品2 改过的标题"));
  EXPECT_EQ(goods_.WithPool([](GoodsPool& p) { return p.at(1).shop_name; }), QStringLiteral("小鹿旗舰店"));
  ASSERT_TRUE(test::PumpUntil([this] { return Cell(1, 2) == QStringLiteral("商品2 改过的标题"); }));

  // An item without a coupon looked up yet.
  ClickRow(2);
  // Row 2 holds id 3, which has no coupon data, so the coupon line shows its fallback text.
  panel_.RunCommand(CPanelGoodsStoreUI::kShowDetail);
  EXPECT_EQ(test::Find<QLabel>(panel_, "label_goods_detail_coupon")->text(),
            QStringLiteral("暂未提取优惠券数据，发送时会自动提取"));
}

TEST_F(GoodsStorePanel, TheFilterBoxSetsTheConditionsAndTheSwitchHidesTheLeft) {
  QTest::mouseClick(test::Find<QPushButton>(panel_, "btn_show_goods_condition"), Qt::LeftButton);
  EXPECT_TRUE(test::Find<QWidget>(panel_, "box_goods_condition")->isVisible());
  test::Find<QCheckBox>(panel_, "checkbox_condition_tmall")->setChecked(true);
  auto* sales = test::Find<QLineEdit>(panel_, "edit_condition_sales");
  sales->clear();
  // The letters are refused as they are typed, leaving only the digits "300".
  QTest::keyClicks(sales, QStringLiteral("3a0b0"));  // digits only
  EXPECT_EQ(sales->text(), QStringLiteral("300"));
  // Typed as an input method commits it.
  test::Find<QLineEdit>(panel_, "edit_condition_filt_words")->insert(QStringLiteral("袜子  内衣"));
  test::Screenshot(panel_, QStringLiteral("panel_goods_store_filter"));
  qint64 feeds = 0;
  qint64 groups = 0;
  // With the first two feeds unchecked, the pass reads the filter from the box: Tmall only, sales
  // 300, price 0, and the words split on spaces with no empty entries from the double space.
  monitor_.SetFeedChecked(0, false);
  monitor_.SetFeedChecked(1, false);
  monitor_.RunPass(feeds, groups);
  EXPECT_EQ(goods_.filter(), (GoodsFilter{true, 300, 0, {QStringLiteral("袜子"), QStringLiteral("内衣")}}));
  QTest::mouseClick(test::Find<QPushButton>(panel_, "btn_close_goods_condition_box"), Qt::LeftButton);
  EXPECT_FALSE(test::Find<QWidget>(panel_, "box_goods_condition")->isVisible());

  QWidget* stores = test::Find<QWidget>(panel_, "control_stores_container");
  auto* switch_button = test::Find<QPushButton>(panel_, "btn_switch_list_goods_pool");
  // The switch toggles the container on the left: the first click hides it and the second shows
  // it.
  QTest::mouseClick(switch_button, Qt::LeftButton);
  EXPECT_FALSE(stores->isVisible());
  QTest::mouseClick(switch_button, Qt::LeftButton);
  EXPECT_TRUE(stores->isVisible());
}

TEST_F(GoodsStorePanel, TheMonitorsButtonsStartAndStopIt) {
  auto* start = test::Find<QPushButton>(panel_, "btn_start_monitor_stores");
  auto* stop = test::Find<QPushButton>(panel_, "btn_stop_monitor_stores");
  std::atomic<bool> waiting{false};
  // The hook runs when the monitor's thread reaches a timed wait, which shows that the monitor has
  // started its pass.
  clock_.SetWaitHook([&](qint64) { waiting = true; });
  QTest::mouseClick(start, Qt::LeftButton);
  EXPECT_FALSE(start->isEnabled());
  EXPECT_TRUE(stop->isEnabled());
  EXPECT_EQ(test::Find<QLabel>(panel_, "label_monitor_status")->text(), QStringLiteral("开启启动监控同步云端产品库..."));
  ASSERT_TRUE(test::PumpUntil([&] { return waiting.load(); }));
  QTest::mouseClick(stop, Qt::LeftButton);
  ASSERT_TRUE(test::PumpUntil([this] { return monitor_.Finished(); }));
  // The hook captures a local by reference, so it is cleared before the test returns and no later
  // wait can touch that local.
  clock_.SetWaitHook(nullptr);
  EXPECT_TRUE(start->isEnabled());
  EXPECT_FALSE(monitor_.running());
  // The pass that ran before the stop put goods in the pool, so the list gets at least one row.
  ASSERT_TRUE(test::PumpUntil([&] { return Model().rowCount() > 0; }));
}

}  // namespace
}  // namespace prunko
