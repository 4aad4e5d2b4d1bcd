#pragma once

#include <QDialog>

#include <memory>

namespace prunko {

namespace Ui {
class CExitWnd;
}

// "关闭提醒": hide to the notification area or quit. Its result: 0 closed,
// 1 hide, 2 quit. UI thread only.
class CExitWnd final : public QDialog {
  Q_OBJECT
 public:
  enum Result { kClosed = 0, kHide = 1, kQuit = 2 };
  static constexpr char16_t kTitle[] = u"关闭提醒";

  explicit CExitWnd(QWidget* parent = nullptr);
  ~CExitWnd() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::unique_ptr<Ui::CExitWnd> ui_;
};

}  // namespace prunko
