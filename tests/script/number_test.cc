/*
 * Pins down how a script line becomes a 16-bit number and which text the conversion leaves over.
 * One parameterized test body takes cases from six tables; each case names either the expected
 * value or the failure that LineToNumber must raise. Two plain tests add the 128-character window
 * and ScanNumberExtent, which reports where the ignored text begins.
 */
#include "script/number.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "base/failure.h"
#include "support/failure_of.h"

namespace radeziz {
namespace {

using testing::FailureOf;

struct NumberCase {
  std::string text;
  std::optional<int> value;  // empty when the conversion fails
  // Compared only when value is empty, so the default does no harm in a case that succeeds.
  FailureNumber failure = FailureNumber::kOverflow;
};

NumberCase Gives(std::string text, int value) { return {std::move(text), value}; }
// Leaves failure out, so the member's default, kOverflow, applies.
NumberCase Overflows(std::string text) { return {std::move(text), std::nullopt}; }
NumberCase Mismatches(std::string text) {
  return {std::move(text), std::nullopt, FailureNumber::kTypeMismatch};
}

// googletest finds this by argument lookup; PrintToString quotes the text and escapes tabs and
// line ends, which keeps blank cases readable.
void PrintTo(const NumberCase& test_case, std::ostream* out) {
  *out << ::testing::PrintToString(test_case.text);
}

class LineToNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(LineToNumberTest, Converts) {
  const NumberCase& test_case = GetParam();
  // Tests whether a value is present, not whether it is nonzero: "abc" expects 0 and still takes
  // this branch.
  if (test_case.value) {
    EXPECT_EQ(LineToNumber(test_case.text), *test_case.value);
    return;
  }
  int value = 0;
  // The result is stored through the lambda so that a conversion that wrongly succeeds shows its
  // number in the message.
  EXPECT_EQ(FailureOf([&] { value = LineToNumber(test_case.text); }), test_case.failure)
      << "gave " << value;
}

// Blanks between digits are dropped, so "1 2" is 12, and text without digits is 0 rather than a
// failure. The limits are those of a signed 16-bit number: 32767 and -32768 pass, one step further
// overflows.
INSTANTIATE_TEST_SUITE_P(Decimal, LineToNumberTest,
                         ::testing::Values(Gives("33", 33), Gives("", 0), Gives("255 colours", 255),
                                           Gives("abc", 0), Gives("1 2", 12), Gives("-7", -7),
                                           Gives("- 7", -7), Gives("+7", 7), Gives(" \t\n\r 7", 7),
                                           Gives("\t1\t2\r\n3", 123), Gives("-", 0),
                                           Gives("32767", 32767), Gives("-32768", -32768),
                                           Gives("0032767", 32767), Overflows("32768"),
                                           Overflows("-32769"), Overflows("40000")));

// Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4. Hence -32768.5 still fits, while
// 32767.5 rounds to 32768 and overflows. Doubles just above 0.5 lie about 1.1e-16 apart, so an
// excess of 1e-16 survives and rounds up to 1, but one of 1e-17 vanishes and leaves a tie.
INSTANTIATE_TEST_SUITE_P(Fractions, LineToNumberTest,
                         ::testing::Values(Gives("2.5", 2), Gives("3.7", 4), Gives("0.5", 0),
                                           Gives("1.5", 2), Gives("3.5", 4), Gives("-0.5", 0),
                                           Gives("-2.5", -2), Gives("-3.7", -4), Gives(".5", 0),
                                           Gives("5.", 5), Gives("0.5000000000000001", 1),
                                           Gives("0.50000000000000001", 0), Gives("1.2.3", 1),
                                           Gives("-32768.5", -32768), Gives("32767.49", 32767),
                                           Overflows("32767.5"), Overflows("-32768.51")));

// E and D both introduce an exponent, and one without digits counts as zero. Exponents too long
// for 64 bits must not wrap: they give 0 or an overflow according to sign, and a zero before them
// stays 0.
INSTANTIATE_TEST_SUITE_P(Exponents, LineToNumberTest,
                         ::testing::Values(Gives("1E2", 100), Gives("1d2", 100), Gives("1e+2", 100),
                                           Gives("15e-1", 2), Gives("12E", 12), Gives("12E-", 12),
                                           Gives("1 E 2", 100), Gives("1E-400", 0),
                                           Gives("1E-99999999999999999999", 0),
                                           Gives("0E99999999999999999999", 0),
                                           Gives("32767E0", 32767), Overflows("1E400"),
                                           Overflows("1E99999999999999999999"), Overflows("-1E400"),
                                           Overflows("1e300"), Overflows("1.8E308")));

// Leading zeros do not use up the 19 digits, or the 12345 after twenty decimal zeros would be
// lost. In the second case 1234567890123456789 is kept and four zeros follow, so e-18 leaves
// 12345.67..., which rounds to 12346.
INSTANTIATE_TEST_SUITE_P(
    SignificantDigits, LineToNumberTest,
    ::testing::Values(
        // Digits past the 19th count as zeros, so only the 19 first decide the rounding.
        Gives("0.0000000000000000000012345e25", 12345), Gives("12345678901234567899999e-18", 12346),
        Gives("1234567890123456789.9e-15", 1235),
        Gives("0.000000000000000000000000000000000000000000000001", 0),
        Overflows("10000000000000000000000000000000000000000000000000")));

// &H is hexadecimal; & and &O are octal, so &17 is 8 + 7 = 15. Values wrap as bit patterns: &HFFFF
// is 65535 - 65536 = -1, and &HFFFF8000 is -32768 as 32 bits. &H10000 fits neither view and
// overflows. Unlike in decimal text, a blank ends the number: "&H1 2" is 1.
INSTANTIATE_TEST_SUITE_P(
    Based, LineToNumberTest,
    ::testing::Values(Gives("&H1F", 31), Gives("&h1f", 31), Gives("&17", 15), Gives("&O17", 15),
                      Gives("&o17", 15), Gives("&+17", 15), Gives("&H+10", 16), Gives("&HFFFF", -1),
                      Gives("&H8000", -32768), Gives("&H7FFF", 32767), Gives("&HFFFFFFFF", -1),
                      Gives("&HFFFF8000", -32768), Gives("&H00000000000010", 16), Gives("& H10", 0),
                      Gives("&", 0), Gives("&H", 0), Gives("&8", 0), Gives("&H-", 0),
                      Gives("&O+", 0), Gives("&-", 0), Gives("&H-000", 0), Gives("&H1 2", 1),
                      Gives("&H1G", 1), Gives("  &H10", 16), Overflows("&H10000"),
                      Overflows("&H7FFFFFFF"), Overflows("&H100000000"), Overflows("&777777777777"),
                      Overflows("&H-1"), Overflows("&-7")));

// The mark's own type is checked first, with a mismatch on failure, and the 16-bit range second,
// with an overflow. So 40000% mismatches, but 40000& is a valid 32-bit number and overflows. The @
// limits are those of a 64-bit integer counting ten-thousandths, and a fifth decimal mismatches.
INSTANTIATE_TEST_SUITE_P(
    TypeMarks, LineToNumberTest,
    ::testing::Values(
        Gives("12%", 12), Gives("12 %", 12), Gives("-32768%", -32768), Gives("32767%", 32767),
        Mismatches("32768%"), Mismatches("-32769%"), Mismatches("40000%"), Mismatches("1.5%"),
        Mismatches("1.%"), Mismatches("1E2%"), Mismatches("99999999999999999999%"),
        Gives("12&", 12), Mismatches("12.0&"), Mismatches("1E1&"), Overflows("40000&"),
        Overflows("2147483647&"), Overflows("-2147483648&"), Mismatches("2147483648&"),
        Mismatches("-2147483649&"), Gives("2.5@", 2), Gives("1.2345@", 1), Mismatches("1.23456@"),
        Mismatches("1E0@"), Overflows("922337203685477.5807@"), Mismatches("922337203685477.5808@"),
        Overflows("-922337203685477.5808@"), Mismatches("-922337203685477.5809@"), Gives("2.5!", 2),
        Gives("2.5#", 2), Gives("2.5$", 2), Gives("&HFFFF%", -1), Mismatches("&H10000%"),
        Overflows("&HFFFF&"), Gives("&H7FFF&", 32767), Mismatches("&H80000000&"),
        Gives("&HFFFF@", -1), Gives("&HFFFF!", -1), Gives("&H-0%", 0), Gives("&H%", 0)));

TEST(LineToNumberWindowTest, OnlyTheFirst128CharactersTakePart) {
  // Leading blanks do not count towards the 128 characters.
  const std::string digits = std::string(127, '0') + "1";
  // 127 zeros and the 1 fill the window, so the 2 is cut off; counting the 200 blanks would leave
  // no digit inside it.
  EXPECT_EQ(LineToNumber(std::string(200, ' ') + digits + "2"), 1);
  EXPECT_EQ(LineToNumber(std::string(127, '0') + "12"), 1);
  // The type mark after the 128th character is not seen.
  EXPECT_EQ(LineToNumber(std::string(124, '0') + "1.50%"), 2);
  // One zero fewer puts the % at character 128, where it is seen and rejects the fraction.
  EXPECT_THROW(LineToNumber(std::string(123, '0') + "1.50%"), RunFailure);
}

TEST(NumberExtentTest, FindsTheTextTheConversionIgnores) {
  struct Case {
    const char* text;
    bool has_digits;
    // Index of the first ignored character that is not a blank, or npos: 3 for "12 colours".
    std::size_t ignored;
    // True when no blank separates the ignored text from what comes before it.
    bool glued;
  };
  constexpr std::size_t kNone = std::string_view::npos;
  const Case kCases[] = {
      {"12", true, kNone, false},    {"12 colours", true, 3, false},
      {"0xFF", true, 1, true},       {"12colours", true, 2, true},
      {"1 2", true, kNone, false},   {"12%", true, kNone, false},
      {"12%x", true, 3, true},       {"12% of", true, 4, false},
      {"1E2x", true, 3, true},       {"12E", true, kNone, false},
      {"2.5.3", true, 3, true},      {"&H1F colours", true, 5, false},
      {"&HFG", true, 3, true},       {"& H10", false, 2, false},
      {"abc", false, 0, true},       {"-", false, kNone, false},
      {"", false, kNone, false},     {"\t 7", true, kNone, false},
      {"+3 tables", true, 3, false}, {"-7x", true, 2, true},
  };
  for (const Case& c : kCases) {
    NumberExtent extent = ScanNumberExtent(c.text);
    EXPECT_EQ(extent.has_digits, c.has_digits) << c.text;
    EXPECT_EQ(extent.ignored, c.ignored) << c.text;
    // Without ignored text glued has no meaning, so it is left unchecked.
    if (c.ignored != kNone) {
      EXPECT_EQ(extent.glued, c.glued) << c.text;
    }
  }
  // Beyond the first 128 characters nothing takes part.
  std::string window = "1" + std::string(127, ' ') + "2";
  // Index 128 is the 2. Inside the window it would have joined the 1, as in "1 2".
  EXPECT_EQ(ScanNumberExtent(window).ignored, 128u);
}

}  // namespace
}  // namespace radeziz
