/*
 * Passes the explanation on as given, so callers quote the name in it themselves before Fail.
 */
#include "wad/wad_failure.h"

#include <utility>

namespace radeziz {

void FailOn(FailureNumber number, std::string_view name, std::string explanation) {
  FailureDetail detail = FailureDetail::Explaining(std::move(explanation));
  detail.file_name = std::string(name);
  Fail(number, std::move(detail));
}

}  // namespace radeziz
