#pragma once

#include <QTimer>
#include <QWidget>

#include <memory>

namespace prunko {

namespace Ui {
class CPanelWebHomeUI;
}

class AppServices;
class ClientCall;
class CWebBrowserUI;

// The web home ("优惠券直播"): the maker's page of goods with coupons in the
// embedded browser, a navigation bar, and window.external (ClientCall) for
// the page to hand goods to the pool. UI thread only.
class CPanelWebHomeUI final : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kFirstHomeMs = 500;
  static constexpr QRgb kSearchFocusedColour = 0xFF888888;
  static constexpr QRgb kSearchIdleColour = 0xFFCCCCCC;

  explicit CPanelWebHomeUI(AppServices& services, QWidget* parent = nullptr);
  ~CPanelWebHomeUI() override;

  // The home page, once, kFirstHomeMs later.
  void InitControl();
  // The timer's tick: the first home navigation.
  void OnFirstHomeTimer();
  void GoHome();
  // The search box's keyword (the untouched box searches for its
  // placeholder); the box is emptied.
  void Search();

  CWebBrowserUI& browser();
  ClientCall& client_call() { return *client_call_; }
  const QTimer& first_home_timer() const { return first_home_timer_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ConnectControls();
  void SetSearchColour(QRgb colour);

  std::unique_ptr<Ui::CPanelWebHomeUI> ui_;
  ClientCall* client_call_;  // a child
  QTimer first_home_timer_;
};

}  // namespace prunko
