#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace prunko::sandbox {

// The data the cloud stand-in starts with.

struct SeedAccount {
  std::string mobile;
  std::string password;
  int64_t user_id;
  std::string nickname;
  std::string auth_token;
  int privilege_mode;
  // The Taobao session this account authorised (empty: none).
  std::string session_key;
  std::string taobao_user_id;
  std::string taobao_user_nick;
};

struct SeedGoods {
  int64_t item_id;
  int feed;  // 0 hot-coupon, 1 hot-clicks, 2 new
  std::string title;
  std::string desc;
  std::string shop_name;
  std::string seller_nick;
  int64_t seller_id;
  bool tmall;
  double price;  // before the coupon
  double coupon_fee;
  double coupon_start_fee;
  int sales;
  int coupon_total;
  int coupon_left;
  std::string activity_id;
  std::string coupon_expire;
  double tk_rate;
  double max_commission_rate;
};

struct SeedGroup {
  int64_t uin;
  std::string name;
  std::vector<std::string> messages;  // message i has id i + 1
};

std::vector<SeedAccount> SeedAccounts();
// The goods the stand-ins know, the same first ones whatever the count (a
// long run may ask for more).
inline constexpr size_t kSeedCatalogueSize = 72;
std::vector<SeedGoods> SeedCatalogue(size_t count = kSeedCatalogueSize);
std::vector<SeedGroup> SeedGroups();

// How the seeded goods are promoted in other publishers' messages, and where
// their links lead; the stand-ins serve all of it.
// The coupon's "me" code as links carry it: more than 20 characters, "=="
// at the end, written "%3D%3D".
std::string SeedMeCode(const SeedGoods& g);
// https://uland.taobao.test/coupon/edetail?me=<me code>
std::string SeedMeLandingLink(const SeedGoods& g);
// https://uland.taobao.test/coupon/edetail?activityId=<activity>&itemId=<item>
std::string SeedActivityLandingLink(const SeedGoods& g);
// https://item.taobao.test/item.htm?id=<item>
std::string SeedItemPage(const SeedGoods& g);
// "￥" + letters and digits + "￥", restoring to the me landing link.
std::string SeedTaoPassword(const SeedGoods& g);
// http://s.click.taobao.test/<code>: redirects to a page whose "tu"
// parameter is the item's page.
std::string SeedShortLink(const SeedGoods& g);
// http://m.tb.test/h.<code>: a page holding the activity landing link.
std::string SeedPromoPage(const SeedGoods& g);
// The picture a collection group's message marks: "{GUID}.jpg".
std::string SeedGroupImage(const SeedGoods& g);

}  // namespace prunko::sandbox
