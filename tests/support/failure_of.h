// Catches the failure that a piece of code raises, so that tests compare failure numbers.
#pragma once

#include <optional>
#include <utility>

#include "base/failure.h"

namespace radeziz::testing {

// Runs `operation`; the number of the failure it raises, or nothing when it returns.
template <typename Operation>
std::optional<FailureNumber> FailureOf(Operation&& operation) {
  try {
    std::forward<Operation>(operation)();
  } catch (const RunFailure& failure) {
    return failure.number;
  }
  return std::nullopt;
}

}  // namespace radeziz::testing
