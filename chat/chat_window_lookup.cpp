#include "chat/chat_window_lookup.h"

#include "core/log_sink.h"

namespace prunko {

WindowHandle ChatWindowFor(WindowHandle window, const wchar_t* class_name, const QString& name) {
  Desktop& desktop = CurrentDesktop();
  if (window != 0 && desktop.IsWindow(window)) return window;
  return desktop.FindWindow(class_name, name.toStdWString().c_str());
}

// Pasting anyway would send whatever the user last copied to the group.
void LogClipboardFailure(const QString& name) {
  LogPrint(u"剪贴板被其他程序占用，无法放入要发送的内容，本次不发送到“%s”", name);
}

// Clicks and keys would go to whatever window the user is working in.
void LogForegroundFailure(const QString& name) {
  LogPrint(u"聊天窗口“%s”无法切换到前台，本次不模拟点击和按键", name);
}

}  // namespace prunko
