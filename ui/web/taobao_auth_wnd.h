#pragma once

#include <QRect>
#include <QWidget>

#include <memory>

#include "cloud/taobao_auth.h"

namespace prunko {

namespace Ui {
class CTaobaoAuthWnd;
}

class AppServices;
class CWebBrowserUI;

// The Taobao authorisation window: the Taobao OAuth page in the embedded
// browser, whose grant returns to the authorisation host, or the mobile
// number of another account whose authorisation is shared. Either way the
// services' session query follows. An account of the old interface alone
// never sees it. Closing it only hides it. UI thread only.
class CTaobaoAuthWnd final : public QWidget {
  Q_OBJECT
 public:
  // The page is wider than the window and starts left of it.
  static constexpr QRect kBrowserPlace{-245, 0, 800, 388};

  // The session source as the stored number tells it; the start-up's query
  // is the services' own.
  explicit CTaobaoAuthWnd(AppServices& services, QWidget* parent = nullptr);
  ~CTaobaoAuthWnd() override;

  // Showing goes to the authorise address as the account is now, with the
  // stored number in the share box; nothing at all for an account of the
  // old interface.
  void ShowWindow(bool show);
  // The frame's two-minute reminder: shown unless it already is.
  void Remind();

  SessionSource source() const { return source_; }
  CWebBrowserUI& browser();

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ConnectControls();
  void FillShareBox();
  void SaveSharedMobile();
  void OnDocumentComplete(const QUrl& url);

  std::unique_ptr<Ui::CTaobaoAuthWnd> ui_;
  AppServices& services_;
  SessionSource source_;
};

}  // namespace prunko
