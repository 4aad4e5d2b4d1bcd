#pragma once

#include <QWidget>

#include <array>
#include <memory>

class QMenu;

namespace prunko {

namespace Ui {
class CPanelSendUI;
}

struct AppConfig;
class AppServices;
class CChatListUI;
class ChatList;
class SendEngine;
class SendLogModel;
class ServiceEvents;

// "微信群发": the chat tiles, the send log and the status line, the buttons
// that start and stop sending, and the boxes for the PIDs, the send
// settings and the time windows. Its buttons ask the send engine and the
// chat list; the send log and the status line follow the engine's reports.
// UI thread only.
class CPanelSendUI final : public QWidget {
  Q_OBJECT
 public:
  enum Command { kChatPid = 4034, kRemoveChat = 4035 };

  CPanelSendUI(AppServices& services, ServiceEvents& events, QWidget* parent = nullptr);
  ~CPanelSendUI() override;

  // The frame calls it once: the chats, the modes, the boxes.
  void InitControl();
  // A command of the chat tiles' menu on the tile last right-clicked.
  void RunCommand(int command);

  CChatListUI& chat_list();

 private:
  void ConnectControls();
  void ShowBox(QWidget* box);
  void StartSending();
  void StopSending();
  void ShowDefaultPidBox();
  void SaveDefaultPids();
  void OpenChatPidBox();
  void SaveChatPid();
  // The PIDs of a save that was accepted: in effect, on the tiles, in the file.
  void KeepPids(const AppConfig& edited);
  void ShowSendSettingBox();
  void SaveSendSettingsBox();
  void AddTimer();
  void RemoveTimer();
  void FillTimerList();
  void ShowSendCount();
  void ShowMenu(const QPoint& at);
  static void OpenHelp(const QString& query);

  std::unique_ptr<Ui::CPanelSendUI> ui_;
  SendEngine& engine_;
  ChatList& chats_;
  SendLogModel& send_log_;
  QMenu* menu_ = nullptr;
  // The four boxes that lie over the panel, hidden at start.
  std::array<QWidget*, 4> floating_boxes_{};
  int chosen_chat_ = -1;
};

}  // namespace prunko
