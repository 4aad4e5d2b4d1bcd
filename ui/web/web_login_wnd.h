#pragma once

#include <QTimer>
#include <QWidget>

#include <memory>

#include "alimama/web_login_watch.h"

namespace prunko {

namespace Ui {
class CWebLoginWnd;
}

class AppServices;
class CWebBrowserUI;
class ServiceEvents;

// The Alimama web login: the Taobao login page in the embedded browser,
// its quick-login button pressed by itself, the session captured from the
// browser's cookies and confirmed, then kept alive by the services' watch
// (WebLoginWatch), whose reports come through `events`. The window hides
// once the login is confirmed; closing it only hides it. The pause box
// stops every automatic step. UI thread only.
//
// Its timers call the public tick methods; tests call them directly.
class CWebLoginWnd final : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kFirstNavigationMs = 3000;  // timer 1 at set-up
  static constexpr int kRetryMs = 5000;            // timer 1 after a failed check
  static constexpr int kQuickLoginMs = 5000;       // timer 3 on the login page
  static constexpr int kQuickLoginPauseMs = 3000;  // the button found, before the click

  // Starts the watch of `services` (detector, then watcher); the first
  // navigation follows after kFirstNavigationMs.
  CWebLoginWnd(AppServices& services, ServiceEvents& events, QWidget* parent = nullptr);
  ~CWebLoginWnd() override;

  // The auto-login page with its tick and its own Referer (the watcher's
  // reload, the auto-login button and timer 1); a pending timer 1 is
  // stopped, its navigation being this one.
  void NavigateToAutoLogin();
  // Timer 1.
  void OnAutoLoginTimer();
  // Timer 3: the log line, then the quick-login step (the button looked up
  // on the page; the click follows kQuickLoginPauseMs after it was found).
  void OnQuickLoginTimer();
  // The click of the quick-login step, once its pause is over.
  void OnQuickLoginClick();

  CWebBrowserUI& browser();
  // Timer 1, timer 3 and the quick login's pause (tests stop them to take
  // their steps by hand).
  QTimer& auto_login_timer() { return auto_login_timer_; }
  QTimer& quick_login_timer() { return quick_login_timer_; }
  QTimer& quick_login_click_timer() { return quick_login_click_timer_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void ConnectControls(ServiceEvents& events);
  bool paused() const;
  void SetTips(const QString& text);
  void OnDocumentComplete(const QUrl& url);
  void OnPageChecked(const WebLoginCheck& check);
  void OnSessionWatched(bool confirmed, bool reload);
  void ShowAliwangwang(bool running);

  std::unique_ptr<Ui::CWebLoginWnd> ui_;
  AppServices& services_;
  QTimer auto_login_timer_;
  QTimer quick_login_timer_;
  QTimer quick_login_click_timer_;
  QPointF quick_login_button_;  // where the step found the button
};

}  // namespace prunko
