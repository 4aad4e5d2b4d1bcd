#pragma once

#include <QDialog>

#include <memory>

#include "cloud/account_login.h"
#include "platform/window_role.h"

namespace prunko {

namespace Ui {
class CVmrLoginWnd;
}

class AppServices;
class ServiceEvents;

// The account login window: the mobile number and password of the cloud
// account, the login on the services' worker, and result 1 once it
// succeeded. Closing it any other way gives 0, which ends the program. UI
// thread only; the outcome comes through the services' events, which a
// closed window no longer hears.
class CVmrLoginWnd final : public QDialog {
  Q_OBJECT
 public:
  static constexpr char16_t kLoggingIn[] = u"正在登陆...";

  CVmrLoginWnd(AppServices& services, ServiceEvents& events, QWidget* parent = nullptr);
  ~CVmrLoginWnd() override;

  // The button's and the Return key's login; a second start while one runs
  // is ignored.
  void StartLogin();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FillRemembered();
  void ConnectControls();
  void OnLoginDone(const LoginOutcome& outcome);

  std::unique_ptr<Ui::CVmrLoginWnd> ui_;
  AppServices& services_;
  WindowRoleMark role_{QStringLiteral("VelmorindLogin")};
  bool logging_in_ = false;
};

}  // namespace prunko
