#include "ui/skin_loader.h"

#include <QApplication>
#include <QFile>

// The resources of a static library are registered by hand, outside any
// namespace.
static void InitSkinResources() {
  Q_INIT_RESOURCE(skin);
  Q_INIT_RESOURCE(skin_images);
}

namespace prunko {

void LoadSkin(QApplication& app) {
  InitSkinResources();
  QFile style(QStringLiteral(":/skin/skin.qss"));
  if (style.open(QIODevice::ReadOnly)) app.setStyleSheet(QString::fromUtf8(style.readAll()));
}

QIcon ProgramIcon() { return QIcon(QStringLiteral(":/skin/Logo/128.png")); }

}  // namespace prunko
