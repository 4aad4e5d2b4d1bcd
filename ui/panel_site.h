#pragma once

#include <QWidget>

#include <memory>

namespace prunko {

namespace Ui {
class CPanelSiteUI;
}

// The summary site page ("我的汇总页"): the upload switch, the site's address
// and the PID it uses, and the site's line added to both templates. Every
// value lives in the configuration and the account. UI thread only.
class CPanelSiteUI final : public QWidget {
  Q_OBJECT
 public:
  static constexpr char16_t kAddToTemplates[] = u"一键添加到文案";
  static constexpr char16_t kAddedToTemplates[] = u"已添至发群模板";

  explicit CPanelSiteUI(QWidget* parent = nullptr);
  ~CPanelSiteUI() override;

  // The address from the account, the switch from the configuration.
  void InitControl();
  // The PID line and the button's text; the frame calls it whenever the
  // page is selected.
  void Refresh();

 private:
  void AddSiteToTemplates();

  std::unique_ptr<Ui::CPanelSiteUI> ui_;
};

}  // namespace prunko
