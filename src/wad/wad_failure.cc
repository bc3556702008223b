#include "wad/wad_failure.h"

#include <utility>

namespace radeziz {

std::string Quoted(std::string_view name) {
  std::string quoted;
  quoted.reserve(name.size() + 2);
  quoted.append(1, '\'').append(name).append(1, '\'');
  return quoted;
}

void FailOn(FailureNumber number, std::string_view name, std::string explanation) {
  FailureDetail detail = FailureDetail::Explaining(std::move(explanation));
  detail.file_name = std::string(name);
  Fail(number, std::move(detail));
}

}  // namespace radeziz
