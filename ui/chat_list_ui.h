#pragma once

#include <QList>
#include <QWidget>

#include "chat/chat_list.h"

class QFrame;
class QGridLayout;

namespace prunko {

// The send panel's chat tiles: one 277 x 50 tile per chat with the client's
// badge, the chat's name (its first 20 characters) and the PID line. A
// right click on a tile selects it and asks for the menu; between tiles it
// clears the selection. UI thread only.
class CChatListUI final : public QWidget, public ChatListView {
  Q_OBJECT
 public:
  static constexpr int kNameChars = 20;

  explicit CChatListUI(QWidget* parent = nullptr);

  // ChatListView (UI thread).
  void ClearChatItems() override;
  void AddChatItem(ChatKind kind, const QString& name, const QString& pid_line) override;
  void RemoveChatItem(int index) override;

  int count() const { return static_cast<int>(tiles_.size()); }
  QFrame* tile(int index) const { return tiles_.at(index); }
  // The tile last chosen by a right click; -1 when none.
  int selected() const { return selected_; }

 signals:
  // "menu": a tile was right-clicked at `global_pos`.
  void MenuRequested(const QPoint& global_pos);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int TileAt(const QPoint& pos) const;
  void Highlight(int hot);
  void Relayout();

  QGridLayout* grid_ = nullptr;
  QList<QFrame*> tiles_;
  int selected_ = -1;
  bool loaded_template_ = false;
};

}  // namespace prunko
