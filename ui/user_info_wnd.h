#pragma once

#include <QFrame>
#include <QRect>

#include <memory>

namespace prunko {

namespace Ui {
class CUserInfoWnd;
}

// The account status window: whether the Alimama web session and the
// Taobao authorisation are in place, each with an icon and a text, and the
// buttons that open their login windows. A box inside the main frame. UI
// thread only.
class CUserInfoWnd final : public QFrame {
  Q_OBJECT
 public:
  static constexpr QRect kPlace{30, 50, 250, 180};

  explicit CUserInfoWnd(QWidget* parent = nullptr);
  ~CUserInfoWnd() override;

  // Showing places it, refreshed, where the frame shows it.
  void ShowWindow(bool show);
  // Both rows from the sessions as they are now.
  void Refresh();

 signals:
  // btn_show_alimama_login: the Alimama web login window.
  void AlimamaLoginRequested();
  // btn_show_taobao_auth, for an account that uses the Taobao authorisation.
  void TaobaoAuthRequested();

 private:
  std::unique_ptr<Ui::CUserInfoWnd> ui_;
};

}  // namespace prunko
