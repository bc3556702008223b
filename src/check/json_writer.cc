/*
 * Assembles JSON by appending text, with no tree and no check that the result is valid. Strings
 * are escaped here, while ready JSON values and array items go in verbatim, so the caller answers
 * for them. The members of an object all pass through one Add, and Done supplies the closing
 * brace.
 */
#include "check/json_writer.h"

#include <cstdio>

namespace radeziz::check {

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    // Where char is signed, a byte such as 0xE9 is negative and would widen to ffffffe9 in the
    // escape below.
    auto byte = static_cast<unsigned char>(c);
    switch (byte) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte >= 32 && byte < 127) {
          out += c;
        } else {
          char escape[7];
          std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(byte));
          out += escape;
        }
    }
  }
  return out + "\"";
}

JsonMembers& JsonMembers::Add(std::string_view key, const std::string& json) {
  // An empty text_ means no member yet: the first opens the brace, later ones bring the comma.
  text_ += (text_.empty() ? "{" : ", ") + JsonString(key) + ": " + json;
  return *this;
}

JsonMembers& JsonMembers::Add(std::string_view key, long long number) {
  return Add(key, std::to_string(number));
}

JsonMembers& JsonMembers::Text(std::string_view key, std::string_view text) {
  return Add(key, JsonString(text));
}

JsonMembers& JsonMembers::Bool(std::string_view key, bool value) {
  return Add(key, value ? "true" : "false");
}

// The brace goes on the returned copy, so text_ stays open.
std::string JsonMembers::Done() const { return text_.empty() ? "{}" : text_ + "}"; }

std::string JsonNumberList(const std::vector<int>& numbers) {
  std::string text = "[";
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    text += (i > 0 ? ", " : "") + std::to_string(numbers[i]);
  }
  return text + "]";
}

std::string JsonArray(const std::vector<std::string>& items, std::string_view indent) {
  if (items.empty()) return "[]";
  std::string out = "[\n";
  for (std::size_t i = 0; i < items.size(); ++i) {
    out += std::string(indent) + "  " + items[i] + (i + 1 < items.size() ? ",\n" : "\n");
  }
  return out + std::string(indent) + "]";
}

}  // namespace radeziz::check
