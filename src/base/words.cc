/*
 * Puts text in single quotes, unescaped, and joins a count to its noun; only exactly 1 takes the
 * singular.
 */
#include "base/words.h"

namespace radeziz {

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.append(1, '\'').append(text).append(1, '\'');
  return quoted;
}

std::string Plural(long count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace radeziz
