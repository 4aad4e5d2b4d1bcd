#pragma once

#include <QString>

#include "platform/desktop.h"

namespace prunko {

// The chat window to send to: `window` while it still is one, else the
// window of `class_name` titled `name` (0 when there is none).
WindowHandle ChatWindowFor(WindowHandle window, const wchar_t* class_name, const QString& name);

// Logs why nothing was sent to the chat `name`.
void LogClipboardFailure(const QString& name);
void LogForegroundFailure(const QString& name);

}  // namespace prunko
