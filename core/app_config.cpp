/*
 * Holds the process's single configuration in a guarded record created on first use. Readers get a
 * copy, and edits run through the record's Update.
 */
#include "core/app_config.h"

#include "core/guarded_record.h"
#include "core/no_destructor.h"

namespace prunko {
namespace {

GuardedRecord<AppConfig>& Record() {
  static NoDestructor<GuardedRecord<AppConfig>> record;
  return *record;
}

}  // namespace

AppConfig CurrentConfig() { return Record().Get(); }

void UpdateConfig(const std::function<void(AppConfig&)>& edit) { Record().Update(edit); }

}  // namespace prunko
