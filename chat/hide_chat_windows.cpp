#include "chat/hide_chat_windows.h"

#include "chat/chat_window_lookup.h"
#include "core/clock.h"
#include "platform/chat_clients.h"

namespace prunko {

void HideChatWindows(const QList<ChatTarget>& chats, bool hide) {
  Desktop& desktop = CurrentDesktop();
  DesktopPoint cascade{100, 100};
  for (const ChatTarget& chat : chats) {
    const bool wechat = chat.kind == ChatKind::kWeChat;
    const WindowHandle window = ChatWindowFor(chat.hwnd, ChatWindowClass(chat.kind), chat.name);
    if (window == 0) continue;
    if (desktop.IsIconic(window)) desktop.SendMessage(window, win::WM_SYSCOMMAND, win::SC_RESTORE, 0);
    if (wechat) {
      desktop.ShowWindow(window, hide ? win::SW_HIDE : win::SW_SHOWNORMAL);
    } else {
      constexpr std::uint32_t kKeepSize = win::SWP_NOSIZE | win::SWP_NOZORDER;
      std::uint32_t ex_style = desktop.GetWindowExStyle(window);
      if (hide) {
        DesktopRect client;
        desktop.GetClientRect(window, client);
        desktop.SetWindowPos(window, 0, -(client.right - client.left) - 1, cascade.y - 99, 0, 0, kKeepSize);
        ex_style = (ex_style & ~win::WS_EX_APPWINDOW) | win::WS_EX_TOOLWINDOW;
      } else {
        desktop.SetWindowPos(window, 0, cascade.x, cascade.y, 0, 0, kKeepSize);
        ex_style = (ex_style & ~win::WS_EX_TOOLWINDOW) | win::WS_EX_APPWINDOW;
      }
      desktop.ShowWindow(window, win::SW_HIDE);
      desktop.SetWindowExStyle(window, ex_style);
      desktop.ShowWindow(window, win::SW_SHOWNORMAL);
      CurrentClock().Sleep(10);
    }
    cascade.x += 30;
    cascade.y += 20;
  }
}

}  // namespace prunko
