#pragma once

#include <QString>

namespace prunko {

// Where the sending gets an item's highest commission: the old interface
// (Alimama with the cookie session), the new one (the cloud with the Taobao
// session), the new one with the old behind it, or nowhere.
enum class PrivilegeMode { kNone = 0, kOldInterface = 1, kNewInterface = 2, kNewThenOld = 3 };
// The account reply's number: any other than 1 to 3 is kNone.
constexpr PrivilegeMode PrivilegeModeOf(int number) {
  return number >= 1 && number <= 3 ? static_cast<PrivilegeMode>(number) : PrivilegeMode::kNone;
}

// Who is logged in to the cloud service; filled by a successful login.
struct AccountSession {
  qint64 user_id = 0;
  QString nickname;
  QString mobile;
  QString auth_token;
  PrivilegeMode privilege_mode = PrivilegeMode::kOldInterface;
  QString summary_site_url;

  bool operator==(const AccountSession&) const = default;
};

// The process's session; readers get a consistent copy.
AccountSession CurrentAccount();
void SetAccount(const AccountSession& account);

}  // namespace prunko
