#pragma once

#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

#include "platform/window_role.h"

class QMenu;
class QPushButton;

namespace prunko {

namespace Ui {
class CFrameWnd;
}

class AppServices;
class CLogWnd;
class CPanelGoodsStoreUI;
class CPanelSendUI;
class CPanelSettingUI;
class CPanelSiteUI;
class CUserInfoWnd;
class ServiceEvents;

// The main frame: the seven panels behind the navigation options, the log
// window, the account status box, the notification-area icon, the close
// flow and the login-state watch. Panels a build does not have yet keep their option hidden. UI
// thread only; it starts no thread of its own.
class CFrameWnd final : public QWidget {
  Q_OBJECT
 public:
  enum Tab { kWebHome, kGoodsStore, kSend, kTools, kOrderReport, kSite, kSetting, kTabs };
  static constexpr int kShowCommand = 1826;
  static constexpr int kQuitCommand = 1827;
  static constexpr int kLoginWatchMs = 5000;
  static constexpr qint64 kLoginReminderMs = 120000;

  // The panels ask `services` and show what `events` reports.
  CFrameWnd(AppServices& services, ServiceEvents& events, QWidget* parent = nullptr);
  // Only tests end a frame.
  ~CFrameWnd() override;

  // The initialisation: the log window, the tray, the panels, the title,
  // the watch. The services start once it has run.
  void InitWindow();

  // The web home, behind the first option; before InitWindow.
  void SetWebHome(QWidget* panel);

  // The login-state watch (every 5 s): the avatar, and while the user is
  // not fully signed in, every two minutes the account status window and
  // the reminder of the Taobao authorisation.
  void CheckLoginState();
  // The close button: SaveAll, then the exit dialog.
  void RunCloseFlow();
  // The settings the panels hold (send, templates, general).
  void SaveSettings();
  // Those and the pool, as they are; what the close button and the end of
  // the desktop session save.
  void SaveAll();
  // The notification-area icon: a left click, or a command of its menu.
  void OnTrayActivated(QSystemTrayIcon::ActivationReason reason);
  void OnTrayCommand(int command);
  void SelectTab(Tab tab);
  // The demo run's window onto its simulated chats, opened from the
  // caption; the button stays hidden without one.
  void SetDemoChatsWindow(QWidget* window);

  CLogWnd& log_window() { return *log_window_; }
  CPanelSendUI& send_panel() { return *send_; }
  CUserInfoWnd& user_info() { return *user_info_; }
  QSystemTrayIcon& tray() { return *tray_; }
  // The name of the avatar's picture ("User/ok.png", "User/fail.png").
  QString AvatarImage() const { return avatar_image_; }

 signals:
  // The quit message: the application leaves its event loop.
  void QuitRequested();
  // The Taobao authorisation is missing: its window, unless already shown.
  void TaobaoAuthReminder();

 protected:
  // The window system's close (Alt+F4) runs the close flow; once the user
  // chose to quit, every close is accepted.
  void closeEvent(QCloseEvent* event) override;

 private:
  void ConnectControls();
  // Puts `panel` (owned by the frame from now on) behind its option.
  void SetPanel(Tab tab, QWidget* panel);
  void SetAvatar(const QString& image);
  void HideToTray();
  void ShowFromTray();
  void Quit();

  std::unique_ptr<Ui::CFrameWnd> ui_;
  AppServices& services_;
  WindowRoleMark role_{QStringLiteral("VelmorindFrame")};
  std::array<QPushButton*, kTabs> options_{};
  std::array<QWidget*, kTabs> panels_{};
  CPanelGoodsStoreUI* goods_store_ = nullptr;  // owned as a page
  CPanelSendUI* send_ = nullptr;               // owned as a page
  CPanelSiteUI* site_ = nullptr;               // owned as a page
  CPanelSettingUI* setting_ = nullptr;         // owned as a page
  CUserInfoWnd* user_info_ = nullptr;          // a child box
  std::unique_ptr<CLogWnd> log_window_;
  QSystemTrayIcon* tray_ = nullptr;
  QMenu* tray_menu_ = nullptr;
  QTimer login_watch_;
  QString avatar_image_;
  std::optional<qint64> last_reminder_;  // tick count
  QWidget* demo_chats_ = nullptr;
  bool quitting_ = false;
};

}  // namespace prunko
