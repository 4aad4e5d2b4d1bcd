#include "ui/demo_desktop.h"

#include "core/file_util.h"
#include "core/log_sink.h"

namespace prunko {

std::unique_ptr<SimDemoWorld> StartDemoDesktop(SimDesktop& desktop, const QString& app_data_dir) {
  const QString path = WithTrailingSeparator(app_data_dir) + QString::fromUtf16(kDemoChatsFile);
  // UTF-8, for the text editors of the machines the demo runs on.
  QByteArray bytes;
  if (!ReadFileBytes(path, bytes)) {
    bytes = DefaultSimDemoChatsText().toUtf8();
    // One that is there but cannot be read stays as it is.
    if (FileExists(path)) {
      LogPrint(u"无法读取演示群聊文件%s，本次使用默认的演示群聊", path);
    } else if (!WriteFileBytes(path, bytes)) {
      LogPrint(u"无法写入演示群聊文件%s", path);
    }
  }
  const QString text = QString::fromUtf8(bytes);
  auto world = std::make_unique<SimDemoWorld>(desktop);
  world->Open(ParseSimDemoChats(text));
  return world;
}

}  // namespace prunko
