// The settings and summary site pages by object name: what they show from
// the configuration and the account, what their buttons write to
// config.cfg, and what reset leaves in the file.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "cloud/account_session.h"
#include "core/app_config.h"
#include "core/config_file.h"
#include "core/site_settings.h"
#include "support/demo_account.h"
#include "support/process_state.h"
#include "support/temp_home.h"
#include "support/widget_helpers.h"
#include "text/copy_text.h"
#include "ui/panel_setting.h"
#include "ui/panel_site.h"

namespace prunko {
namespace {

// Tests the site summary page and the settings page, found by object name, against both the
// in-memory configuration and config.cfg. Each test runs with a demo account session and a
// temporary home, with process state scoped to the fixture. UpdateConfig changes memory, the pages
// are filled by InitControl and re-read by Refresh or LoadControls, and Stored reloads the file so
// saved values can be told apart from memory. kSiteSuffix is the exact text the site page appends
// to a template: a CR, a dash rule, a CR and the site's line.
constexpr char16_t kSiteSuffix[] = u"\r------------\r更多精选优惠券请访问：http://lflt.site.velmorind.test";

class SettingsPages : public ::testing::Test {
 protected:
  void SetUp() override { SetAccount(test::DemoAccountSession()); }
  // Loads config.cfg afresh into a separate AppConfig at the path the current configuration uses,
  // so checks see the file and not memory; a failed load is recorded as a failure but the test
  // goes on.
  static AppConfig Stored() {
    AppConfig stored;
    stored.config_path = CurrentConfig().config_path;
    EXPECT_TRUE(LoadConfig(stored));
    return stored;
  }
  // Presses the named push button with a left mouse click, as a user would, so the button's own
  // clicked handling runs.
  static void Click(QWidget& page, const char* name) {
    QTest::mouseClick(test::Find<QPushButton>(page, name), Qt::LeftButton);
  }

  // Declared before home_, so it is built first and torn down after the temporary home.
  test::ScopedProcessState state_;
  test::TempHome home_;
};

TEST_F(SettingsPages, TheSitePageShowsTheAddressAndThePidItUses) {
  CPanelSiteUI site;
  site.InitControl();
  EXPECT_EQ(test::Find<QLabel>(site, "label_site_heading")->text(), QStringLiteral("每日已发送商品上传至汇总网页"));
  EXPECT_EQ(test::Find<QLineEdit>(site, "edit_site_url")->text(), QStringLiteral("http://lflt.site.velmorind.test"));
  EXPECT_TRUE(test::Find<QLineEdit>(site, "edit_site_url")->isReadOnly());
  EXPECT_FALSE(test::Find<QCheckBox>(site, "checkbox_upload_to_huizong")->isChecked());
  EXPECT_EQ(test::Find<QPushButton>(site, "btn_open_huizong_page")->text(), QStringLiteral("打开链接"));
  auto* pid = test::Find<QLineEdit>(site, "edit_site_pid");
  EXPECT_EQ(pid->text(), QStringLiteral("您还未设置默认PID"));

  // The pid field prefers the WeChat pid, then the QQ pid, then a prompt: wx "" with qq "mm_1_2_3"
  // shows mm_1_2_3, wx "mm_9_8_7" wins over the QQ pid, and both empty shows the prompt text.
  const struct {
    const char* wx;
    const char* qq;
    const char* shown;
  } cases[] = {{"", "mm_1_2_3", "mm_1_2_3"}, {"mm_9_8_7", "mm_1_2_3", "mm_9_8_7"}, {"", "", "您还未设置默认PID"}};
  for (const auto& c : cases) {
    UpdateConfig([&c](AppConfig& config) {
      config.wx_default_pid = QString::fromUtf8(c.wx);
      config.qq_default_pid = QString::fromUtf8(c.qq);
    });
    // The field is read only after Refresh, which picks up the pids just written by UpdateConfig.
    site.Refresh();
    EXPECT_EQ(pid->text(), QString::fromUtf8(c.shown)) << c.wx << " / " << c.qq;
  }
  site.resize(850, 570);
  test::Screenshot(site, QStringLiteral("panel_site"));
}

// Twice pressed, the site's line goes into each template once; a template
// that already names the site keeps its text. The switch goes on and is
// saved; the button says so until the page is refreshed.
TEST_F(SettingsPages, AddingTheSiteToTheTemplatesOncePerTemplate) {
  // This QQ template already holds the site's address inside another line, so adding must leave it
  // exactly as it is.
  const QString qq_with_site = QStringLiteral("{短标题}\r看更多：http://lflt.site.velmorind.test 每日更新");
  UpdateConfig([&](AppConfig& c) { c.qq_template = qq_with_site; });
  CPanelSiteUI site;
  site.InitControl();
  auto* add = test::Find<QPushButton>(site, "btn_add_huizong_url_to_template");
  EXPECT_EQ(add->text(), QStringLiteral("一键添加到文案"));
  // Pressed twice: the second press must not append the suffix again.
  Click(site, "btn_add_huizong_url_to_template");
  Click(site, "btn_add_huizong_url_to_template");
  // The WeChat template starts as the default, so after both presses it is the default followed by
  // one kSiteSuffix.
  const QString wx = QString::fromUtf16(kDefaultTemplate) + QString::fromUtf16(kSiteSuffix);
  EXPECT_EQ(CurrentConfig().wx_template, wx);
  EXPECT_EQ(CurrentConfig().qq_template, qq_with_site);
  EXPECT_EQ(add->text(), QStringLiteral("已添至发群模板"));
  EXPECT_TRUE(test::Find<QCheckBox>(site, "checkbox_upload_to_huizong")->isChecked());
  const AppConfig stored = Stored();
  EXPECT_EQ(stored.upload_to_huizong, 1);
  EXPECT_EQ(stored.wx_template, wx);
  EXPECT_EQ(stored.qq_template, qq_with_site);
  // Refresh puts the button's caption back to its idle text although the templates still hold the
  // site.
  site.Refresh();
  EXPECT_EQ(add->text(), QStringLiteral("一键添加到文案"));

  // The switch alone.
  test::Find<QCheckBox>(site, "checkbox_upload_to_huizong")->setChecked(false);
  // Unchecking the box alone writes 0 to the file, with no save button involved.
  EXPECT_EQ(Stored().upload_to_huizong, 0);
}

TEST_F(SettingsPages, TheSettingsPageSavesWhatIsEdited) {
  CPanelSettingUI page;
  page.resize(850, 570);
  page.InitControl();
  EXPECT_EQ(test::Find<QPushButton>(page, "option_setting_general")->text(), QStringLiteral("常规设置"));
  EXPECT_EQ(test::Find<QPushButton>(page, "option_setting_template")->text(), QStringLiteral("发群模板"));
  // The data directory shown is the fixture's temporary home.
  EXPECT_EQ(test::Find<QLabel>(page, "label_appdata_dir")->text(), QStringLiteral("数据目录：") + home_.path());
  EXPECT_EQ(test::Find<QCheckBox>(page, "checkbox_check_coupon")->text(), QStringLiteral("发送时检测优惠券是否过期"));
  EXPECT_EQ(test::Find<QCheckBox>(page, "checkbox_filt_coupon_higher_than_price")->text(),
            QStringLiteral("商品不满足满减券时不发送"));
  EXPECT_TRUE(test::Find<QCheckBox>(page, "checkbox_check_coupon")->isChecked());
  auto* tags = test::Find<QPlainTextEdit>(page, "richedit_tags");
  EXPECT_TRUE(tags->isReadOnly());
  // Template text is stored with CR line ends and shown in the editors with LF.
  EXPECT_EQ(tags->toPlainText(), QString::fromUtf16(kTemplateTags).replace(u'\r', u'\n'));
  auto* wx = test::Find<QPlainTextEdit>(page, "richedit_wx_template");
  EXPECT_EQ(wx->toPlainText(), QString::fromUtf16(kDefaultTemplate).replace(u'\r', u'\n'));
  test::Screenshot(page, QStringLiteral("panel_setting"));

  // The two option buttons switch the stacked widget to page 1 for templates and back to page 0
  // for general settings.
  auto* tab = test::Find<QStackedWidget>(page, "tab_setting");
  Click(page, "option_setting_template");
  EXPECT_EQ(tab->currentIndex(), 1);
  test::Screenshot(page, QStringLiteral("panel_setting_template"));
  Click(page, "option_setting_general");
  EXPECT_EQ(tab->currentIndex(), 0);

  test::Find<QCheckBox>(page, "checkbox_check_coupon")->setChecked(false);
  test::Find<QCheckBox>(page, "checkbox_protect_tkl")->setChecked(true);
  test::Find<QLineEdit>(page, "edit_tkl_text")->setText(QStringLiteral("今日特价"));
  wx->setPlainText(QStringLiteral("{短标题}\n{二合一淘口令}"));
  // Saving turns the editor's LF back into CR, as the stored template checked below shows.
  Click(page, "btn_save_setting");
  EXPECT_EQ(test::Find<QLabel>(page, "label_setting_tips")->text(), QStringLiteral("保存配置完成！"));
  const AppConfig stored = Stored();
  EXPECT_EQ(stored.check_coupon, 0);
  EXPECT_EQ(stored.protect_tkl, 1);
  EXPECT_EQ(stored.tkl_text, QStringLiteral("今日特价"));
  EXPECT_EQ(stored.wx_template, QStringLiteral("{短标题}\r{二合一淘口令}"));  // lines end in CR
  EXPECT_EQ(CurrentConfig().wx_template, stored.wx_template);

  // Unsaved edits are gone once the page is loaded again.
  wx->setPlainText(QStringLiteral("未保存"));
  // LoadControls refills the page from the configuration, dropping the unsaved text and clearing
  // the tips label.
  page.LoadControls();
  EXPECT_EQ(wx->toPlainText(), QStringLiteral("{短标题}\n{二合一淘口令}"));
  EXPECT_EQ(test::Find<QLabel>(page, "label_setting_tips")->text(), QString());
}

// Reset: the defaults in memory and on the page; only the general and
// template sections of the file are written.
TEST_F(SettingsPages, ResetWritesOnlyTheGeneralAndTemplateSections) {
  // Values in the site, general, template and send sections all differ from the defaults, so the
  // reset's effect on each section can be told apart.
  UpdateConfig([](AppConfig& c) {
    c.upload_to_huizong = 1;
    c.check_coupon = 0;
    c.wx_template = QStringLiteral("{短标题} 我的微信模板");
    c.qq_template = QStringLiteral("{短标题} 我的QQ模板");
    c.interval_time = 9;
  });
  // Writes all four sections to the file, so a section that reset leaves alone still shows these
  // values afterwards.
  SaveSiteSettings(CurrentConfig());
  SaveGeneralSettings(CurrentConfig());
  SaveTemplates(CurrentConfig());
  SaveSendSettings(CurrentConfig());
  CPanelSettingUI page;
  page.InitControl();
  Click(page, "btn_reset_default_setting");
  EXPECT_EQ(test::Find<QLabel>(page, "label_setting_tips")->text(), QStringLiteral("恢复默认配置完成！"));
  EXPECT_EQ(test::Find<QPlainTextEdit>(page, "richedit_qq_template")->toPlainText(),
            QString::fromUtf16(kDefaultTemplate).replace(u'\r', u'\n'));
  EXPECT_TRUE(test::Find<QCheckBox>(page, "checkbox_check_coupon")->isChecked());
  // Reset sets every field in memory to its default, including the site switch that the file keeps
  // at 1.
  EXPECT_EQ(CurrentConfig().upload_to_huizong, 0);  // memory holds the defaults
  const AppConfig stored = Stored();
  EXPECT_EQ(stored.check_coupon, 1);
  EXPECT_EQ(stored.wx_template, QString::fromUtf16(kDefaultTemplate));
  EXPECT_EQ(stored.qq_template, QString::fromUtf16(kDefaultTemplate));
  EXPECT_EQ(stored.upload_to_huizong, 1);  // the site's section as it was
  EXPECT_EQ(stored.interval_time, 9);      // and the send section's
}

}  // namespace
}  // namespace prunko
