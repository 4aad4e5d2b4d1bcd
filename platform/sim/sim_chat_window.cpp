#include "platform/sim/sim_chat_window.h"

#include <QXmlStreamReader>

#include "core/text_convert.h"

namespace prunko {
namespace {

// XML readers fold CR and CR LF into LF; the clients keep them.
constexpr QChar kKeptCr(0xE00D);

QString BytesUntilNul(const ClipboardBytes& bytes, bool utf8) {
  QByteArray narrow(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  const qsizetype nul = narrow.indexOf('\0');
  if (nul >= 0) narrow.truncate(nul);
  return utf8 ? QString::fromUtf8(narrow) : AnsiToWide(narrow);
}

QString Utf16UntilNul(const ClipboardBytes& bytes) {
  QString text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const char16_t unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (unit == 0) break;
    text.append(QChar(unit));
  }
  return text;
}

DesktopPoint PointOf(std::intptr_t lparam) {
  return {static_cast<int>(static_cast<std::int16_t>(lparam & 0xFFFF)),
          static_cast<int>(static_cast<std::int16_t>((lparam >> 16) & 0xFFFF))};
}

class ChatWindowProc final : public SimWindowProc {
 public:
  ChatWindowProc(ChatKind kind, std::shared_ptr<SimClientSettings> settings)
      : kind_(kind), settings_(std::move(settings)) {}

  void OnMessage(SimDesktop& desktop, WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                 std::intptr_t lparam) override {
    switch (message) {
      case win::WM_LBUTTONDOWN:
        pressed_at_ = PointOf(lparam);
        break;
      case win::WM_LBUTTONUP:
        Click(desktop, window, PointOf(lparam));
        break;
      case win::WM_PASTE:
        Paste(desktop);
        break;
      case win::WM_KEYDOWN:
        if (wparam == win::VK_V && desktop.CtrlDownFor(window)) Paste(desktop);
        if (wparam == win::VK_RETURN) Enter(desktop, window);
        break;
      case win::WM_SYSKEYDOWN:
        if (wparam == win::VK_S && (lparam & win::kAltContextBit)) Send(desktop, window);
        break;
    }
  }

 private:
  struct Size {
    int width = 0;
    int height = 0;
  };

  static Size SizeOf(SimDesktop& desktop, WindowHandle window) {
    const DesktopRect r = desktop.WindowState(window).value_or(SimWindow{}).rect;
    return {r.right - r.left, r.bottom - r.top};
  }

  bool InInputBox(Size s, DesktopPoint p) const {
    const int top = kind_ == ChatKind::kWeChat ? s.height - 150 : s.height - 130;
    return p.x >= 0 && p.x < s.width && p.y >= top && p.y < s.height - 40;
  }

  bool InSendButton(Size s, DesktopPoint p) const {
    return kind_ == ChatKind::kWeChat && p.x >= s.width - 110 && p.x < s.width - 10 && p.y >= s.height - 35 &&
           p.y < s.height - 5;
  }

  void Click(SimDesktop& desktop, WindowHandle window, DesktopPoint released_at) {
    if (!pressed_at_) return;
    const DesktopPoint pressed_at = *pressed_at_;
    pressed_at_.reset();
    const Size size = SizeOf(desktop, window);
    if (InInputBox(size, pressed_at) && InInputBox(size, released_at)) {
      input_focused_ = true;
    } else if (InSendButton(size, pressed_at) && InSendButton(size, released_at)) {
      Send(desktop, window);
    } else {
      input_focused_ = false;
    }
  }

  void Paste(SimDesktop& desktop) {
    if (!input_focused_) return;
    const bool wechat = kind_ == ChatKind::kWeChat;
    if (auto rich = desktop.ReadClipboard(RichFormat(kind_))) {
      if (auto paste = ParseSimRichPaste(BytesUntilNul(*rich, wechat))) {
        pictures_ += paste->pictures;
        text_ += paste->text;
      }
    } else if (auto unicode = desktop.ReadClipboard(L"CF_UNICODETEXT")) {
      text_ += Utf16UntilNul(*unicode);
    } else if (auto ansi = desktop.ReadClipboard(L"CF_TEXT")) {
      text_ += BytesUntilNul(*ansi, false);
    }
  }

  void Enter(SimDesktop& desktop, WindowHandle window) {
    const bool ctrl_sends = settings_->send_key.load() == SimSendKey::kCtrlEnter;
    if (desktop.CtrlDownFor(window) == ctrl_sends) {
      Send(desktop, window);
    } else if (input_focused_) {
      text_ += u"\r\n";
    }
  }

  void Send(SimDesktop& desktop, WindowHandle window) {
    if (pictures_.isEmpty() && text_.isEmpty()) return;
    const SimWindow state = desktop.WindowState(window).value_or(SimWindow{});
    desktop.Deliver({window, QString::fromStdWString(state.title), pictures_, text_});
    const bool sent_picture = !pictures_.isEmpty();
    pictures_.clear();
    text_.clear();
    if (kind_ == ChatKind::kWeChat && sent_picture && settings_->cache_full) {
      const DesktopRect r = state.rect;
      const int x = (r.left + r.right) / 2 - 150;
      const int y = (r.top + r.bottom) / 2 - 80;
      const WindowHandle alert = desktop.AddWindowLocked(
          {kWeChatAlertClass, kWeChatAlertTitle, 0, 0, {x, y, x + 300, y + 160}, SimWeChat::kThread},
          MakeSimAlertProc());
      desktop.Activate(alert);
    }
  }

  const ChatKind kind_;
  const std::shared_ptr<SimClientSettings> settings_;
  std::optional<DesktopPoint> pressed_at_;
  bool input_focused_ = false;
  QStringList pictures_;
  QString text_;
};

class AlertProc final : public SimWindowProc {
 public:
  void OnMessage(SimDesktop& desktop, WindowHandle window, std::uint32_t message, std::uintptr_t,
                 std::intptr_t lparam) override {
    const DesktopRect r = desktop.WindowState(window).value_or(SimWindow{}).rect;
    const DesktopPoint p = PointOf(lparam);
    const bool on_close = p.x >= r.right - r.left - 40 && p.x < r.right - r.left && p.y >= 0 && p.y < 40;
    if (message == win::WM_LBUTTONDOWN) pressed_on_close_ = on_close;
    if (message == win::WM_LBUTTONUP && pressed_on_close_ && on_close) desktop.CloseWindowLocked(window);
  }

 private:
  bool pressed_on_close_ = false;
};

}  // namespace

std::unique_ptr<SimWindowProc> MakeSimChatWindowProc(ChatKind kind, std::shared_ptr<SimClientSettings> settings) {
  return std::make_unique<ChatWindowProc>(kind, std::move(settings));
}

std::unique_ptr<SimWindowProc> MakeSimAlertProc() { return std::make_unique<AlertProc>(); }

std::optional<SimRichPaste> ParseSimRichPaste(const QString& xml) {
  QString kept = xml;
  kept.replace(QChar(u'\r'), kKeptCr);
  QXmlStreamReader reader(kept);
  SimRichPaste paste;
  while (!reader.atEnd()) {
    reader.readNext();
    if (!reader.isStartElement() || reader.name() != u"EditElement") continue;
    const auto type = reader.attributes().value(QStringLiteral("type"));
    if (type == u"1") {
      paste.pictures.append(reader.attributes().value(QStringLiteral("filepath")).toString());
    } else if (type == u"0") {
      paste.text += reader.readElementText();
    }
  }
  if (reader.hasError()) return std::nullopt;
  paste.text.replace(kKeptCr, QChar(u'\r'));
  return paste;
}

}  // namespace prunko
