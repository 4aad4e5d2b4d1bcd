#pragma once

#include <QString>

#include "cloud/account_session.h"
#include "cloud/cloud_common.h"
#include "net/endpoints.h"

namespace prunko {

// The Taobao session the user authorised the cloud service to act with.
struct TaobaoAuth {
  enum State { kInvalid = -1, kNotAuthorised = 0, kAuthorised = 1 };
  QString session_key;
  QString taobao_user_id;
  QString taobao_user_nick;
  int auth_state = kNotAuthorised;

  bool operator==(const TaobaoAuth&) const = default;
};

// Written by the authorisation window's worker and by GetPrivilege, read by
// the senders: readers always get one whole session, old or new.
TaobaoAuth CurrentTaobaoAuth();
void SetTaobaoAuth(const TaobaoAuth& auth);
void SetTaobaoAuthState(int state);

// Asks the cloud service for the session authorised by this user, or shared
// by the account of `mobile`. On success the session fields are replaced
// (the caller decides on auth_state).
CloudResult QuerySessionByUser();
CloudResult QuerySessionByMobile(const QString& mobile);

// Where the session comes from: the user's own authorisation, or one
// shared by another account named by its mobile number.
enum class SessionSource { kOwn = 1, kShared = 2 };
// At start: shared when the stored mobile number has 10 or more characters.
SessionSource SessionSourceFor(const QString& session_from_mobile);

// The session query of the authorisation window: by the shared account's
// mobile number, or by this user. A success that brings a session key marks
// it authorised; anything else leaves the state as it was.
CloudResult QueryTaobaoSession(SessionSource source, const QString& session_from_mobile);

// The Taobao OAuth page that authorises the cloud service for this account:
// its grant goes to the authorisation host's "/tb-session/create/<user
// id>/<token>/<signature>", the signature the MD5 of
// "zept-oauth:<user id>&<token>". The endpoints name both with their scheme.
QString AuthoriseAddress(const Endpoints& e, const AccountSession& account);
// The authorisation host's page after a successful grant.
bool IsGrantSuccessPage(const QString& address);
// A mobile number as typed into the share box: every blank removed.
QString SharedMobileFromBox(const QString& text);

}  // namespace prunko
