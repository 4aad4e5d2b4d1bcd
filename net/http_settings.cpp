#include "net/http_settings.h"

#include "core/guarded_record.h"
#include "core/no_destructor.h"

namespace prunko {
namespace {

GuardedRecord<HttpSettings>& Record() {
  static NoDestructor<GuardedRecord<HttpSettings>> settings;
  return *settings;
}

}  // namespace

HttpSettings CurrentHttpSettings() { return Record().Get(); }

void SetHttpSettings(const HttpSettings& settings) { Record().Set(settings); }

}  // namespace prunko
