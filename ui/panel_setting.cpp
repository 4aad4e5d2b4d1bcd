/*
 * Edits the general switches and the two copy-text templates held in the shared configuration.
 * LoadControls copies the configuration into the widgets, Save writes the widgets back through
 * UpdateConfig and stores them in two files, and the reset replaces the configuration with
 * defaults before reloading and saving. The editor works with \n line ends while the configuration
 * keeps \r, so the two helpers convert at each crossing. A QButtonGroup maps the two option
 * buttons onto the stacked widget's pages by id.
 */
#include "ui/panel_setting.h"

#include <QButtonGroup>

#include "core/app_config.h"
#include "core/app_paths.h"
#include "core/config_file.h"
#include "core/format.h"
#include "platform/shell.h"
#include "text/copy_text.h"
#include "ui_panel_setting.h"

namespace prunko {
namespace {

// The templates keep CR line ends; the editor shows lines.
QString TemplateForEditor(const QString& text) {
  QString lines = text;
  // CRLF is replaced before lone CR, so "a\r\nb" becomes "a\nb" rather than "a\n\nb".
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  return lines;
}

QString TemplateFromEditor(const QString& lines) {
  QString text = lines;
  // Every \n becomes \r, so a template loaded as "a\r\nb" is saved back as "a\rb": the CRLF pair
  // is not restored.
  text.replace(u'\n', u'\r');
  return text;
}

}  // namespace

CPanelSettingUI::CPanelSettingUI(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::CPanelSettingUI>()) {
  ui_->setupUi(this);
  auto* tabs = new QButtonGroup(this);
  // The ids 0 and 1 are the page indices that idClicked passes to setCurrentIndex, so they must
  // match the stacked widget's page order.
  tabs->addButton(ui_->option_setting_general, 0);
  tabs->addButton(ui_->option_setting_template, 1);
  connect(tabs, &QButtonGroup::idClicked, ui_->tab_setting, &QStackedWidget::setCurrentIndex);
  connect(ui_->btn_save_setting, &QPushButton::clicked, this, &CPanelSettingUI::Save);
  connect(ui_->btn_reset_default_setting, &QPushButton::clicked, this, &CPanelSettingUI::ResetToDefaultSettings);
  connect(ui_->btn_open_appdata_dir, &QPushButton::clicked, this,
          [] { OpenWithDefaultHandler(Paths().app_data_dir); });
}

CPanelSettingUI::~CPanelSettingUI() = default;

void CPanelSettingUI::InitControl() {
  ui_->label_appdata_dir->setText(FormatString(u"数据目录：%s", Paths().app_data_dir));
  // The placeholder list goes through the same line-end conversion as the templates.
  ui_->richedit_tags->setPlainText(TemplateForEditor(QString::fromUtf16(kTemplateTags)));
  LoadControls();
}

void CPanelSettingUI::LoadControls() {
  // A by-value copy, so every widget is filled from one snapshot of the configuration.
  const AppConfig config = CurrentConfig();
  ui_->checkbox_check_coupon->setChecked(config.check_coupon != 0);
  ui_->checkbox_filt_coupon_higher_than_price->setChecked(config.filt_coupon_higher_than_price != 0);
  ui_->checkbox_protect_tkl->setChecked(config.protect_tkl != 0);
  ui_->edit_tkl_text->setText(config.tkl_text);
  ui_->richedit_wx_template->setPlainText(TemplateForEditor(config.wx_template));
  ui_->richedit_qq_template->setPlainText(TemplateForEditor(config.qq_template));
  ui_->label_setting_tips->clear();
}

void CPanelSettingUI::Save() {
  // The switches are committed and saved before the templates, each with its own UpdateConfig and
  // file, so each save reads CurrentConfig after its own edit.
  UpdateConfig([this](AppConfig& c) {
    c.check_coupon = ui_->checkbox_check_coupon->isChecked() ? 1 : 0;
    c.filt_coupon_higher_than_price = ui_->checkbox_filt_coupon_higher_than_price->isChecked() ? 1 : 0;
    c.protect_tkl = ui_->checkbox_protect_tkl->isChecked() ? 1 : 0;
    c.tkl_text = ui_->edit_tkl_text->text();
  });
  SaveGeneralSettings(CurrentConfig());
  UpdateConfig([this](AppConfig& c) {
    c.wx_template = TemplateFromEditor(ui_->richedit_wx_template->toPlainText());
    c.qq_template = TemplateFromEditor(ui_->richedit_qq_template->toPlainText());
  });
  SaveTemplates(CurrentConfig());
  ui_->label_setting_tips->setText(QString::fromUtf16(kSaved));
}

void CPanelSettingUI::ResetToDefaultSettings() {
  // Defaults go into the configuration first. LoadControls then shows them and clears the tips,
  // and only after that are both files written. The tips text is set last because LoadControls has
  // just cleared it.
  UpdateConfig([](AppConfig& c) { ResetToDefaults(c); });
  LoadControls();
  SaveGeneralSettings(CurrentConfig());
  SaveTemplates(CurrentConfig());
  ui_->label_setting_tips->setText(QString::fromUtf16(kReset));
}

}  // namespace prunko
