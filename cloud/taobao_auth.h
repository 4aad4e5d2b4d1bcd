#pragma once

#include <QString>

#include "cloud/cloud_common.h"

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

// The authorisation window's session query, once per start: by the shared
// account's mobile number when one of 10 or more characters is set, else by
// this user. A success that brings a session key marks it authorised.
CloudResult RefreshTaobaoSession(const QString& session_from_mobile);

}  // namespace prunko
