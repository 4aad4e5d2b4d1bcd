/*
 * Builds the sending panel: the chat tiles, the send log list, the start and stop buttons, and
 * floating boxes for default and per-chat PIDs, send settings and time windows. Each box is filled
 * from a copy of the current config when shown. Saving runs the input through a helper, writes the
 * result into the shared config through UpdateConfig, then saves the affected part. The send
 * engine holds the chat list view for the panel's lifetime, and progress and counts arrive through
 * the service events. InitControl must run before the chat menu is used, since it creates the
 * menu.
 */
#include "ui/panel_send.h"

#include <QMenu>
#include <QRegularExpressionValidator>

#include "alimama/alimama_session.h"
#include "chat/chat_discovery.h"
#include "chat/hide_chat_windows.h"
#include "core/app_config.h"
#include "core/config_file.h"
#include "core/prompt.h"
#include "net/endpoints.h"
#include "platform/shell.h"
#include "send/app_services.h"
#include "send/send_settings.h"
#include "ui/chat_list_ui.h"
#include "ui/list_columns.h"
#include "ui/service_events.h"
#include "ui_panel_send.h"

namespace prunko {
namespace {

// Listed in the order of the SendMode values: a mode's value is its index in the mode combo box.
const char16_t* const kModeNames[] = {u"前台模拟发送，占用鼠标键盘", u"半后台发送，偶尔干扰键盘", u"全后台发送，几乎不干扰用户"};

QString Number(int value) { return QString::number(value); }

}  // namespace

CPanelSendUI::CPanelSendUI(AppServices& services, ServiceEvents& events, QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::CPanelSendUI>()),
      engine_(services.engine()),
      chats_(services.chats()),
      send_log_(events.send_log()) {
  ui_->setupUi(this);
  // Both PID boxes hold the link by its documented name.
  ui_->open_help_pid_page_2->setObjectName(QStringLiteral("open_help_pid_page"));
  ui_->list_send_log->setModel(&send_log_);
  SetUpListView(*ui_->list_send_log, SendLogModel::kColumns);
  const auto digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this);
  // Only digits, or nothing, can be typed into the five numeric settings.
  for (QLineEdit* edit : {ui_->edit_send_min_commission_rate, ui_->edit_send_interval_time,
                          ui_->edit_send_filter_repeat_days, ui_->edit_send_copytext_delay,
                          ui_->edit_send_every_chat_interval_time}) {
    edit->setValidator(digits);
  }
  // The four floating boxes are raised over the panel here and hidden together in InitControl.
  floating_boxes_ = {ui_->box_default_pid_setting, ui_->box_chat_pid_setting, ui_->box_send_setting,
                     ui_->box_timer_setting};
  for (QWidget* box : floating_boxes_) box->raise();
  // The engine keeps this view until the destructor clears it, so it never holds a pointer to a
  // destroyed list.
  engine_.SetChatListView(ui_->chat_list);
  ConnectControls();
  connect(&events, &ServiceEvents::SendProgressShown, ui_->label_send_status, &QLabel::setText);
  connect(&events, &ServiceEvents::SendRecordShown, this, &CPanelSendUI::ShowSendCount);
  // Shows the count once before any SendRecordShown arrives.
  ShowSendCount();
}

CPanelSendUI::~CPanelSendUI() { engine_.SetChatListView(nullptr); }

CChatListUI& CPanelSendUI::chat_list() { return *ui_->chat_list; }

void CPanelSendUI::InitControl() {
  // Both actions carry their command values for RunCommand.
  menu_ = new QMenu(this);
  menu_->addAction(QStringLiteral("分群PID"))->setData(kChatPid);
  menu_->addAction(QStringLiteral("删除"))->setData(kRemoveChat);
  RefreshChats(chats_, ui_->chat_list);
  // The items are added before setCurrentIndex picks one of them by the mode's value.
  for (const char16_t* name : kModeNames) ui_->combo_send_mode->addItem(QString::fromUtf16(name));
  const AppConfig config = CurrentConfig();
  const SendMode mode = SendModeOf(config.mode);
  ui_->combo_send_mode->setCurrentIndex(static_cast<int>(mode));
  // Hiding chat windows applies only outside the foreground mode, so the switch is shown only
  // there.
  ui_->checkbox_hide_chat_window->setVisible(mode != SendMode::kForeground);
  for (QWidget* box : floating_boxes_) box->hide();
  // Sending starts stopped: only the start button works until StartSending succeeds.
  ui_->btn_stop_send->setEnabled(false);
}

void CPanelSendUI::ConnectControls() {
  connect(ui_->btn_start_send, &QPushButton::clicked, this, &CPanelSendUI::StartSending);
  connect(ui_->btn_stop_send, &QPushButton::clicked, this, &CPanelSendUI::StopSending);
  // The general help page opens with no query; both PID links add name=union_pid.
  connect(ui_->open_help_page, &QPushButton::clicked, this, [] { OpenHelp(QString()); });
  for (QPushButton* link : {ui_->open_help_pid_page, ui_->open_help_pid_page_2}) {
    connect(link, &QPushButton::clicked, this, [] { OpenHelp(QStringLiteral("name=union_pid")); });
  }
  connect(ui_->btn_get_chatwnd_list, &QPushButton::clicked, this, [this] { RefreshChats(chats_, ui_->chat_list); });
  connect(ui_->btn_show_default_pid_setting, &QPushButton::clicked, this, &CPanelSendUI::ShowDefaultPidBox);
  connect(ui_->btn_close_default_pid_box, &QPushButton::clicked, ui_->box_default_pid_setting, &QWidget::hide);
  connect(ui_->btn_close_chat_pid_box, &QPushButton::clicked, ui_->box_chat_pid_setting, &QWidget::hide);
  connect(ui_->btn_close_send_setting_box, &QPushButton::clicked, ui_->box_send_setting, &QWidget::hide);
  connect(ui_->btn_save_default_pid, &QPushButton::clicked, this, &CPanelSendUI::SaveDefaultPids);
  connect(ui_->btn_save_chat_pid, &QPushButton::clicked, this, &CPanelSendUI::SaveChatPid);
  connect(ui_->btn_show_send_setting, &QPushButton::clicked, this, &CPanelSendUI::ShowSendSettingBox);
  connect(ui_->btn_save_send_setting, &QPushButton::clicked, this, &CPanelSendUI::SaveSendSettingsBox);
  // The timer list is filled from the current config each time the box opens.
  connect(ui_->btn_show_timer_setting, &QPushButton::clicked, this, [this] {
    ShowBox(ui_->box_timer_setting);
    FillTimerList();
  });
  // Closing the timer box is when the time windows are saved.
  connect(ui_->btn_close_timer_box, &QPushButton::clicked, this, [this] {
    ui_->box_timer_setting->hide();
    SaveTimers(CurrentConfig());
  });
  connect(ui_->btn_add_timer, &QPushButton::clicked, this, &CPanelSendUI::AddTimer);
  connect(ui_->btn_remove_timer, &QPushButton::clicked, this, &CPanelSendUI::RemoveTimer);
  // Clears the time windows from the config and the list; they are saved only when the timer box
  // is closed.
  connect(ui_->btn_clear_timer, &QPushButton::clicked, this, [this] {
    UpdateConfig([](AppConfig& c) { c.timers.clear(); });
    ui_->list_timer->clear();
  });
  // Hides or shows the chats known at this moment; chats found later are not affected by this
  // toggle.
  connect(ui_->checkbox_hide_chat_window, &QCheckBox::toggled, this,
          [this](bool hide) { HideChatWindows(chats_.Snapshot(), hide); });
  // The label follows the box's state, and the engine is told of each change.
  connect(ui_->checkbox_timer_active, &QCheckBox::toggled, this, [this](bool active) {
    ui_->checkbox_timer_active->setText(active ? QStringLiteral("已启用") : QStringLiteral("未启用"));
    engine_.SetTimerActive(active);
  });
  connect(ui_->chat_list, &CChatListUI::MenuRequested, this, &CPanelSendUI::ShowMenu);
}

// A query is appended with '&' when the base already holds a '?', and with '?' otherwise. A base
// without '?' thus becomes base?name=union_pid.
void CPanelSendUI::OpenHelp(const QString& query) {
  const QString pages = CurrentEndpoints().help_pages;
  OpenWithDefaultHandler(query.isEmpty() ? pages : pages + (pages.contains(u'?') ? u'&' : u'?') + query);
}

void CPanelSendUI::ShowBox(QWidget* box) {
  box->show();
  box->raise();
}

void CPanelSendUI::StartSending() {
  // The buttons swap only when the engine accepts the start; a refused start leaves them as they
  // are.
  if (!engine_.StartSending()) return;
  ui_->btn_start_send->setEnabled(false);
  ui_->btn_stop_send->setEnabled(true);
}

void CPanelSendUI::StopSending() {
  // Stopping always swaps the buttons back.
  engine_.StopSending();
  ui_->btn_start_send->setEnabled(true);
  ui_->btn_stop_send->setEnabled(false);
}

// --- The PID boxes.

void CPanelSendUI::ShowDefaultPidBox() {
  // A tip from an earlier save is cleared before the box shows.
  ui_->label_default_pid_tips->clear();
  const AppConfig config = CurrentConfig();
  ui_->edit_wx_default_pid->setText(config.wx_default_pid);
  ui_->edit_qq_default_pid->setText(config.qq_default_pid);
  ShowBox(ui_->box_default_pid_setting);
}

void CPanelSendUI::SaveDefaultPids() {
  // Works on a copy that ApplyDefaultPids may edit. Only a saved outcome copies the PIDs into the
  // shared config, so refused input leaves it as it was.
  AppConfig config = CurrentConfig();
  const PidOutcome outcome = ApplyDefaultPids(ui_->edit_wx_default_pid->text(), ui_->edit_qq_default_pid->text(),
                                              CurrentAlimamaSession().memberId, config, chats_);
  ui_->label_default_pid_tips->setText(outcome.tip);
  if (outcome.saved) KeepPids(config);
}

void CPanelSendUI::KeepPids(const AppConfig& edited) {
  // Copies only the three PID fields inside the config update, so other fields changed meanwhile
  // are kept. It then redraws the chat tiles and saves the PIDs from the config as it now stands.
  UpdateConfig([&](AppConfig& c) {
    c.wx_default_pid = edited.wx_default_pid;
    c.qq_default_pid = edited.qq_default_pid;
    c.chat_pids = edited.chat_pids;
  });
  RebuildChatList(chats_, ui_->chat_list);
  SavePids(CurrentConfig());
}

void CPanelSendUI::OpenChatPidBox() {
  const QList<ChatTarget> chats = chats_.Snapshot();
  // chosen_chat_ is the tile index taken at the menu. -1, or an index past the current snapshot,
  // opens nothing.
  if (chosen_chat_ < 0 || chosen_chat_ >= chats.size()) return;
  const ChatTarget& chat = chats[chosen_chat_];
  ui_->label_chat_pid_tips->clear();
  ui_->label_chat_name->setText(QStringLiteral("群名：") + chat.name);
  ui_->edit_chat_pid->setText(chat.pid);
  ui_->edit_chat_tail->setText(chat.tail);
  ShowBox(ui_->box_chat_pid_setting);
}

void CPanelSendUI::SaveChatPid() {
  AppConfig config = CurrentConfig();
  const PidOutcome outcome = ApplyChatPid(chosen_chat_, ui_->edit_chat_pid->text(), ui_->edit_chat_tail->text(),
                                          CurrentAlimamaSession().memberId, config, chats_);
  ui_->label_chat_pid_tips->setText(outcome.tip);
  // On refusal the box stays open with the tip showing why; on success it closes.
  if (!outcome.saved) return;
  KeepPids(config);
  ui_->box_chat_pid_setting->hide();
}

// --- Send settings and time windows.

void CPanelSendUI::ShowSendSettingBox() {
  const AppConfig config = CurrentConfig();
  ui_->edit_send_min_commission_rate->setText(Number(config.min_commission_rate));
  ui_->edit_send_interval_time->setText(Number(config.interval_time));
  ui_->edit_send_filter_repeat_days->setText(Number(config.filt_repeat_days));
  ui_->edit_send_copytext_delay->setText(Number(config.copytext_delay));
  ui_->edit_send_every_chat_interval_time->setText(Number(config.every_chat_interval_time));
  ui_->combo_send_qq_keyboard->setCurrentIndex(config.qq_keyboard);
  ui_->combo_send_mode->setCurrentIndex(static_cast<int>(SendModeOf(config.mode)));
  ShowBox(ui_->box_send_setting);
  // Cleared so that a message from an earlier save does not linger.
  ui_->label_send_setting_tips->clear();
}

void CPanelSendUI::SaveSendSettingsBox() {
  // All five texts and both combo indexes are read before the config is touched; ApplySendSettings
  // decides what is kept and which tip to show.
  const SendSettingsInput input{ui_->edit_send_min_commission_rate->text(),
                                ui_->edit_send_interval_time->text(),
                                ui_->edit_send_filter_repeat_days->text(),
                                ui_->edit_send_copytext_delay->text(),
                                ui_->edit_send_every_chat_interval_time->text(),
                                ui_->combo_send_qq_keyboard->currentIndex(),
                                ui_->combo_send_mode->currentIndex()};
  SendSettingsOutcome outcome;
  UpdateConfig([&](AppConfig& c) { outcome = ApplySendSettings(input, c); });
  // The hide switch appears or disappears with the chosen mode.
  ui_->checkbox_hide_chat_window->setVisible(outcome.show_hide_switch);
  // The send settings are saved whatever the outcome, from the config as ApplySendSettings left
  // it.
  SaveSendSettings(CurrentConfig());
  ui_->label_send_setting_tips->setText(outcome.tip);
}

void CPanelSendUI::AddTimer() {
  TimerOutcome outcome;
  UpdateConfig([&](AppConfig& c) {
    // The hours go in as typed; AddTimerWindow decides whether a window is added to c.timers.
    outcome = AddTimerWindow(ui_->edit_timer_start_hour->text(), ui_->edit_timer_end_hour->text(), c.timers);
  });
  // A refused window is explained in a box built from the outcome, and the list is not refilled.
  if (!outcome.added) {
    CurrentPrompt().Show({outcome.box_text, outcome.box_title, PromptIcon::kInformation, true});
    return;
  }
  FillTimerList();
}

void CPanelSendUI::RemoveTimer() {
  const int row = ui_->list_timer->currentRow();
  bool removed = false;
  UpdateConfig([&](AppConfig& c) {
    // The row must exist in both the config and the list. With no selection currentRow is -1, and
    // nothing is removed.
    if (row < 0 || row >= c.timers.size() || row >= ui_->list_timer->count()) return;
    c.timers.removeAt(row);
    removed = true;
  });
  if (!removed) {
    CurrentPrompt().Show({QStringLiteral("请先在列表中选择要删除的定时计划"), QStringLiteral("未选择定时计划"),
                          PromptIcon::kInformation, true});
    return;
  }
  FillTimerList();
}

void CPanelSendUI::FillTimerList() {
  ui_->list_timer->clear();
  const QList<TimerWindow> timers = CurrentConfig().timers;
  // Rows are numbered from 1, so the first window shows as row 1.
  for (int i = 0; i < timers.size(); ++i) ui_->list_timer->addItem(TimerRowText(i + 1, timers[i]));
}

// --- The chat tiles' menu.

void CPanelSendUI::ShowMenu(const QPoint& at) {
  // The window is activated before the menu opens.
  window()->activateWindow();
  if (const QAction* chosen = menu_->exec(at)) RunCommand(chosen->data().toInt());
}

void CPanelSendUI::RunCommand(int command) {
  if (command == kChatPid) {
    // The tile selected at the menu is kept, so SaveChatPid later saves to the same chat.
    chosen_chat_ = ui_->chat_list->selected();
    OpenChatPidBox();
  } else if (command == kRemoveChat) {
    RemoveChat(chats_, ui_->chat_list, ui_->chat_list->selected());
  }
}

// --- The send engine's reports.

void CPanelSendUI::ShowSendCount() {
  // The count is the send log's row count: 12 rows show as （12个）.
  ui_->label_send_count->setText(QStringLiteral("（%1个）").arg(send_log_.rowCount()));
}

}  // namespace prunko
