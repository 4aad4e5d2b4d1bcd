#pragma once

#include <QDialog>

#include <atomic>
#include <memory>

#include "cloud/account_login.h"
#include "platform/window_role.h"

namespace prunko {

namespace Ui {
class CVmrLoginWnd;
}

// The account login window: the mobile number and password of the cloud
// account, the login on a worker, and result 1 once it succeeded. Closing
// it any other way gives 0, which ends the program. UI thread only; the
// worker reaches the window only by posts that a closed window drops.
class CVmrLoginWnd final : public QDialog {
  Q_OBJECT
 public:
  static constexpr char16_t kLoggingIn[] = u"正在登陆...";

  explicit CVmrLoginWnd(QWidget* parent = nullptr);
  ~CVmrLoginWnd() override;

  // The button's and the Return key's login; a second start while one runs
  // is ignored.
  void StartLogin();
  // Logins still running, including those of closed windows (tests wait
  // for none before the process records go back).
  static int RunningLogins();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FillRemembered();
  void ConnectControls();
  void OnLoginDone(const LoginOutcome& outcome);

  std::unique_ptr<Ui::CVmrLoginWnd> ui_;
  WindowRoleMark role_{QStringLiteral("VelmorindLogin")};
  bool logging_in_ = false;
  static std::atomic<int> running_logins_;
};

}  // namespace prunko
