#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "net/endpoints.h"
#include "sandbox/cloud_seed.h"
#include "sandbox/reply_json.h"
#include "sandbox/stand_in_server.h"
#include "sandbox/strict_request.h"

namespace prunko::sandbox {

// The maker's cloud services, stood in for on one StandInServer under names
// in the .test domain: the account login, the Taobao session query, the
// commission API and its backup, the item cache, the short-link service, the
// users' summary sites, the goods feeds, the collection groups and their
// message relay, the goods pictures, the Taobao grant's return to the
// authorisation host and the web home with its search. Every request is checked as the
// real service checks it (application key, token, sign, parameters), and
// as the client must build it (strict_request.h): a wrong one is refused.
class CloudStandIn {
 public:
  static constexpr char kApiHost[] = "api.velmorind.test";
  static constexpr char kAuthHost[] = "auth.velmorind.test";
  static constexpr char kCommissionHost[] = "tbk.velmorind.test";
  static constexpr char kBackupHost[] = "tbk2.velmorind.test";
  static constexpr char kCacheHost[] = "cache.velmorind.test";
  static constexpr char kShortLinkHost[] = "s.velmorind.test";
  static constexpr char kRelayHost[] = "relay.velmorind.test";
  static constexpr char kSummarySites[] = "*.site.velmorind.test";
  static constexpr char kPictureHost[] = "img.velmorind.test";
  static constexpr char kGroupImageHost[] = "gchat.qpic.test";
  // The web home, reached without a scheme (the browser adds http).
  static constexpr char kWebHomeHost[] = "home.velmorind.test";
  // How many goods the web home lists.
  static constexpr size_t kWebHomeGoods = 24;

  // Registers every route; call before the server starts.
  explicit CloudStandIn(StandInServer& server, size_t catalogue_size = kSeedCatalogueSize);

  // The endpoints that name this stand-in's services.
  Endpoints SandboxEndpoints() const;

  // What the services were told.
  std::vector<std::map<std::string, std::string>> Reports() const;
  std::vector<std::string> SummaryUploads() const;
  // The feeds offer the first `count` goods of the catalogue (at the start
  // all of them): new goods come to the feeds as the count grows.
  void OfferGoods(size_t count) { offered_ = count; }
  // The feeds answer with JSON cut off in the middle while broken.
  void BreakFeeds(bool broken) { feeds_broken_ = broken; }
  // Adds a message to a collection group.
  void PostGroupMessage(int64_t uin, const std::string& text);

 private:
  using Params = std::multimap<std::string, std::string>;

  void RouteAccounts();
  void RouteCommission(const char* host, bool with_report);
  void RouteItemCache();
  void RouteShortLinks();
  void RouteSummarySites();
  void RouteFeeds();
  void RouteGroups();
  void RoutePictures();
  // The grant's return from the Taobao OAuth page and the web home's pages
  // (cloud_web_pages.cpp).
  void RouteAuthorisation();
  void RouteWebHome();

  const SeedAccount* AccountByToken(const std::string& token) const;
  const SeedGoods* Goods(int64_t item_id) const;
  // The account with the Taobao session it granted since the start, if any.
  SeedAccount WithGrant(const SeedAccount& account) const;
  void WriteGoods(ReplyJson& reply, const SeedGoods& goods) const;
  std::string FeedReply(int feed, const StrictForm& form) const;
  std::string GroupMessagesReply(const std::string& body);

  StandInServer& server_;
  const std::string scheme_;
  const std::vector<SeedAccount> accounts_;
  const std::vector<SeedGoods> catalogue_;
  std::atomic<size_t> offered_;
  std::atomic<bool> feeds_broken_{false};

  mutable std::mutex mutex_;
  std::vector<SeedGroup> groups_;
  std::map<int64_t, std::pair<std::string, std::string>> item_cache_;  // item_data, campaign_data
  std::vector<std::map<std::string, std::string>> reports_;
  std::vector<std::string> summary_uploads_;
  std::map<int64_t, std::string> granted_;  // user id -> session key
};

}  // namespace prunko::sandbox
