#pragma once

#include <QTimer>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

#include "platform/sim/sim_demo_world.h"

namespace prunko {

namespace Ui {
class CDemoChatsWnd;
}

// The demo run's window onto its simulated chats: each chat with the number
// of messages it received, and the chosen chat's messages as they arrive
// (picture thumbnail and text). Hidden, never destroyed, when closed. UI
// thread only.
class CDemoChatsWnd final : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRefreshMs = 1000;

  explicit CDemoChatsWnd(const SimDemoWorld& world, QWidget* parent = nullptr);
  ~CDemoChatsWnd() override;

  // Takes in what the chats received since the last time.
  void Refresh();
  void SelectChat(int row);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void AddMessageRow(const SimMessage& message);
  QString ChatRowText(WindowHandle chat) const;

  std::unique_ptr<Ui::CDemoChatsWnd> ui_;
  const SimDemoWorld& world_;
  std::vector<WindowHandle> rows_;  // the chat of each row
  std::map<WindowHandle, std::vector<SimMessage>> received_;
  size_t taken_ = 0;  // messages of the desktop taken in so far
  WindowHandle shown_chat_ = 0;
  QTimer refresh_;
};

}  // namespace prunko
