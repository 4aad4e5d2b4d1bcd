#pragma once

#include <QWidget>

#include <array>
#include <memory>

#include "chat/chat_list.h"
#include "send/send_engine.h"
#include "send/send_listener.h"
#include "ui/send_log_model.h"

class QMenu;

namespace prunko {

namespace Ui {
class CPanelSendUI;
}

struct AppConfig;
class CChatListUI;
class CPanelGoodsStoreUI;
class GoodsManager;

// "微信群发": the chat tiles, the send log and the status line, the buttons
// that start and stop sending, and the boxes for the PIDs, the send
// settings and the time windows. It owns the send engine and the chat
// list, and is the engine's listener.
class CPanelSendUI final : public QWidget, public SendListener {
  Q_OBJECT
 public:
  enum Command { kChatPid = 4034, kRemoveChat = 4035 };

  // `goods_store` repaints the rows whose send status changes (may be null).
  CPanelSendUI(GoodsManager& goods, CPanelGoodsStoreUI* goods_store, QWidget* parent = nullptr,
               PipelineCalls& calls = ServicePipelineCalls());
  ~CPanelSendUI() override;

  // The frame calls it once: the chats, the modes, the boxes, the history.
  void InitControl();
  // A command of the chat tiles' menu on the tile last right-clicked.
  void RunCommand(int command);

  SendEngine& engine() { return *engine_; }
  ChatList& chats() { return chats_; }
  CChatListUI& chat_list();
  SendLogModel& send_log() { return send_log_; }

  // SendListener: from the send thread.
  void ShowSendProgress(const QString& status_text) override;
  void ShowGoodsSendRecord(const SendRecord& record) override;
  void ShowGoodsSendStatus(int pool_index) override;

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
  void AddRecordRow(const SendRecord& record);
  void ShowMenu(const QPoint& at);
  static void OpenHelp(const QString& query);

  std::unique_ptr<Ui::CPanelSendUI> ui_;
  CPanelGoodsStoreUI* goods_store_;
  ChatList chats_;
  std::unique_ptr<SendEngine> engine_;
  SendLogModel send_log_;
  QMenu* menu_ = nullptr;
  // The four boxes that lie over the panel, hidden at start.
  std::array<QWidget*, 4> floating_boxes_{};
  int chosen_chat_ = -1;
};

}  // namespace prunko
