#pragma once

#include <QtGlobal>

namespace prunko {

// The operating system's number for the calling thread, as log lines show it.
quint64 CurrentThreadId();

// Whether the caller runs on the UI thread: the thread of the application
// object. False everywhere while there is none (tools, most tests).
bool IsUiThread();

}  // namespace prunko
