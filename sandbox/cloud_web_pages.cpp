// The cloud stand-in's pages for the embedded browser: where the Taobao
// grant returns on the authorisation host, and the web home with its
// search, whose buttons hand goods to the program through window.external.

#include <QCryptographicHash>

#include "sandbox/cloud_stand_in.h"
#include "sandbox/embedded_files.h"

namespace prunko::sandbox {
namespace {

constexpr char kHtml[] = "text/html; charset=utf-8";

std::string HtmlEscaped(const std::string& text) { return QString::fromStdString(text).toHtmlEscaped().toStdString(); }

// JSON inside a script element: no "</" may end the element early.
std::string ScriptSafe(std::string json) {
  // Each "</" becomes "<\/", which JSON reads back as the same "/", so the data is unchanged. The
  // next search starts at at + 3, just past the inserted backslash and the slash, so the same spot
  // is never found twice. Example: "a</b" becomes "a<\/b".
  for (size_t at = json.find("</"); at != std::string::npos; at = json.find("</", at + 3)) json.insert(at + 1, "\\");
  return json;
}

// Every word of the keyword (split at spaces) is in the title.
bool Matches(const std::string& title, const std::string& keyword) {
  // Empty pieces from doubled, leading or trailing spaces are skipped by end > start, so an empty
  // keyword matches every title. Matching is a plain substring test on the bytes.
  for (size_t start = 0; start < keyword.size();) {
    // For the last word find gives npos; min clamps it to the size, so substr takes the rest and
    // start moves past the end, ending the loop.
    const size_t end = std::min(keyword.find(' ', start), keyword.size());
    if (end > start && title.find(keyword.substr(start, end - start)) == std::string::npos) return false;
    start = end + 1;
  }
  return true;
}

// Only the title is escaped here; the body goes in as given, so callers escape their own text in
// it.
void Page(httplib::Response& res, const std::string& title, const std::string& body) {
  res.set_content(R"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>)" + HtmlEscaped(title) +
                      R"(</title><style>
body{margin:0;font-family:"WenQuanYi Micro Hei",sans-serif;background:#F5F5F5;color:#333}
header{background:#FF5000;color:#fff;padding:10px 16px;font-size:18px}
#bar{padding:8px 16px}#bar button{background:#FF5000;color:#fff;border:0;border-radius:3px;padding:6px 14px}
#goods{display:flex;flex-wrap:wrap;padding:0 8px}
.card{width:180px;margin:8px;background:#fff;border-radius:4px;padding:8px;font-size:13px}
.card img{width:180px;height:120px;object-fit:cover;background:#eee}
.price{color:#FF5000;font-size:16px}.coupon{border:1px solid #FF5000;color:#FF5000;padding:0 4px;margin-left:6px}
.card button{margin-top:6px;width:100%;background:#fff;color:#FF5000;border:1px solid #FF5000;border-radius:3px;padding:4px}
</style></head><body>)" +
                      body + "</body></html>",
                  kHtml);
}

}  // namespace

// Locked because the authorisation handler writes granted_ from server threads. Example: user id
// 1234567 gives 1234567 % 100000 = 34567, so the Taobao user id is "2206534567".
SeedAccount CloudStandIn::WithGrant(const SeedAccount& account) const {
  std::lock_guard lock(mutex_);
  const auto granted = granted_.find(account.user_id);
  if (granted == granted_.end()) return account;
  SeedAccount a = account;
  a.session_key = granted->second;
  a.taobao_user_id = std::to_string(2206500000 + account.user_id % 100000);
  a.taobao_user_nick = account.nickname + "的淘宝";
  return a;
}

void CloudStandIn::RouteAuthorisation() {
  // /tb-session/create/<user id>/<token>/<signature>?code=…: the grant of a
  // known account whose signature holds, then the success page.
  server_.Handle(kAuthHost, "GET", "/tb-session/create/*", [this](const httplib::Request& req, httplib::Response& res) {
    // Example: "/tb-session/create/42/tok/abc" leaves rest "42/tok/abc".
    const std::string rest = req.path.substr(std::string("/tb-session/create/").size());
    const size_t first = rest.find('/');
    // The second slash is only searched for when a first exists. A missing slash or an empty code
    // gives the failure page.
    const size_t second = first == std::string::npos ? first : rest.find('/', first + 1);
    if (second == std::string::npos || req.get_param_value("code").empty()) {
      return Page(res, "授权失败", "<header>授权失败</header><p>授权参数不完整</p>");
    }
    const std::string user_id = rest.substr(0, first);
    const std::string token = rest.substr(first + 1, second - first - 1);
    // Everything after the second slash is the signature, so any extra slash stays in it and the
    // comparison fails.
    const std::string signature = rest.substr(second + 1);
    const std::string expected =
        QCryptographicHash::hash(QByteArray::fromStdString("zept-oauth:" + user_id + "&" + token),
                                 QCryptographicHash::Md5)
            .toHex()
            .toStdString();
    const SeedAccount* account = AccountByToken(token);
    // All three must hold: the token names an account, the path's user id is that account's own,
    // and the signature equals the hex MD5.
    if (!account || std::to_string(account->user_id) != user_id || signature != expected) {
      return Page(res, "授权失败", "<header>授权失败</header><p>签名错误</p>");
    }
    {
      std::lock_guard lock(mutex_);
      // A later grant for the same account overwrites the earlier session key. WithGrant then
      // reports it.
      granted_[account->user_id] = "6100granted" + user_id + req.get_param_value("code");
    }
    // RedirectTo yields a handler, which is called at once on this request.
    RedirectTo(std::string("/tb-session/success?user_id=") + user_id)(req, res);
  });
  server_.Handle(kAuthHost, "GET", "/tb-session/success", [](const httplib::Request&, httplib::Response& res) {
    Page(res, "授权成功", "<header>淘宝联盟授权成功</header><p>授权成功，请返回Velmorind微信助手。</p>");
  });
}

void CloudStandIn::RouteWebHome() {
  // The goods as cards; "加入选品库" hands one to the program with the
  // duplicate check, "全部加入选品库" the whole list.
  const auto listing = [this](httplib::Response& res, const std::string& heading, const std::string& keyword) {
    ReplyJson list;
    list.StartArray();
    std::string cards;
    size_t shown = 0;
    // offered_ may exceed the catalogue and is clamped. Walking stops once kWebHomeGoods matching
    // goods are shown, even if more match.
    const size_t offered = std::min(offered_.load(), catalogue_.size());
    for (size_t i = 0; i < offered && shown < kWebHomeGoods; ++i) {
      const SeedGoods& g = catalogue_[i];
      if (!Matches(g.title, keyword)) continue;
      // The JSON list and the cards are built in the same order, so a button's index `shown` picks
      // goods[shown] in the page's script array.
      WriteGoods(list, g);
      const std::string id = std::to_string(g.item_id);
      // The big figure is the price after the coupon (price minus coupon_fee); the bordered one is
      // the coupon itself.
      cards += R"(<div class="card"><img src="/pic/)" + id + R"(.jpg"><div>)" + HtmlEscaped(g.title) +
               R"(</div><div><span class="price">券后 ¥)" + Money(g.price - g.coupon_fee) +
               R"(</span><span class="coupon">券 ¥)" + Money(g.coupon_fee) + R"(</span></div><button id="add_)" + id +
               "\" onclick=\"addOne(" + std::to_string(shown) + ")\">加入选品库</button></div>";
      ++shown;
    }
    list.EndArray();
    const std::string script = "<script>var goods = " + ScriptSafe(list.Text()) +
                               ";\nfunction addOne(i) { window.external.AddOneGoods(JSON.stringify(goods[i]), true); }"
                               "\nfunction addAll() { window.external.AddBetchGoods("
                               "JSON.stringify({status: 200, data: goods}), true); }</script>";
    Page(res, heading,
         "<header>" + HtmlEscaped(heading) +
             "</header><div id=\"bar\"><button id=\"add_all\" onclick=\"addAll()\">"
             "全部加入选品库</button> 共" +
             std::to_string(shown) + R"(件</div><div id="goods">)" + cards + "</div>" + script);
  };
  // When the token param names no account, this has already written the sign-in page into res and
  // returns false, so the caller writes nothing more.
  const auto signed_in = [this](const httplib::Request& req, httplib::Response& res) {
    if (AccountByToken(req.get_param_value("token"))) return true;
    Page(res, "优惠券直播", "<header>优惠券直播</header><p>请先登录Velmorind账号</p>");
    return false;
  };
  // [=] copies both lambdas into each handler, since the locals end when RouteWebHome returns.
  server_.Handle(kWebHomeHost, "GET", "/", [=](const httplib::Request& req, httplib::Response& res) {
    if (signed_in(req, res)) listing(res, "优惠券直播", "");
  });
  // The cards' pictures, as a browser asks for them.
  server_.Handle(kWebHomeHost, "GET", "/pic/*",
                 [](const httplib::Request&, httplib::Response& res) { res.set_content(SeedPicture(), "image/jpeg"); });
  // The keyword from wd reaches the heading through Page's and listing's escaping, and an empty wd
  // lists goods as the home page does.
  server_.Handle(kWebHomeHost, "GET", "/search", [=](const httplib::Request& req, httplib::Response& res) {
    const std::string keyword = req.get_param_value("wd");
    if (signed_in(req, res)) listing(res, "搜索：" + keyword, keyword);
  });
}

}  // namespace prunko::sandbox
