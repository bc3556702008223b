/*
 * Walks over a script line the way its number is read and reports where the number stops. One
 * position moves through a window of the text, first along the "&" branch or the decimal one, then
 * over a type mark and blanks. Whatever is left after that is the ignored text.
 */
#include "check/number_extent.h"

namespace radeziz::check {

namespace {

constexpr std::size_t kNumberWindow = 128;

bool IsLeadingSpace(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDecimalSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsTypeMark(char c) { return c == '%' || c == '&' || c == '!' || c == '#' || c == '@'; }

bool IsDigitOf(char c, int base) {
  if (c >= '0' && c <= '7') return true;
  if (base == 8) return false;
  return (c >= '8' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

}  // namespace

NumberExtent ScanNumberExtent(std::string_view text) {
  NumberExtent extent;
  std::size_t start = 0;
  while (start < text.size() && IsLeadingSpace(text[start])) ++start;
  // Leading blanks do not use up the window. A number still running at its end is cut there, and
  // the text beyond counts as ignored.
  const std::string_view window = text.substr(start, kNumberWindow);
  std::size_t at = 0;
  // False at the window's end, which is what stops the loops below.
  auto is = [&](auto predicate) { return at < window.size() && predicate(window[at]); };

  if (!window.empty() && window[0] == '&') {
    at = 1;
    // A bare "&" means octal, as "&O" does: in "&18" the 8 is no digit and is the first character
    // ignored.
    int base = 8;
    if (is([](char c) { return c == 'H' || c == 'h'; })) {
      base = 16;
      ++at;
    } else if (is([](char c) { return c == 'O' || c == 'o'; })) {
      ++at;
    }
    if (is([](char c) { return c == '+' || c == '-'; })) ++at;
    while (is([base](char c) { return IsDigitOf(c, base); })) {
      extent.has_digits = true;
      ++at;
    }
  } else {
    auto skip_spaces = [&] {
      while (is(IsDecimalSpace)) ++at;
    };
    auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    skip_spaces();
    if (is([](char c) { return c == '+' || c == '-'; })) ++at;
    bool point = false;
    for (;; ++at) {
      // Blanks may stand between digits, so "1 2" is one number; a second point ends it.
      skip_spaces();
      if (is(is_digit)) {
        extent.has_digits = true;
      } else if (!point && is([](char c) { return c == '.'; })) {
        point = true;
      } else {
        break;
      }
    }
    if (is([](char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; })) {
      // The letter is taken even with no digits after it: in "12 dogs" the ignored text starts at
      // the "o".
      ++at;
      skip_spaces();
      if (is([](char c) { return c == '+' || c == '-'; })) ++at;
      for (skip_spaces(); is(is_digit); ++at, skip_spaces()) {
      }
    }
    skip_spaces();
  }
  if (is(IsTypeMark)) ++at;

  // What follows is ignored: the rest of the window and anything beyond it.
  const std::size_t number_end = at;
  while (at < window.size() && (window[at] == ' ' || window[at] == '\t')) ++at;
  if (start + at >= text.size()) return extent;
  extent.ignored = start + at;
  const std::size_t before = start + number_end;
  // The decimal branch has already passed trailing blanks, so the character before must be checked
  // too: "12abc" is glued, "12 abc" is not.
  extent.glued = at == number_end && (before == 0 || !IsDecimalSpace(text[before - 1]));
  return extent;
}

}  // namespace radeziz::check
