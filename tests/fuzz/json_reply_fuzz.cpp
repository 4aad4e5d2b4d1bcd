// Every reply is parsed in place from the text as it stands; whatever a
// server sends, that must read as the plain conversion and parse reads it.

#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "core/json_reply.h"
#include "core/text_convert.h"
#include "support/json_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace prunko;
  const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  rapidjson::Document ours, reference;
  const bool parsed = ParseAnsiJson(text, ours);
  if (parsed != test::ParseReference(text, reference)) __builtin_trap();
  if (parsed && !test::SameForReaders(ours, reference)) __builtin_trap();
  return 0;
}
