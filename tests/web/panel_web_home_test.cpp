// The web home panel under offscreen Qt WebEngine, against the stand-ins'
// web home: the first navigation, window.external's three methods as the
// page calls them, the navigation bar and the search box.

#include "ui/web/panel_web_home.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "cloud/web_home.h"
#include "sandbox/cloud_stand_in.h"
#include "ui/goods_pool_model.h"
#include "web_window_fixture.h"

namespace prunko {
namespace {

class WebHomePanel : public test::WebWindowFixture {
 protected:
  void SetUp() override {
    WebWindowFixture::SetUp();
    panel_ = std::make_unique<CPanelWebHomeUI>(services_);
    panel_->resize(850, 570);
    panel_->show();
  }
  void TearDown() override {
    panel_.reset();
    WebWindowFixture::TearDown();
  }

  // The home page, as the first navigation loads it.
  void OpenHome() {
    panel_->InitControl();
    ASSERT_TRUE(panel_->first_home_timer().isActive());
    ASSERT_EQ(panel_->first_home_timer().interval(), CPanelWebHomeUI::kFirstHomeMs);
    panel_->OnFirstHomeTimer();
    ASSERT_TRUE(test::PumpUntil([&] { return panel_->browser().url().host() == u"home.velmorind.test"; }));
    QUrl loaded;
    do {
      loaded = test::NextDocument(panel_->browser());
    } while (!loaded.isEmpty() && loaded.host() != u"home.velmorind.test");
  }
  int Rows() { return events_.goods_model().rowCount(); }
  // Runs `script` in the page, then waits until the pool has `rows`: the
  // page's calls reach the program in order, so a call that should add
  // nothing is followed by one that adds.
  bool RowsBecome(int rows) {
    return test::PumpUntil([&] { return Rows() == rows; }, std::chrono::seconds(30));
  }
  QVariant Script(const QString& script) { return RunScript(panel_->browser(), script); }
  QLineEdit* SearchBox() { return test::Find<QLineEdit>(*panel_, "edit_navbar_search"); }
  static QRgb TextColour(QLineEdit* box) { return box->palette().color(QPalette::Text).rgba(); }

  std::unique_ptr<CPanelWebHomeUI> panel_;
};

TEST_F(WebHomePanel, ShowsTheNavigationBarAndLoadsTheHomePageOnce) {
  const struct {
    const char* name;
    const char* tooltip;
  } buttons[] = {{"btn_navbar_goback", "后退"},
                 {"btn_navbar_goforward", "前进"},
                 {"btn_navbar_referer", "刷新"},
                 {"btn_navbar_gohome", "前往优惠券直播"},
                 {"btn_navbar_search", "搜索"}};
  for (const auto& b : buttons) {
    EXPECT_EQ(test::Find<QPushButton>(*panel_, b.name)->toolTip(), QString::fromUtf8(b.tooltip)) << b.name;
  }
  EXPECT_EQ(SearchBox()->text(), QStringLiteral("找点东西"));
  EXPECT_EQ(TextColour(SearchBox()), CPanelWebHomeUI::kSearchIdleColour);
  EXPECT_NE(test::Find<CWebBrowserUI>(*panel_, "web_home"), nullptr);

  OpenHome();
  const QUrl home = panel_->browser().url();
  EXPECT_EQ(home.scheme(), u"http");  // the base has none; the browser completes it
  EXPECT_EQ(home.query(), QStringLiteral("v=1.59&token=tok-13800138000-7f3a"));
  EXPECT_EQ(Script(QStringLiteral("document.querySelectorAll('.card').length")).toInt(),
            static_cast<int>(sandbox::CloudStandIn::kWebHomeGoods));
  EXPECT_TRUE(test::PumpUntil([&] { return panel_->browser().hasFocus() || panel_->browser().focusProxy(); }));
  ScreenshotWithPage(*panel_, panel_->browser(), QStringLiteral("panel_web_home"));
}

// The page's buttons and direct calls: one item with and without the
// duplicate check, a batch, an empty batch, a call short of its second
// argument, a name in lower case, CppCall.
TEST_F(WebHomePanel, ThePageHandsGoodsToThePoolThroughWindowExternal) {
  OpenHome();
  const QString first = Script(QStringLiteral("goods[0].item_id")).toString();
  Script(QStringLiteral("document.getElementById('add_%1').click()").arg(first));
  ASSERT_TRUE(RowsBecome(1));
  Script(QStringLiteral("window.external.AddOneGoods(JSON.stringify(goods[0]), true)"));  // already pooled
  Script(QStringLiteral("window.external.AddOneGoods(JSON.stringify(goods[0]), false)"));
  ASSERT_TRUE(RowsBecome(2));
  EXPECT_EQ(events_.goods_model().data(events_.goods_model().index(0, 2)).toString(),
            Script(QStringLiteral("goods[0].title")).toString());

  Script(QStringLiteral("window.external.AddBetchGoods(JSON.stringify({status: 200, data: []}), true)"));
  Script(QStringLiteral("window.external.AddOneGoods(JSON.stringify(goods[1]))"));  // one argument: nothing
  EXPECT_EQ(Script(QStringLiteral("typeof window.external.addonegoods")).toString(), u"undefined");
  EXPECT_EQ(Script(QStringLiteral("try { window.external.addonegoods(JSON.stringify(goods[1]), true); 'called' }"
                                  " catch (e) { 'refused' }"))
                .toString(),
            u"refused");
  Script(QStringLiteral("window.external.AddOneGoods(JSON.stringify(goods[2]), 1)"));
  ASSERT_TRUE(RowsBecome(3));

  // The whole list, the duplicate check on: all but the two pooled.
  Script(QStringLiteral("document.getElementById('add_all').click()"));
  const int listed = static_cast<int>(sandbox::CloudStandIn::kWebHomeGoods);
  ASSERT_TRUE(RowsBecome(3 + listed - 2));

  Script(QStringLiteral("window.external.CppCall()"));
  ASSERT_TRUE(test::PumpUntil([&] { return !prompt_.Shown().empty(); }));
  EXPECT_EQ(prompt_.Shown().back().text, QStringLiteral("您调用了CppCall"));
  EXPECT_EQ(prompt_.Shown().back().title, QStringLiteral("提示(C++)"));
  EXPECT_EQ(prompt_.Shown().size(), 1u);  // the empty batch said nothing
}

// The box clears its placeholder when focused; a search sends the keyword
// percent-encoded as UTF-8 and empties the box.
TEST_F(WebHomePanel, TheSearchBoxSendsItsKeywordEncodedAsUtf8) {
  OpenHome();
  QLineEdit* box = SearchBox();
  QFocusEvent focus_in(QEvent::FocusIn);
  QApplication::sendEvent(box, &focus_in);
  EXPECT_EQ(box->text(), QString());
  EXPECT_EQ(TextColour(box), CPanelWebHomeUI::kSearchFocusedColour);
  box->setText(QStringLiteral("纯棉 T恤"));
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(box->text(), QString());
  EXPECT_EQ(TextColour(box), CPanelWebHomeUI::kSearchIdleColour);
  ASSERT_TRUE(test::PumpUntil([&] { return panel_->browser().url().path() == u"/search"; }));
  test::NextDocument(panel_->browser());
  std::string searched;
  for (const sandbox::RecordedRequest& r : StandIns().plain().Requests()) {
    if (r.host == "home.velmorind.test" && r.path == "/search") searched = r.target;
  }
  EXPECT_EQ(QString::fromStdString(searched).toLower(),
            QStringLiteral("/search?wd=%e7%ba%af%e6%a3%89%20t%e6%81%a4&token=tok-13800138000-7f3a"));
  // Each style's 纯棉短袖T恤.
  EXPECT_EQ(Script(QStringLiteral("document.querySelectorAll('.card').length")).toInt(), 6);
  QFocusEvent focus_out(QEvent::FocusOut);
  QApplication::sendEvent(box, &focus_out);
  EXPECT_EQ(TextColour(box), CPanelWebHomeUI::kSearchIdleColour);

  // The untouched box searches for its placeholder.
  box->setText(QStringLiteral("找点东西"));
  QTest::mouseClick(test::Find<QPushButton>(*panel_, "btn_navbar_search"), Qt::LeftButton);
  EXPECT_TRUE(test::PumpUntil([&] {
    return panel_->browser().url().query(QUrl::FullyDecoded).startsWith(QStringLiteral("wd=找点东西&"));
  })) << panel_->browser().url().toString().toStdString();
}

}  // namespace
}  // namespace prunko
