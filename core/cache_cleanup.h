#pragma once

#include <QStringList>

#include "core/clock.h"

namespace prunko {

// The pictures older than 3 days in the picture folder and the files older
// than 7 days in the program's "Log" folder.
QStringList StaleCacheFiles();

// The start-up's clean-up, on a thread of its own: after 10 s (unless `stop`
// came first: then nothing) it scans; above 1000 stale files it asks (owned
// by the frame) and deletes them on Yes. Returns how many it deleted.
int CleanStaleCache(const Event& stop);

}  // namespace prunko
