/*
 * Raises failures as thrown RunFailure values and turns failure numbers and call sites into report
 * text. Number lookups go through kFailureKinds, and a number without a row falls back to a fixed
 * message. FormatLocation only copies what LocationCharacters computes in a fixed array.
 */
#include "base/failure.h"

#include <utility>

namespace radeziz {

void Fail(FailureNumber number, CallSite where) { throw RunFailure{number, where}; }

void Fail(FailureNumber number, FailureDetail detail, CallSite where) {
  throw RunFailure{number, where, std::move(detail)};
}

std::optional<FailureKind> FindFailureKind(int number) {
  for (const FailureKind& kind : kFailureKinds) {
    if (static_cast<int>(kind.number) == number) return kind;
  }
  return std::nullopt;
}

std::string_view FailureMessage(int number) {
  std::optional<FailureKind> kind = FindFailureKind(number);
  return kind ? kind->message : "Unprintable error";
}

std::array<char, 9> LocationCharacters(const CallSite& where) {
  // FNV-1a over the file's own name (not its directory, which differs between build trees)
  // and the line: stable for a build and distinct for nearly every call site.
  std::string_view file = where.file_name;
  if (auto slash = file.find_last_of('/'); slash != std::string_view::npos) {
    file.remove_prefix(slash + 1);
  }
  std::uint32_t hash = 2166136261u;
  auto mix = [&hash](unsigned char byte) {
    hash ^= byte;
    hash *= 16777619u;
  };
  for (char c : file) mix(static_cast<unsigned char>(c));
  // Four bytes go in, lowest first, whatever the line's size, so the result does not depend on the
  // machine's byte order.
  for (int shift = 0; shift < 32; shift += 8) mix((where.line >> shift) & 0xFF);
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::array<char, 9> text{};
  for (std::size_t digit = 0; digit < 8; ++digit) {
    // Digit 0 is the highest four bits (shift 28). Digits 0 to 3 land at places 0 to 3 and digits
    // 4 to 7 at 5 to 8, which keeps place 4 free for the colon.
    text[digit < 4 ? digit : digit + 1] = kDigits[(hash >> (28 - 4 * digit)) & 0xF];
  }
  text[4] = ':';
  return text;
}

std::string FormatLocation(const CallSite& where) {
  const std::array<char, 9> text = LocationCharacters(where);
  return std::string(text.begin(), text.end());
}

}  // namespace radeziz
