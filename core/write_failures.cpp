#include "core/write_failures.h"

#include <array>
#include <atomic>

#include "core/log_sink.h"

namespace prunko {
namespace {

struct KindTexts {
  const char16_t* name;
  const char16_t* kept;  // what a failed write leaves
};

constexpr std::array<KindTexts, 4> kKinds = {{
    {u"商品库", u"文件保持上次保存的内容"},
    {u"配置文件", u"文件保持上次保存的内容"},
    {u"发群历史记录", u"文件保持上次保存的内容"},
    {u"下载的图片或文件", u"没有留下不完整的文件"},
}};

std::array<std::atomic<bool>, kKinds.size()> failing{};

}  // namespace

void NoteWrite(WrittenFile kind, bool written, const QString& path) {
  const auto i = static_cast<size_t>(kind);
  // Only the thread that changes the state reports it.
  if (failing[i].exchange(!written) == !written) return;
  if (written) {
    LogPrint(u"%s又能正常保存了：%s", kKinds[i].name, path);
  } else {
    LogPrint(u"%s保存失败（磁盘已满或不能写入？），%s：%s", kKinds[i].name, kKinds[i].kept, path);
  }
}

}  // namespace prunko
