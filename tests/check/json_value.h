// A small JSON reader for the tests of radeziz-check's --json output: strict enough to reject
// a malformed document, and a tree to look values up in.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace radeziz::check::testing {

struct JsonValue;
using JsonObject = std::map<std::string, JsonValue>;
using JsonArray = std::vector<JsonValue>;

struct JsonValue {
  std::variant<std::nullptr_t, bool, double, std::string, JsonArray, JsonObject> value;

  bool IsNull() const { return std::holds_alternative<std::nullptr_t>(value); }
  const std::string& String() const { return std::get<std::string>(value); }
  double Number() const { return std::get<double>(value); }
  bool Bool() const { return std::get<bool>(value); }
  const JsonArray& Array() const { return std::get<JsonArray>(value); }
  const JsonObject& Object() const { return std::get<JsonObject>(value); }
  // The member `key` of an object; throws when there is none.
  const JsonValue& operator[](const std::string& key) const { return Object().at(key); }
};

// Nothing when `text` is not one well-formed JSON document; `error` says where.
std::optional<JsonValue> ParseJson(const std::string& text, std::string& error);

}  // namespace radeziz::check::testing
