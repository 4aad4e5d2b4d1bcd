#include "cloud/commission_api.h"

#include <QCryptographicHash>

#include <thread>
#include <vector>

#include "cloud/taobao_session_query.h"
#include "cloud_fixture.h"
#include "core/log_sink.h"
#include "sandbox/reply_json.h"
#include "support/test_support.h"

namespace prunko {
namespace {

using sandbox::CloudStandIn;

constexpr qint64 kItem = 560100000000;  // the first seeded goods item

class CommissionApi : public test::CloudFixture {
 protected:
  // Every test here runs with a session, so each request carries the account's token.
  void SetUp() override {
    CloudFixture::SetUp();
    LogIn();
  }
};

TEST_F(CommissionApi, SessionQueries) {
  // By user, the query asks with the logged-in account and copies the session key, the Taobao user
  // id and the nick into the record.
  const CloudResult by_user = QuerySessionByUser();
  EXPECT_EQ(by_user.code, CloudResult::kOk);
  EXPECT_EQ(by_user.message, QString::fromUtf8("获取授权成功"));
  TaobaoAuth auth = CurrentTaobaoAuth();
  EXPECT_EQ(auth.session_key, u"6100e23a9f0bd1c7sessiona");
  EXPECT_EQ(auth.taobao_user_id, u"2206581234");
  EXPECT_EQ(auth.taobao_user_nick, QString::fromUtf8("小鹿优选旗舰"));
  EXPECT_EQ(auth.auth_state, TaobaoAuth::kNotAuthorised);  // the window decides

  SetTaobaoAuth({});
  EXPECT_EQ(QuerySessionByMobile("13800138000").code, CloudResult::kOk);
  EXPECT_EQ(CurrentTaobaoAuth().session_key, u"6100e23a9f0bd1c7sessiona");

  // A refusal leaves the record from the earlier success in place.
  const CloudResult none = QuerySessionByMobile("13900139000");
  EXPECT_EQ(none.code, CloudResult::kRefused);
  EXPECT_EQ(none.message, QString::fromUtf8("获取授权失败，该账号尚未授权淘宝"));
  EXPECT_EQ(CurrentTaobaoAuth().session_key, u"6100e23a9f0bd1c7sessiona");  // unchanged

  // A 200 status without a session key is a refusal that quotes the reply's msg. A status given as
  // the string "200" counts as a malformed reply.
  Answer(CloudStandIn::kAuthHost, "POST", "/tb-session/query", 200, R"({"status":200,"msg":"no key"})");
  EXPECT_EQ(QuerySessionByUser().message, QString::fromUtf8("获取授权失败，no key"));
  Answer(CloudStandIn::kAuthHost, "POST", "/tb-session/query", 200, R"({"status":"200"})");
  EXPECT_EQ(QuerySessionByUser().code, CloudResult::kBadReply);
  Unreachable(CloudStandIn::kAuthHost);
  const CloudResult down = QuerySessionByUser();
  EXPECT_EQ(down.code, CloudResult::kUnreachable);
  EXPECT_EQ(down.message, QString::fromUtf8("无法连接API服务器"));
}

// The start-up's query on its worker: by mobile number from 10 characters
// on, authorised only when a session key came back.
TEST_F(CommissionApi, TheStartUpsSessionQueryFollowsTheStoredNumber) {
  TaobaoSessionQuery worker;
  const auto query = [&worker](const QString& mobile) {
    // SessionSourceFor picks the source from the number, and the worker runs the query on its own
    // thread; each call waits until that thread has finished.
    worker.Query(SessionSourceFor(mobile), mobile);
    EXPECT_TRUE(test::WaitUntil([&worker] { return worker.Finished(); }));
  };
  // Nine characters mean the own source, which is a query by user. It returns a key, so the state
  // becomes authorised and the log reports the grant.
  query(QStringLiteral("139001390"));  // 9 characters: by user
  EXPECT_EQ(CurrentTaobaoAuth().auth_state, TaobaoAuth::kAuthorised);
  EXPECT_TRUE(AppLog().Text().contains(u"淘宝联盟授权："));

  SetTaobaoAuth({});
  // Eleven characters mean the shared source. This number has no grant, so the state stays not
  // authorised.
  query(QStringLiteral("13900139000"));
  EXPECT_EQ(CurrentTaobaoAuth().auth_state, TaobaoAuth::kNotAuthorised);

  SetTaobaoAuthState(TaobaoAuth::kInvalid);
  Answer(CloudStandIn::kAuthHost, "POST", "/tb-session/query", 200, R"({"status":200,"session_key":""})");
  // An empty number queries by user. An empty session_key sets no state, so kInvalid survives.
  query(QString());
  EXPECT_EQ(CurrentTaobaoAuth().auth_state, TaobaoAuth::kInvalid);  // left as it was
}

// After the share box was saved the window asks by mobile number, however
// short the number (an empty one included).
TEST_F(CommissionApi, TheWindowsQueryFollowsItsSourceNotTheNumbersLength) {
  // The shared source asks by mobile even for nine characters, and this number is refused.
  EXPECT_EQ(QueryTaobaoSession(SessionSource::kShared, QStringLiteral("139001390")).code, CloudResult::kRefused);
  EXPECT_EQ(CurrentTaobaoAuth().auth_state, TaobaoAuth::kNotAuthorised);
  // The own source asks by user whatever the number is, and it succeeds.
  EXPECT_EQ(QueryTaobaoSession(SessionSource::kOwn, QStringLiteral("13900139000")).code, CloudResult::kOk);
  EXPECT_EQ(CurrentTaobaoAuth().auth_state, TaobaoAuth::kAuthorised);
}

TEST(TaobaoAuthorise, TheAddressTheSourceAndTheShareBox) {
  Endpoints e = DefaultEndpoints();
  AccountSession account;
  account.user_id = 1000001;
  account.auth_token = QStringLiteral("tok-13800138000-7f3a");
  // The redirect's last segment is the lowercase hex MD5 of a fixed prefix followed by the user id
  // and the token, joined by "&".
  const QByteArray signature =
      QCryptographicHash::hash("zept-oauth:1000001&tok-13800138000-7f3a", QCryptographicHash::Md5).toHex();
  EXPECT_EQ(AuthoriseAddress(e, account),
            "https://oauth.taobao.com/authorize?response_type=code&client_id=61830927&redirect_uri="
            "https://auth.velmorind.com/tb-session/create/1000001/tok-13800138000-7f3a/" +
                QString::fromLatin1(signature));

  EXPECT_EQ(SessionSourceFor(QString()), SessionSource::kOwn);
  EXPECT_EQ(SessionSourceFor(QStringLiteral("139001390")), SessionSource::kOwn);  // 9 characters
  // The switch is at ten characters: nine gives the own source, ten the shared one.
  EXPECT_EQ(SessionSourceFor(QStringLiteral("1390013900")), SessionSource::kShared);

  // Spaces, tabs and the ideographic space are removed anywhere in the box, and a box of blanks
  // gives an empty number.
  EXPECT_EQ(SharedMobileFromBox(QStringLiteral(" 138 0013\t8000\u3000")), QStringLiteral("13800138000"));
  EXPECT_EQ(SharedMobileFromBox(QStringLiteral("   ")), QString());

  EXPECT_TRUE(IsGrantSuccessPage(QStringLiteral("https://auth.velmorind.com/tb-session/success?x=1")));
  EXPECT_FALSE(IsGrantSuccessPage(QStringLiteral("https://auth.velmorind.com/tb-session/create/1/t/s")));
}

TEST_F(CommissionApi, ItemInfo) {
  GoodsItem item;
  const CloudResult ok = GetItemInfo(kItem, item);
  EXPECT_EQ(ok.code, CloudResult::kOk);
  EXPECT_EQ(item.title, QString::fromUtf8("夏季新款纯棉短袖T恤"));
  EXPECT_EQ(item.is_tmall, GoodsItem::kTmall);
  EXPECT_FLOAT_EQ(item.price_original, 19.9f);
  EXPECT_TRUE(item.item_url.endsWith(u"id=560100000000"));
  EXPECT_TRUE(item.pic_url.endsWith(u"/bao/560100000000.jpg"));

  // An unknown item id gives the service's refusal message.
  EXPECT_EQ(GetItemInfo(1, item).message, QString::fromUtf8("获取商品信息失败，商品不存在或已下架"));
  Answer(CloudStandIn::kCommissionHost, "POST", "/v1/get-item-info", 200, R"({"status":404,"item_info":{}})");
  // A non-200 status with an empty item_info becomes a generic status error.
  EXPECT_EQ(GetItemInfo(kItem, item).message, QString::fromUtf8("获取商品信息失败,status error"));
}

TEST_F(CommissionApi, PrivilegeAndTheInvalidSession) {
  ASSERT_EQ(QuerySessionByUser().code, CloudResult::kOk);
  SetTaobaoAuthState(TaobaoAuth::kAuthorised);
  QString link;
  // rate starts at -1 so that the assignment of 15.5 can be seen.
  float rate = -1;
  const CloudResult ok = GetPrivilege(kItem, "mm_12_345_678", link, rate);
  EXPECT_EQ(ok.code, CloudResult::kOk);
  EXPECT_EQ(ok.message, QString::fromUtf8("申请高佣成功"));
  EXPECT_TRUE(link.startsWith(u"https://uland.taobao.test/coupon/edetail?e="));
  EXPECT_TRUE(link.endsWith(u"&pid=mm_12_345_678"));
  EXPECT_FLOAT_EQ(rate, 15.5f);

  // A reply without a rate field sets rate to 0 instead of leaving the earlier 15.5.
  Answer(CloudStandIn::kCommissionHost, "POST", "/v1/get-privilege", 200, R"({"status":200,"data":{"coupon_click_url":"u"}})");
  EXPECT_EQ(GetPrivilege(kItem, "mm_1_2_3", link, rate).code, CloudResult::kOk);
  EXPECT_EQ(rate, 0.0f);

  // The invalid-sessionkey message is a refusal that also marks the stored Taobao authorisation
  // invalid.
  Answer(CloudStandIn::kCommissionHost, "POST", "/v1/get-privilege", 200, R"({"status":500,"msg":"invalid-sessionkey"})");
  const CloudResult invalid = GetPrivilege(kItem, "mm_1_2_3", link, rate);
  EXPECT_EQ(invalid.code, CloudResult::kRefused);
  EXPECT_EQ(invalid.message, QString::fromUtf8("申请高佣失败，invalid-sessionkey"));
  EXPECT_EQ(CurrentTaobaoAuth().auth_state, TaobaoAuth::kInvalid);
}

TEST_F(CommissionApi, TheBackupAnswersSilentlyWhenTheMainBaseIsDown) {
  ASSERT_EQ(QuerySessionByUser().code, CloudResult::kOk);
  // With the main commission host unreachable, the backup host answers and no error is reported.
  Unreachable(CloudStandIn::kCommissionHost);
  QString link;
  float rate = 0;
  EXPECT_EQ(GetPrivilege(kItem, "mm_1_2_3", link, rate).code, CloudResult::kOk);
  EXPECT_FALSE(GetComboShortUrl("https://uland.taobao.test/coupon/edetail?e=1").isEmpty());
  EXPECT_EQ(server_.Requests().back().host, CloudStandIn::kBackupHost);
  // A bad reply from the main base does not switch.
  SetHttpSettings({});
  server_.RouteClient();
  // An HTTP 500 from the main host is a reply, not a failed connection, so no request goes to the
  // backup and the tao password comes back empty.
  Answer(CloudStandIn::kCommissionHost, "POST", "/v1/get-tkl", 500, "oops");
  EXPECT_EQ(GetTkl("https://a.test/x", "t", "p"), u"");
  EXPECT_EQ(server_.Requests().back().host, CloudStandIn::kCommissionHost);
  Unreachable(CloudStandIn::kCommissionHost);
  Unreachable(CloudStandIn::kBackupHost);
  // With both hosts unreachable, the call reports kUnreachable.
  EXPECT_EQ(GetPrivilege(kItem, "mm_1_2_3", link, rate).code, CloudResult::kUnreachable);
}

TEST_F(CommissionApi, ShortUrlsTaoPasswordsAndTheReport) {
  const QString long_url = QString::fromUtf8("https://uland.taobao.test/coupon/edetail?e=优惠&pid=mm_1_2_3");
  EXPECT_TRUE(GetComboShortUrl(long_url).startsWith(u"https://s.click.taobao.test/"));
  const QString tkl = GetTkl(long_url, QString::fromUtf8("夏季T恤 & 短裤"), "http://img.velmorind.test/bao/1.jpg");
  EXPECT_TRUE(tkl.startsWith(QString::fromUtf8("￥")) && tkl.endsWith(QString::fromUtf8("￥"))) << tkl.toStdString();
  const sandbox::RecordedRequest sent = server_.Requests().back();
  // The title goes out as UTF-8 with lowercase percent escapes, the space as %20 and the "&" as
  // %26.
  EXPECT_NE(sent.body.find("&text=%e5%a4%8f%e5%ad%a3T%e6%81%a4%20%26%20"), std::string::npos);

  PromotionReport r;
  r.pid = "mm_1_2_3";
  r.medium_type = QString::fromUtf8("微信群");
  r.medium_name = QString::fromUtf8("特价群");
  r.item_id = kItem;
  r.item_title = QString::fromUtf8("T恤 & 短裤");
  r.tb_command = tkl;
  ReportPromotion(r);
  const auto reports = stand_in_.Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].at("account"), "小鹿优选");
  EXPECT_EQ(reports[0].at("mediumType"), "微信群");
  // Fields the report has no value for are sent as -1.
  EXPECT_EQ(reports[0].at("mediumId"), "-1");
  EXPECT_EQ(reports[0].at("memberNum"), "-1");
  EXPECT_EQ(reports[0].at("itemTitle"), "T恤 & 短裤");
  // The time's month and day are unpadded while the hour is padded.
  EXPECT_EQ(reports[0].at("time"), "2018-1-5 09:00:00");
  EXPECT_EQ(reports[0].at("user_id"), "1000001");
}

TEST_F(CommissionApi, TheServiceRejectsAWrongSign) {
  HttpResponse r;
  // A request with a made-up sign but a valid token is rejected with status 403.
  ASSERT_TRUE(HttpClient(QString()).Post(
      CurrentEndpoints().commission_api_base + "/get-item-info",
      "appkey=kwestal&token=tok-13800138000-7f3a&sign=0123456789abcdef0123456789abcdef&item_id=560100000000", {}, {},
      r));
  EXPECT_EQ(r.body_text.toStdString(), sandbox::StatusReply(403, "sign error"));
  // With a forged token as well as a wrong sign the answer is 401, so the token is checked before
  // the sign.
  ASSERT_TRUE(HttpClient(QString()).Post(CurrentEndpoints().commission_api_base + "/get-item-info",
                                         "appkey=kwestal&token=forged&sign=0123456789abcdef0123456789abcdef&item_id=1",
                                         {}, {}, r));
  EXPECT_EQ(r.body_text.toStdString(), sandbox::StatusReply(401, "token无效"));
}

// One writer keeps replacing the record, alternating a and b, while two readers read it.
TEST(TaobaoAuthRecord, ReadersSeeOneWholeSessionWhileItIsReplaced) {
  test::ScopedProcessState state;
  const TaobaoAuth a{"key-a", "uid-a", "nick-a", TaobaoAuth::kAuthorised};
  const TaobaoAuth b{"key-b", "uid-b", "nick-b", TaobaoAuth::kAuthorised};
  SetTaobaoAuth(a);
  std::thread writer([&] {
    for (int i = 0; i < 2000; ++i) SetTaobaoAuth(i % 2 ? a : b);
  });
  std::vector<std::thread> readers;
  for (int t = 0; t < 2; ++t) {
    readers.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        const TaobaoAuth seen = CurrentTaobaoAuth();
        // Each read must equal one whole record; fields mixed from a and b would fail.
        ASSERT_TRUE(seen == a || seen == b);
      }
    });
  }
  writer.join();
  for (auto& r : readers) r.join();
}

}  // namespace
}  // namespace prunko
