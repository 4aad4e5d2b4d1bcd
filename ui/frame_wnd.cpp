/*
 * Builds the main frame: a navigation button group over a stacked widget holding one placeholder
 * page per tab, replaced as real panels arrive. The constructor creates the panels and the status
 * box. InitWindow, called afterwards, creates the log window and tray, initialises the panels,
 * selects the first tab that has a panel and starts the five-second login watch. Closing goes
 * through RunCloseFlow, which saves and then asks through the exit dialog; only Quit sets the flag
 * that lets closeEvent accept.
 */
#include "ui/frame_wnd.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenu>

#include "alimama/alimama_session.h"
#include "cloud/taobao_auth.h"
#include "core/app_config.h"
#include "core/clock.h"
#include "core/config_file.h"
#include "core/format.h"
#include "core/log_file.h"
#include "core/log_sink.h"
#include "core/version.h"
#include "send/app_services.h"
#include "ui/caption_drag.h"
#include "ui/exit_wnd.h"
#include "ui/log_wnd.h"
#include "ui/message_box.h"
#include "ui/panel_goods_store.h"
#include "ui/panel_send.h"
#include "ui/panel_setting.h"
#include "ui/panel_site.h"
#include "ui/skin_loader.h"
#include "ui/user_info_wnd.h"
#include "ui_frame_wnd.h"

namespace prunko {
namespace {

constexpr char16_t kAvatarOk[] = u"User/ok.png";
constexpr char16_t kAvatarFail[] = u"User/fail.png";

}  // namespace

CFrameWnd::CFrameWnd(AppServices& services, ServiceEvents& events, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::CFrameWnd>()), services_(services) {
  ui_->setupUi(this);
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setWindowTitle(QString::fromUtf16(kProgramTitle));
  setWindowIcon(ProgramIcon());
  new CaptionDrag(ui_->caption_frame);
  auto* nav = new QButtonGroup(this);  // "tabNav"
  nav->setObjectName(QStringLiteral("tabNav"));
  // The options are listed in Tab order, so a tab's value is both its button id and its page
  // index.
  options_ = {ui_->option_web_home, ui_->option_goods_store, ui_->option_send,   ui_->option_tools,
              ui_->option_order_report, ui_->option_site,    ui_->option_setting};
  for (int tab = 0; tab < kTabs; ++tab) {
    nav->addButton(options_[tab], tab);
    options_[tab]->hide();  // until its panel exists
    // Each tab gets a placeholder page, so every index exists before SetPanel swaps in the real
    // panel.
    ui_->tab_panels->addWidget(new QWidget(ui_->tab_panels));
  }
  connect(nav, &QButtonGroup::idClicked, this, [this](int tab) { SelectTab(static_cast<Tab>(tab)); });
  ui_->restorebtn->hide();
  ui_->btn_show_demo_chats->hide();
  SetAvatar(QString::fromUtf16(kAvatarFail));
  // Only these two panels take the services and events; the site and setting panels take neither.
  goods_store_ = new CPanelGoodsStoreUI(services_, events);
  send_ = new CPanelSendUI(services_, events);
  SetPanel(kGoodsStore, goods_store_);
  SetPanel(kSend, send_);
  site_ = new CPanelSiteUI;
  setting_ = new CPanelSettingUI;
  SetPanel(kSite, site_);
  SetPanel(kSetting, setting_);
  // The status box stays a hidden child until InitWindow shows it.
  user_info_ = new CUserInfoWnd(this);
  user_info_->hide();
  ConnectControls();
}

CFrameWnd::~CFrameWnd() = default;

void CFrameWnd::SetPanel(Tab tab, QWidget* panel) {
  // Inserting at the tab's index before removing the placeholder keeps every other page at its
  // index. The panel takes the index, and the placeholder moves up by one before it is removed.
  QWidget* placeholder = ui_->tab_panels->widget(tab);
  ui_->tab_panels->insertWidget(tab, panel);
  ui_->tab_panels->removeWidget(placeholder);
  delete placeholder;
  // panels_ records which tabs hold a real panel; InitWindow uses it to pick the first tab.
  panels_[tab] = panel;
  options_[tab]->show();
}

void CFrameWnd::SetWebHome(QWidget* panel) { SetPanel(kWebHome, panel); }

void CFrameWnd::ConnectControls() {
  connect(ui_->closebtn, &QPushButton::clicked, this, &CFrameWnd::RunCloseFlow);
  connect(ui_->minbtn, &QPushButton::clicked, this, &QWidget::showMinimized);
  // Maximise and restore swap which of the two buttons is visible.
  connect(ui_->maxbtn, &QPushButton::clicked, this, [this] {
    showMaximized();
    ui_->maxbtn->hide();
    ui_->restorebtn->show();
  });
  connect(ui_->restorebtn, &QPushButton::clicked, this, [this] {
    showNormal();
    ui_->restorebtn->hide();
    ui_->maxbtn->show();
  });
  // log_window_ exists only after InitWindow. The demo-chats button is shown only once
  // SetDemoChatsWindow has received a window.
  connect(ui_->btn_show_log, &QPushButton::clicked, this, [this] { log_window_->ShowLog(true); });
  connect(ui_->btn_user_avater, &QPushButton::clicked, this, [this] { user_info_->ShowWindow(true); });
  connect(ui_->btn_show_demo_chats, &QPushButton::clicked, this, [this] {
    demo_chats_->show();
    demo_chats_->raise();
    demo_chats_->activateWindow();
  });
  connect(&login_watch_, &QTimer::timeout, this, &CFrameWnd::CheckLoginState);
}

void CFrameWnd::InitWindow() {
  AppUiPrompt().SetFrame(this);
  log_window_ = std::make_unique<CLogWnd>();
  user_info_->ShowWindow(true);
  tray_ = new QSystemTrayIcon(windowIcon(), this);
  tray_->setToolTip(QString::fromUtf16(kProgramTitle));
  tray_menu_ = new QMenu(this);
  // The menu items go through OnTrayCommand with the same command codes that other callers use.
  tray_menu_->addAction(QStringLiteral("显示"), this, [this] { OnTrayCommand(kShowCommand); });
  tray_menu_->addAction(QStringLiteral("退出"), this, [this] { OnTrayCommand(kQuitCommand); });
  tray_->setContextMenu(tray_menu_);
  connect(tray_, &QSystemTrayIcon::activated, this, &CFrameWnd::OnTrayActivated);
  ui_->btn_test->hide();

  send_->InitControl();
  goods_store_->InitControl();
  site_->InitControl();
  setting_->InitControl();

  ui_->label_frame_title->setText(
      FormatString(u"%s V%s", QString::fromUtf16(kProgramTitle), QString::fromUtf16(kProgramVersion)));
  // Picks the first tab in Tab order that has a panel. With a web home set this is kWebHome,
  // otherwise the goods store.
  for (int tab = 0; tab < kTabs; ++tab) {
    if (panels_[tab]) {
      SelectTab(static_cast<Tab>(tab));
      break;
    }
  }
  login_watch_.start(kLoginWatchMs);
}

void CFrameWnd::SetDemoChatsWindow(QWidget* window) {
  demo_chats_ = window;
  ui_->btn_show_demo_chats->setVisible(window != nullptr);
}

void CFrameWnd::SelectTab(Tab tab) {
  ui_->tab_panels->setCurrentIndex(tab);
  options_[tab]->setChecked(true);
  // What another page changed meanwhile; unsaved settings are dropped.
  if (tab == kSite) site_->Refresh();
  if (tab == kSetting) setting_->LoadControls();
}

void CFrameWnd::SetAvatar(const QString& image) {
  // An unchanged image name skips reloading the icon, since the watch calls this every five
  // seconds.
  if (image == avatar_image_) return;
  avatar_image_ = image;
  ui_->btn_user_avater->setIcon(QIcon(QStringLiteral(":/skin/") + image));
}

void CFrameWnd::CheckLoginState() {
  const TaobaoAuth taobao = CurrentTaobaoAuth();
  // Signed in requires both a logged-in Alimama session and a non-empty Taobao session key.
  const bool logged_in = CurrentAlimamaSession().loggedIn && !taobao.session_key.isEmpty();
  SetAvatar(QString::fromUtf16(logged_in ? kAvatarOk : kAvatarFail));
  const qint64 now = CurrentClock().TickCount();
  // The first failed check reminds at once. Later ones remind only after more than 120000 ms since
  // the last reminder, so a reminder at tick 0 repeats at the first failed check after tick
  // 120000.
  if (!logged_in && (!last_reminder_ || now - *last_reminder_ > kLoginReminderMs)) {
    last_reminder_ = now;
    user_info_->ShowWindow(true);
    // The signal is sent only while the Taobao authorisation is not granted, even though the
    // status window is shown on every reminder.
    if (taobao.auth_state != TaobaoAuth::kAuthorised) emit TaobaoAuthReminder();
  }
  // The status box is refreshed on every tick, whether signed in or not.
  user_info_->Refresh();
}

void CFrameWnd::SaveSettings() {
  // One configuration snapshot is passed to all three savers.
  const AppConfig config = CurrentConfig();
  SaveSendSettings(config);
  SaveTemplates(config);
  SaveGeneralSettings(config);
}

void CFrameWnd::SaveAll() {
  SaveSettings();
  services_.goods().SavePool();
}

void CFrameWnd::RunCloseFlow() {
  // Saving happens before the dialog, so even a cancelled close has already saved.
  SaveAll();
  CExitWnd exit_dialog(this);
  switch (exit_dialog.exec()) {
    case CExitWnd::kHide:
      HideToTray();
      break;
    case CExitWnd::kQuit:
      WriteOutput(u"用户选择退出了软件\r\n\r\n");
      Quit();
      break;
    // kClosed, from the close button or Escape, leaves the window as it is.
    default:
      break;
  }
}

// The application then closes every window, this one included, and leaves
// its event loop; start-up saves the pool again once the workers are done.
void CFrameWnd::Quit() {
  // The flag is set before windows close, so closeEvent accepts instead of running the close flow
  // again.
  quitting_ = true;
  emit QuitRequested();
  QCoreApplication::quit();
}

void CFrameWnd::HideToTray() {
  // The icon is shown only while the window is hidden; ShowFromTray hides it again.
  tray_->show();
  hide();
}

void CFrameWnd::ShowFromTray() {
  tray_->hide();
  showNormal();
  raise();
  activateWindow();
}

void CFrameWnd::OnTrayActivated(QSystemTrayIcon::ActivationReason reason) {
  // The right button opens the menu by itself.
  if (reason == QSystemTrayIcon::Trigger) ShowFromTray();
}

void CFrameWnd::OnTrayCommand(int command) {
  if (command == kShowCommand) {
    ShowFromTray();
  } else if (command == kQuitCommand) {
    // The icon is hidden before quitting.
    tray_->hide();
    Quit();
  }
}

void CFrameWnd::closeEvent(QCloseEvent* event) {
  if (quitting_) {
    event->accept();
    return;
  }
  // Any close other than a quit is refused and turned into the close flow, which may hide, quit or
  // do nothing.
  event->ignore();
  RunCloseFlow();
}

}  // namespace prunko
