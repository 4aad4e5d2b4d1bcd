#pragma once

#include <QWidget>

#include <memory>

namespace prunko {

namespace Ui {
class CPanelSettingUI;
}

// The settings page ("设置"): the send pipeline's general switches and the
// Tao password's options on one tab, the two copy-text templates on the
// other, saved or reset to the defaults. Every value lives in the
// configuration; the page holds only what is being edited. UI thread only.
class CPanelSettingUI final : public QWidget {
  Q_OBJECT
 public:
  static constexpr char16_t kSaved[] = u"保存配置完成！";
  static constexpr char16_t kReset[] = u"恢复默认配置完成！";

  explicit CPanelSettingUI(QWidget* parent = nullptr);
  ~CPanelSettingUI() override;

  // The data folder, the placeholder list, then LoadControls.
  void InitControl();
  // The switches and texts from the configuration, the tips emptied; the
  // frame calls it whenever the page is selected, so unsaved edits go.
  void LoadControls();

 private:
  void Save();
  void ResetToDefaultSettings();

  std::unique_ptr<Ui::CPanelSettingUI> ui_;
};

}  // namespace prunko
