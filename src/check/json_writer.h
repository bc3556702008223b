// The JSON that radeziz-check's documents are written in ("radeziz-check/1", "radeziz-map/1"
// and "radeziz-tranmap/1"): strings that carry one code point per byte (128 to 255 as U+0080 to
// U+00FF), objects of one line written a member at a time, lists of numbers and arrays of one
// item a line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace radeziz::check {

// A JSON string literal of the bytes of `text`.
std::string JsonString(std::string_view text);

// An object written one member at a time on one line: {"a": 1, "b": "x"}.
class JsonMembers {
 public:
  // A member whose value is JSON already.
  JsonMembers& Add(std::string_view key, const std::string& json);
  JsonMembers& Add(std::string_view key, long long number);
  JsonMembers& Text(std::string_view key, std::string_view text);
  JsonMembers& Bool(std::string_view key, bool value);
  std::string Done() const;

 private:
  std::string text_;
};

// [1, 2, 3] on one line.
std::string JsonNumberList(const std::vector<int>& numbers);

// Items of JSON one a line after `indent` and two blanks, the closing bracket after `indent`;
// [] when there are none.
std::string JsonArray(const std::vector<std::string>& items, std::string_view indent);

}  // namespace radeziz::check
