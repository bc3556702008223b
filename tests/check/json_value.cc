/*
 * Reads a JSON text by recursive descent into a tree of JsonValue. ParseJson makes a Parser for
 * one call, and Document reads a single value and then insists that nothing but white space
 * follows. The methods share one position and one failure text, so a failure found deep in the
 * tree reaches Document even where a caller still returns a value.
 */
#include "check/json_value.h"

#include <cstdlib>

namespace radeziz::check::testing {

namespace {

class Parser {
 public:
  explicit Parser(const std::string& text) : text_(text) {}

  std::optional<JsonValue> Document(std::string& error) {
    std::optional<JsonValue> value = Value();
    Spaces();
    // White space at the end is skipped first, so a final line feed is no error, while "1 2" is.
    if (value && at_ != text_.size()) Fail("text after the document");
    // The failure text decides, not the value: an object or array without its closing bracket
    // still comes back as a value.
    if (!failure_.empty()) {
      error = failure_ + " at offset " + std::to_string(at_);
      return std::nullopt;
    }
    return value;
  }

 private:
  void Fail(const std::string& why) {
    // The first failure is the most exact one; callers add vaguer ones as they unwind, and these
    // are dropped.
    if (failure_.empty()) failure_ = why;
  }
  void Spaces() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\t' || text_[at_] == '\r')) {
      ++at_;
    }
  }
  bool Take(char c) {
    // White space goes even when c is not found, so callers may try one character after another.
    Spaces();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool Word(const std::string& word) {
    if (text_.compare(at_, word.size(), word) != 0) return false;
    at_ += word.size();
    return true;
  }

  std::optional<std::string> StringLiteral() {
    if (!Take('"')) {
      Fail("a string expected");
      return std::nullopt;
    }
    std::string out;
    while (at_ < text_.size() && text_[at_] != '"') {
      char c = text_[at_++];
      // Where char is signed, bytes from 128 up are negative and would pass for control characters
      // without the cast.
      if (static_cast<unsigned char>(c) < 32) {
        Fail("a control character in a string");
        return std::nullopt;
      }
      if (c != '\\') {
        out += c;
        continue;
      }
      // A backslash at the very end leaves the loop and is reported below as an unterminated
      // string.
      if (at_ >= text_.size()) break;
      char e = text_[at_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u': {
          if (at_ + 4 > text_.size()) break;
          long code = std::strtol(text_.substr(at_, 4).c_str(), nullptr, 16);
          at_ += 4;
          // The checker writes code points below 256 only, one per byte.
          if (code > 255) {
            Fail("a code point above 255");
            return std::nullopt;
          }
          out += static_cast<char>(code);
          break;
        }
        default:
          Fail("a bad escape");
          return std::nullopt;
      }
    }
    if (at_ >= text_.size()) {
      Fail("an unterminated string");
      return std::nullopt;
    }
    ++at_;
    return out;
  }

  std::optional<JsonValue> Value() {
    Spaces();
    if (at_ >= text_.size()) {
      Fail("a value expected");
      return std::nullopt;
    }
    char c = text_[at_];
    if (c == '{') {
      ++at_;
      JsonObject object;
      if (Take('}')) return JsonValue{object};
      do {
        std::optional<std::string> key = StringLiteral();
        if (!key || !Take(':')) {
          Fail("a member expected");
          return std::nullopt;
        }
        std::optional<JsonValue> member = Value();
        if (!member) return std::nullopt;
        // emplace keeps the first member and reports the second, so {"a":1,"a":2} is refused.
        if (!object.emplace(*key, *member).second) {
          Fail("a repeated key " + *key);
          return std::nullopt;
        }
      } while (Take(','));
      if (!Take('}')) Fail("} expected");
      return JsonValue{object};
    }
    if (c == '[') {
      ++at_;
      JsonArray array;
      if (Take(']')) return JsonValue{array};
      do {
        std::optional<JsonValue> item = Value();
        if (!item) return std::nullopt;
        array.push_back(*item);
      } while (Take(','));
      if (!Take(']')) Fail("] expected");
      return JsonValue{array};
    }
    if (c == '"') {
      std::optional<std::string> text = StringLiteral();
      if (!text) return std::nullopt;
      return JsonValue{*text};
    }
    if (Word("null")) return JsonValue{nullptr};
    if (Word("true")) return JsonValue{true};
    if (Word("false")) return JsonValue{false};
    const char* start = text_.c_str() + at_;
    char* end = nullptr;
    double number = std::strtod(start, &end);
    // strtod alone would also take a leading plus sign, a leading point or the word nan; the test
    // of c refuses them.
    if (end == start || (c != '-' && (c < '0' || c > '9'))) {
      Fail("a value expected");
      return std::nullopt;
    }
    at_ += static_cast<std::size_t>(end - start);
    return JsonValue{number};
  }

  // Held by reference: the text must outlive the parser.
  const std::string& text_;
  std::size_t at_ = 0;
  std::string failure_;
};

}  // namespace

std::optional<JsonValue> ParseJson(const std::string& text, std::string& error) {
  return Parser(text).Document(error);
}

}  // namespace radeziz::check::testing
