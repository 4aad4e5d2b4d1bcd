/*
 * Shows the summary site's address from the account session, and the upload switch and PID from
 * the configuration. Toggling the switch or pressing the add button writes the configuration
 * through UpdateConfig and saves the site settings file at once. The add button also writes the
 * site's line into the templates, saves them and changes its own text, which Refresh puts back.
 */
#include "ui/panel_site.h"

#include "cloud/account_session.h"
#include "core/app_config.h"
#include "core/config_file.h"
#include "core/site_settings.h"
#include "platform/shell.h"
#include "ui_panel_site.h"

namespace prunko {

CPanelSiteUI::CPanelSiteUI(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::CPanelSiteUI>()) {
  ui_->setupUi(this);
  connect(ui_->btn_open_huizong_page, &QPushButton::clicked, this,
          [] { OpenWithDefaultHandler(CurrentAccount().summary_site_url); });
  connect(ui_->btn_add_huizong_url_to_template, &QPushButton::clicked, this, &CPanelSiteUI::AddSiteToTemplates);
  connect(ui_->checkbox_upload_to_huizong, &QCheckBox::toggled, this, [](bool checked) {
    UpdateConfig([checked](AppConfig& c) { c.upload_to_huizong = checked ? 1 : 0; });
    SaveSiteSettings(CurrentConfig());
  });
}

CPanelSiteUI::~CPanelSiteUI() = default;

void CPanelSiteUI::InitControl() {
  ui_->edit_site_url->setText(CurrentAccount().summary_site_url);
  ui_->checkbox_upload_to_huizong->setChecked(CurrentConfig().upload_to_huizong != 0);
  Refresh();
}

void CPanelSiteUI::Refresh() {
  ui_->edit_site_pid->setText(SitePidText(CurrentConfig()));
  ui_->btn_add_huizong_url_to_template->setText(QString::fromUtf16(kAddToTemplates));
}

void CPanelSiteUI::AddSiteToTemplates() {
  // setChecked(true) fires toggled only when the box was unchecked; the next two lines set and
  // save the flag in either case, so the result is the same.
  ui_->checkbox_upload_to_huizong->setChecked(true);
  UpdateConfig([](AppConfig& c) { c.upload_to_huizong = 1; });
  SaveSiteSettings(CurrentConfig());
  const QString site_url = CurrentAccount().summary_site_url;
  UpdateConfig([&site_url](AppConfig& c) { prunko::AddSiteToTemplates(c, site_url); });
  SaveTemplates(CurrentConfig());
  ui_->btn_add_huizong_url_to_template->setText(QString::fromUtf16(kAddedToTemplates));
}

}  // namespace prunko
