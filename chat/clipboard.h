#pragma once

#include <QByteArray>
#include <QString>

#include "platform/chat_clients.h"
#include "platform/desktop.h"

namespace prunko {

// The messages the chat clients take in their own clipboard formats.

// QQ's message of a picture and a text. The path is escaped as an attribute
// value, and a "]]>" inside the text is split across two CDATA sections, so
// the message stays well-formed whatever the text holds.
QString QqRichPayload(const QString& picture_path, const QString& text);
// WeChat's message of a picture alone.
QString WeChatPicturePayload(const QString& picture_path);

// The bytes each puts on the clipboard: NUL-terminated, in the ANSI code
// page or, with `utf8`, converted from there to UTF-8.
QByteArray RichPayloadBytes(const QString& payload, bool utf8);

// Puts the text on the clipboard as CF_UNICODETEXT. False when the
// clipboard could not be opened or set.
bool SetClipboardText(WindowHandle window, const QString& text);
// Puts the payload under the registered format `format_name` (CF_TEXT when
// the name cannot be registered). False when the clipboard could not be
// opened or set.
bool SetClipboardRich(WindowHandle window, const wchar_t* format_name, const QString& payload, bool utf8);

}  // namespace prunko
