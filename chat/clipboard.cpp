#include "chat/clipboard.h"

#include "core/text_convert.h"

namespace prunko {
namespace {

QString AttributeValue(QString value) {
  value.replace(u'&', QStringLiteral("&amp;"));
  value.replace(u'<', QStringLiteral("&lt;"));
  value.replace(u'>', QStringLiteral("&gt;"));
  value.replace(u'"', QStringLiteral("&quot;"));
  value.replace(u'\'', QStringLiteral("&apos;"));
  return value;
}

QString CdataContent(QString text) { return text.replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>")); }

bool PutOnClipboard(WindowHandle window, std::uint32_t format, const ClipboardBytes& bytes) {
  Desktop& desktop = CurrentDesktop();
  if (!desktop.OpenClipboard(window)) return false;
  const bool set = desktop.EmptyClipboard() && desktop.SetClipboardData(format, bytes);
  return desktop.CloseClipboard() && set;
}

}  // namespace

QString QqRichPayload(const QString& picture_path, const QString& text) {
  return QStringLiteral("<QQRichEditFormat><Info version=\"1001\"></Info><EditElement type=\"1\" filepath=\"") +
         AttributeValue(picture_path) + QStringLiteral("\" shortcut=\"\" /><EditElement type=\"0\"><![CDATA[\r\n") +
         CdataContent(text) + QStringLiteral("]]></EditElement></QQRichEditFormat>");
}

QString WeChatPicturePayload(const QString& picture_path) {
  return QStringLiteral("<WeChatRichEditFormat><EditElement type=\"1\" filepath=\"") + AttributeValue(picture_path) +
         QStringLiteral("\" shortcut=\"\" /></WeChatRichEditFormat>");
}

QByteArray RichPayloadBytes(const QString& payload, bool utf8) {
  const QByteArray ansi = WideToAnsi(payload);
  QByteArray bytes = utf8 ? AnsiToUtf8(ansi) : ansi;
  bytes.append('\0');
  return bytes;
}

bool SetClipboardText(WindowHandle window, const QString& text) {
  ClipboardBytes bytes((static_cast<size_t>(text.size()) + 1) * 2, 0);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i].unicode();
    bytes[static_cast<size_t>(i) * 2] = static_cast<std::uint8_t>(unit & 0xFF);
    bytes[static_cast<size_t>(i) * 2 + 1] = static_cast<std::uint8_t>(unit >> 8);
  }
  return PutOnClipboard(window, win::CF_UNICODETEXT, bytes);
}

bool SetClipboardRich(WindowHandle window, const wchar_t* format_name, const QString& payload, bool utf8) {
  std::uint32_t format = CurrentDesktop().RegisterClipboardFormat(format_name);
  if (format == 0) format = win::CF_TEXT;
  const QByteArray bytes = RichPayloadBytes(payload, utf8);
  return PutOnClipboard(window, format, ClipboardBytes(bytes.begin(), bytes.end()));
}

}  // namespace prunko
