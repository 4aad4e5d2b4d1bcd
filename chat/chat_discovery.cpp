#include "chat/chat_discovery.h"

#include "core/app_config.h"
#include "core/log_sink.h"
#include "platform/chat_clients.h"

namespace prunko {
namespace {

constexpr int kTextChars = 512;
constexpr std::uint32_t kEdgeBits = win::WS_EX_WINDOWEDGE | win::WS_EX_CLIENTEDGE;

// Only A-Z: the QQ titles are compared as the client's own lookups do.
QString LowerAscii(QString text) {
  for (QChar& c : text) {
    if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + (u'a' - u'A'));
  }
  return text;
}

bool IsQqChatTitle(const QString& lowered) {
  if (lowered.isEmpty() || lowered == u"qq") return false;
  for (const char16_t* excluded : {u"会话", u"txmenu", u"qqpctray", u"window"}) {
    if (lowered.contains(QStringView(excluded))) return false;
  }
  return true;
}

ChatTarget MakeTarget(const AppConfig& config, ChatKind kind, WindowHandle window, const QString& name) {
  ChatTarget target{kind, window, name, DefaultPid(config, kind), QString()};
  for (const ChatPidEntry& entry : config.chat_pids) {
    if (entry.chat_name == name) {
      target.pid = entry.pid;
      target.tail = entry.tail;
      break;
    }
  }
  LogPrint(u"将 %s 添加到发送队列", name);
  return target;
}

void Show(ChatListView* view, const ChatTarget& target) {
  if (view) view->AddChatItem(target.kind, target.name, target.pid.isEmpty() ? QStringLiteral("未设置推广位PID") : target.pid);
}

}  // namespace

std::optional<ChatWindow> ClassifyChatWindow(Desktop& desktop, WindowHandle window) {
  const std::wstring class_name = desktop.GetClassName(window, kTextChars);
  if (class_name == kWeChatChatClass) {
    const QString title = QString::fromStdWString(desktop.GetWindowText(window, kTextChars));
    LogPrint(u"刷新到微信窗口：%s", title);
    return ChatWindow{ChatKind::kWeChat, title};
  }
  if (class_name != kQqChatClass) return std::nullopt;
  if (!(desktop.GetWindowStyle(window) & win::WS_MAXIMIZEBOX)) return std::nullopt;
  if (!(desktop.GetWindowExStyle(window) & kEdgeBits)) return std::nullopt;
  const QString lowered = LowerAscii(QString::fromStdWString(desktop.GetWindowText(window, kTextChars)));
  if (!IsQqChatTitle(lowered)) return std::nullopt;
  return ChatWindow{ChatKind::kQq, lowered};
}

void RefreshChats(ChatList& chats, ChatListView* view) {
  if (view) view->ClearChatItems();
  Desktop& desktop = CurrentDesktop();
  const AppConfig config = CurrentConfig();
  QList<ChatTarget> found;
  for (WindowHandle window : desktop.EnumWindows()) {
    const std::optional<ChatWindow> chat = ClassifyChatWindow(desktop, window);
    if (!chat) continue;
    found.append(MakeTarget(config, chat->kind, window, chat->name));
    Show(view, found.back());
  }
  chats.Replace(found);
}

void AddChat(ChatList& chats, ChatListView* view, ChatKind kind, WindowHandle window, const QString& title) {
  const ChatTarget target = MakeTarget(CurrentConfig(), kind, window, title);
  chats.Append(target);
  Show(view, target);
}

void RebuildChatList(const ChatList& chats, ChatListView* view) {
  if (!view) return;
  view->ClearChatItems();
  for (const ChatTarget& target : chats.Snapshot()) view->AddChatItem(target.kind, target.name, target.pid);
}

void RemoveChat(ChatList& chats, ChatListView* view, int index) {
  if (chats.RemoveAt(index) && view) view->RemoveChatItem(index);
}

}  // namespace prunko
