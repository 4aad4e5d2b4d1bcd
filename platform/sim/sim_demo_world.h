#pragma once

#include <QString>

#include <map>
#include <string>
#include <vector>

#include "platform/sim/sim_chat_clients.h"
#include "platform/sim/sim_chat_window.h"

namespace prunko {

// One chat of the demo desktop.
struct SimDemoChat {
  ChatKind kind = ChatKind::kWeChat;
  std::wstring name;
  bool operator==(const SimDemoChat&) const = default;
};

// The demo's chats from its seed file: one a line, "微信:" or "QQ:" and the
// chat's name; blank lines and lines starting with '#' are passed over, as
// is a line of any other form.
std::vector<SimDemoChat> ParseSimDemoChats(const QString& text);
// What the seed file holds when nobody has changed it.
QString DefaultSimDemoChatsText();

// The demo run's simulated WeChat and QQ on a desktop, with their group
// windows open and dragged out, ready for the send engine.
class SimDemoWorld {
 public:
  explicit SimDemoWorld(SimDesktop& desktop);

  // Logs WeChat in and opens the chats, each a little below the last.
  void Open(const std::vector<SimDemoChat>& chats);
  // The chats opened, by window.
  const std::map<WindowHandle, SimDemoChat>& chats() const { return chats_; }
  // What the chats received, in order, from the `from`th message on
  // (thread-safe).
  std::vector<SimMessage> Delivered(size_t from = 0) const { return desktop_.Delivered(from); }
  // What the chat `chat` received, in order (thread-safe).
  std::vector<SimMessage> ReceivedBy(WindowHandle chat) const;

 private:
  SimDesktop& desktop_;
  SimWeChat wechat_;
  SimQq qq_;
  std::map<WindowHandle, SimDemoChat> chats_;
};

}  // namespace prunko
