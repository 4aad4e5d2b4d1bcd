/*
 * Keeps the process's single account session in a guarded record that is built on first use and
 * never destroyed.
 */
#include "cloud/account_session.h"

#include "core/guarded_record.h"
#include "core/no_destructor.h"

namespace prunko {
namespace {

GuardedRecord<AccountSession>& Record() {
  static NoDestructor<GuardedRecord<AccountSession>> account;
  return *account;
}

}  // namespace

AccountSession CurrentAccount() { return Record().Get(); }

void SetAccount(const AccountSession& account) { Record().Set(account); }

}  // namespace prunko
