#include "script/number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

#include "base/failure.h"

namespace radeziz {
namespace {

// Only this many characters, after the leading blanks, tabs and line feeds, take part.
constexpr std::size_t kNumberWindow = 128;
// At most this many significant digits of a decimal number take part.
constexpr int kSignificantDigits = 19;
// Exponent digits beyond this value change nothing: the value has long over- or underflowed.
constexpr std::int64_t kExponentCap = 1'000'000'000;

constexpr std::uint64_t kLargestBasedValue = 0xFFFFFFFFu;

bool IsLeadingSpace(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDecimalSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The value of `c` as a digit of `base` (8 or 16), or -1.
int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') {
    value = c - '0';
  } else if (c >= 'A' && c <= 'F') {
    value = c - 'A' + 10;
  } else if (c >= 'a' && c <= 'f') {
    value = c - 'a' + 10;
  }
  return value < base ? value : -1;
}

bool IsTypeMark(char c) { return c == '%' || c == '&' || c == '!' || c == '#' || c == '@'; }

// A number with a base prefix as written, from the "&" on.
struct BasedNumber {
  bool negative = false;
  std::uint64_t digits = 0;  // the value of the digits; past kLargestBasedValue, too large
  bool too_large = false;    // the digits grew past kLargestBasedValue
  bool has_digits = false;
  std::size_t end = 0;  // just past the last digit
  char mark = '\0';     // the character right after the digits, '\0' at the end
};

BasedNumber ScanBased(std::string_view text) {
  BasedNumber number;
  std::size_t at = 1;
  int base = 8;
  if (at < text.size() && (text[at] == 'H' || text[at] == 'h')) {
    base = 16;
    ++at;
  } else if (at < text.size() && (text[at] == 'O' || text[at] == 'o')) {
    ++at;
  }
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    number.negative = text[at] == '-';
    ++at;
  }
  for (int digit; at < text.size() && (digit = DigitValue(text[at], base)) >= 0; ++at) {
    number.has_digits = true;
    if (number.too_large) continue;
    number.digits =
        number.digits * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    if (number.digits > kLargestBasedValue) number.too_large = true;
  }
  number.end = at;
  if (at < text.size()) number.mark = text[at];
  return number;
}

// The value of a number with a base prefix, as a whole number.
double BasedValue(const BasedNumber& number, const CallSite& where) {
  if (number.too_large) Fail(FailureNumber::kOverflow, where);
  const std::uint64_t digits = number.digits;
  if (number.negative) {
    if (digits != 0) Fail(FailureNumber::kOverflow, where);
    return 0;
  }
  if (number.mark == '%') {
    if (digits > 0xFFFF) Fail(FailureNumber::kTypeMismatch, where);
  } else if (number.mark == '&') {
    if (digits >= 0x80000000u) Fail(FailureNumber::kTypeMismatch, where);
    return static_cast<double>(digits);
  }
  if (digits <= 0xFFFF) {
    return static_cast<double>(static_cast<std::int16_t>(static_cast<std::uint16_t>(digits)));
  }
  return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(digits)));
}

// A decimal number as written: value = (negative ? -1 : 1) * mantissa * 10^exponent.
struct DecimalNumber {
  bool negative = false;
  std::uint64_t mantissa = 0;  // the significant digits that take part
  std::int64_t exponent = 0;
  bool has_point = false;
  bool has_exponent = false;
  int digits_after_point = 0;  // as written
  bool has_digits = false;     // digits before the exponent, a zero too
  std::size_t end = 0;         // where the mark stands: past the number and the blanks after it
  char mark = '\0';            // the character right after the number, '\0' at the end
};

DecimalNumber ScanDecimal(std::string_view text) {
  DecimalNumber number;
  std::size_t at = 0;
  auto skip_spaces = [&] {
    while (at < text.size() && IsDecimalSpace(text[at])) ++at;
  };
  auto is_digit = [&] { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };

  skip_spaces();
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    number.negative = text[at] == '-';
    ++at;
  }
  int significant = 0;
  for (;; ++at) {
    skip_spaces();
    if (is_digit()) {
      number.has_digits = true;
      const int digit = text[at] - '0';
      if (number.has_point) ++number.digits_after_point;
      if (significant < kSignificantDigits) {
        // Leading zeros are kept too; they only move the decimal point.
        number.mantissa = number.mantissa * 10 + static_cast<std::uint64_t>(digit);
        if (number.mantissa != 0) ++significant;
        if (number.has_point) --number.exponent;
      } else if (!number.has_point) {
        ++number.exponent;  // a digit past the last significant one counts as a zero
      }
    } else if (at < text.size() && text[at] == '.' && !number.has_point) {
      number.has_point = true;
    } else {
      break;
    }
  }
  if (at < text.size() &&
      (text[at] == 'E' || text[at] == 'e' || text[at] == 'D' || text[at] == 'd')) {
    number.has_exponent = true;
    ++at;
    skip_spaces();
    bool exponent_negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
      exponent_negative = text[at] == '-';
      ++at;
    }
    std::int64_t written = 0;
    for (skip_spaces(); is_digit(); ++at, skip_spaces()) {
      written = std::min(written * 10 + (text[at] - '0'), kExponentCap);
    }
    number.exponent += exponent_negative ? -written : written;
  }
  skip_spaces();
  number.end = at;
  if (at < text.size()) number.mark = text[at];
  return number;
}

// Whether mantissa * 10^exponent (exponent >= 0) is at most `limit`.
bool AtMost(std::uint64_t mantissa, std::int64_t exponent, std::uint64_t limit) {
  if (mantissa == 0) return true;
  if (mantissa > limit) return false;
  for (; exponent > 0; --exponent) {
    if (mantissa > limit / 10) return false;
    mantissa *= 10;
  }
  return mantissa <= limit;
}

// The nearest double to the number; fails with kOverflow beyond the largest double.
double DecimalValue(const DecimalNumber& number, const CallSite& where) {
  if (number.mantissa == 0) return 0;
  // The mantissa has at most 20 digits (leading zeros do not count towards that).
  const std::int64_t magnitude = number.exponent + 20;
  if (magnitude < -400) return 0;
  if (number.exponent > 400) Fail(FailureNumber::kOverflow, where);
  const std::string digits =
      std::to_string(number.mantissa) + "e" + std::to_string(number.exponent);
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                            std::chars_format::scientific);
  if (error == std::errc::result_out_of_range) {
    if (number.exponent > 0) Fail(FailureNumber::kOverflow, where);
    return 0;  // too small for a double
  }
  if (std::isinf(value)) Fail(FailureNumber::kOverflow, where);
  return number.negative ? -value : value;
}

// Checks the type mark after a decimal number.
void CheckDecimalMark(const DecimalNumber& number, const CallSite& where) {
  bool fits = true;
  const std::uint64_t negative_extra = number.negative ? 1 : 0;
  switch (number.mark) {
    case '%':
      fits = !number.has_point && !number.has_exponent &&
             AtMost(number.mantissa, number.exponent, 32767 + negative_extra);
      break;
    case '&':
      fits = !number.has_point && !number.has_exponent &&
             AtMost(number.mantissa, number.exponent, 2147483647 + negative_extra);
      break;
    case '@':
      // In units of 1/10000 the range is exactly that of a signed 64-bit integer.
      fits = !number.has_exponent && number.digits_after_point <= 4 &&
             AtMost(number.mantissa, number.exponent + 4,
                    std::uint64_t{std::numeric_limits<std::int64_t>::max()} + negative_extra);
      break;
    default:
      break;
  }
  if (!fits) Fail(FailureNumber::kTypeMismatch, where);
}

// Rounds half to even; fails with kOverflow outside the signed 16-bit range.
std::int16_t RoundToScriptNumber(double value, const CallSite& where) {
  if (!(value >= -32768.5 && value < 32767.5)) Fail(FailureNumber::kOverflow, where);
  double whole = std::floor(value);
  const double fraction = value - whole;  // exact for magnitudes this small
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0)) whole += 1;
  return static_cast<std::int16_t>(whole);
}

// The common case, one to four plain digits and nothing else, needs no conversion.
std::optional<std::int16_t> PlainValue(std::string_view text) {
  if (text.empty() || text.size() > 4) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return static_cast<std::int16_t>(value);
}

// Any other number: its value, converted and rounded.
std::int16_t ConvertedNumber(std::string_view text, const CallSite& where) {
  double value;
  if (!text.empty() && text.front() == '&') {
    value = BasedValue(ScanBased(text), where);
  } else {
    const DecimalNumber number = ScanDecimal(text);
    value = DecimalValue(number, where);
    CheckDecimalMark(number, where);
  }
  return RoundToScriptNumber(value, where);
}

}  // namespace

std::int16_t LineToNumber(std::string_view text, CallSite where) {
  std::size_t start = 0;
  while (start < text.size() && IsLeadingSpace(text[start])) ++start;
  text = text.substr(start, kNumberWindow);

  if (const std::optional<std::int16_t> plain = PlainValue(text)) return *plain;
  return ConvertedNumber(text, where);
}

NumberExtent ScanNumberExtent(std::string_view text) {
  NumberExtent extent;
  std::size_t start = 0;
  while (start < text.size() && IsLeadingSpace(text[start])) ++start;
  const std::string_view window = text.substr(start, kNumberWindow);

  std::size_t at = 0;
  if (!window.empty() && window.front() == '&') {
    const BasedNumber number = ScanBased(window);
    extent.has_digits = number.has_digits;
    at = number.end;
  } else {
    const DecimalNumber number = ScanDecimal(window);
    extent.has_digits = number.has_digits;
    at = number.end;
  }
  if (at < window.size() && IsTypeMark(window[at])) ++at;

  // What follows is ignored: the rest of the window and anything beyond it.
  const std::size_t number_end = at;
  while (at < window.size() && (window[at] == ' ' || window[at] == '\t')) ++at;
  if (start + at >= text.size()) return extent;
  extent.ignored = start + at;
  const std::size_t before = start + number_end;
  extent.glued = at == number_end && (before == 0 || !IsDecimalSpace(text[before - 1]));
  return extent;
}

}  // namespace radeziz
