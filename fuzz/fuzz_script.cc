// Feeds arbitrary bytes to the control script reader as a script and converts every line it
// gives into a script number, as the driver would.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/failure.h"
#include "script/number.h"
#include "script/script_reader.h"
#include "support/failure_of.h"
#include "support/memory_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace radeziz;
  using testing::FailureOf;
  // The input comes in pieces of varying size, so block boundaries fall everywhere.
  testing::MemorySource source(std::string(data, data + size), [&](std::size_t offset) {
    return 1 + (data[offset] * 131u) % 70000u;
  });
  ScriptReader reader(source);
  // Every script line consumes at least one byte, so this ends.
  for (;;) {
    const bool ended = reader.AtEnd();
    std::string line;
    const std::optional<FailureNumber> failure = FailureOf([&] { line = reader.ReadScriptLine(); });
    if (failure == FailureNumber::kInputPastEndOfFile) break;
    if (failure) {
      if (failure != FailureNumber::kIllegalFunctionCall) __builtin_trap();
      continue;
    }
    // A line was read, so the script had not ended.
    if (ended) __builtin_trap();
    const std::optional<FailureNumber> number_failure = FailureOf([&] { LineToNumber(line); });
    if (number_failure && number_failure != FailureNumber::kOverflow &&
        number_failure != FailureNumber::kTypeMismatch) {
      __builtin_trap();
    }
  }
  if (!reader.AtEnd()) __builtin_trap();
  return 0;
}
