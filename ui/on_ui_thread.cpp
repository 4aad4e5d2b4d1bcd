#include "ui/on_ui_thread.h"

#include <QtGlobal>

namespace prunko {

void RefuseToWaitUnderPoolLock() {
  qFatal("RunOnUiThread: waiting for the UI thread while holding pool_lock would deadlock");
}

}  // namespace prunko
