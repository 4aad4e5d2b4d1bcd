/*
 * Gives web pages a window.external object whose three calls reach ClientCall through Qt
 * WebChannel. PageScript joins Qt's qwebchannel.js resource with a bridge script that queues calls
 * until the channel connects and then replays them in order. The goods calls convert the page's
 * text with WideToAnsi and hand it to GoodsManager.
 */
#include "ui/web/client_call.h"

#include <QFile>

#include "core/prompt.h"
#include "core/text_convert.h"
#include "goods/goods_manager.h"

namespace prunko {
namespace {

// flag uses n === n to reject NaN: "abc" and "0" give false, while "2" gives true. Calls made
// before the channel connects wait in the waiting array and are replayed in arrival order.
constexpr char kBridge[] = R"js(
(function () {
  var bridge = null, waiting = [];
  function call(name, args) {
    if (bridge) bridge[name].apply(bridge, args); else waiting.push([name, args]);
  }
  function flag(value) { var n = Number(value); return n === n && n !== 0; }
  var external = {
    CppCall: function () { call("CppCall", []); },
    AddOneGoods: function (text, check) {
      if (arguments.length >= 2) call("AddOneGoods", [String(text), flag(check)]);
    },
    AddBetchGoods: function (text, check) {
      if (arguments.length >= 2) call("AddBetchGoods", [String(text), flag(check)]);
    }
  };
  Object.defineProperty(window, "external", {value: external, configurable: true});
  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.external;
    waiting.forEach(function (c) { bridge[c[0]].apply(bridge, c[1]); });
    waiting = [];
  });
})();
)js";

}  // namespace

ClientCall::ClientCall(GoodsManager& goods, QObject* parent) : QObject(parent), goods_(goods) {}

void ClientCall::CppCall() {
  CurrentPrompt().Show({QStringLiteral("您调用了CppCall"), QStringLiteral("提示(C++)"), PromptIcon::kNone, true});
}

void ClientCall::AddOneGoods(const QString& goods_json, bool check_duplicate) {
  goods_.ParseOneGoods(WideToAnsi(goods_json), check_duplicate);
}

void ClientCall::AddBetchGoods(const QString& list_json, bool check_duplicate) {
  goods_.ParseGoodsList(WideToAnsi(list_json), check_duplicate, false);
}

QString ClientCall::PageScript() {
  // The library must come first in the result, since the bridge calls new QWebChannel as soon as
  // it runs.
  QFile channel(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
  channel.open(QIODevice::ReadOnly);
  return QString::fromUtf8(channel.readAll()) + QString::fromUtf8(kBridge);
}

}  // namespace prunko
