/*
 * Checks the fixed-size WAD records byte by byte: the header and lump entry are decoded from
 * literal bytes and encoded back, so both directions must agree on layout. The rest covers the
 * rules for comparing names with fixed-width fields, for accepting names typed by a user, and for
 * 32-bit addition that wraps. Most inputs pass through one helper that turns a string into a byte
 * array of fixed size, and the rule tests walk tables of cases.
 */
#include "wad/wad_records.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace radeziz {
namespace {

template <std::size_t N>
std::array<std::uint8_t, N> BytesOf(const std::string& text) {
  // Zero-initialised, so text shorter than N ends in zero bytes; longer text is cut at N without
  // an error.
  std::array<std::uint8_t, N> bytes{};
  for (std::size_t i = 0; i < N && i < text.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(text[i]);
  }
  return bytes;
}

TEST(WadRecordsTest, HeaderDecodesLittleEndianFields) {
  using namespace std::string_literals;
  auto bytes = BytesOf<kWadHeaderSize>("IWAD\x01\x02\x03\x04\xff\xff\xff\xff"s);
  WadHeader header = WadHeader::Decode(bytes);
  EXPECT_EQ(header.identification, (BytesOf<4>("IWAD")));
  EXPECT_EQ(header.lump_count, 0x04030201);
  // Four 0xff bytes read as a signed 32-bit value give -1, so decoding must keep a negative offset
  // rather than reject it.
  EXPECT_EQ(header.directory_offset, -1);
  EXPECT_EQ(header.Encode(), bytes);
}

TEST(WadRecordsTest, HeaderEncodesEveryBitPattern) {
  WadHeader header;
  header.identification = FieldOf<4>("PWAD");
  // Written as a subtraction because 2147483648 does not fit in a 32-bit int, so the minimum
  // cannot be spelled as one negated int literal.
  header.lump_count = -2147483647 - 1;
  header.directory_offset = 2147483647;
  using namespace std::string_literals;
  // The s suffix keeps the embedded zeros. A plain literal would end at the first one, and the
  // 0x80 and everything after it would be lost.
  EXPECT_EQ(header.Encode(), (BytesOf<kWadHeaderSize>("PWAD\x00\x00\x00\x80\xff\xff\xff\x7f"s)));
}

TEST(WadRecordsTest, LumpEntryRoundTrip) {
  using namespace std::string_literals;
  // The literal is split before COLORMAP because C is a hex digit and would otherwise be absorbed
  // into the preceding \x00 escape. The offset bytes a0 93 01 00 give 0x000193a0 = 103328, and 00
  // 22 00 00 give 0x2200 = 8704.
  auto bytes = BytesOf<kLumpEntrySize>(
      "\xa0\x93\x01\x00\x00\x22\x00\x00"
      "COLORMAP"s);
  LumpEntry entry = LumpEntry::Decode(bytes);
  EXPECT_EQ(entry.data_offset, 103328);
  EXPECT_EQ(entry.lump_size, 8704);
  EXPECT_EQ(entry.name, (BytesOf<8>("COLORMAP")));
  EXPECT_TRUE(entry.HasName("COLORMAP"));
  EXPECT_EQ(entry.Encode(), bytes);
}

struct IdentificationCase {
  std::string bytes;  // exactly four
  bool is_archive;
};

TEST(WadRecordsTest, IdentificationMustMatchExactly) {
  using namespace std::string_literals;
  const std::vector<IdentificationCase> cases = {
      {"PWAD", true},    {"IWAD", true},       {"pwad", false}, {"Iwad", false},
      {"PWA\0"s, false}, {"\0\0\0\0"s, false}, {" PWA", false}, {"WADP", false},
  };
  for (const auto& test_case : cases) {
    SCOPED_TRACE(test_case.bytes);
    WadHeader header;
    header.identification = BytesOf<4>(test_case.bytes);
    EXPECT_EQ(header.IsWadArchive(), test_case.is_archive);
  }
}

struct NameCase {
  std::string bytes;  // exactly eight
  bool is_colormap;
};

TEST(WadRecordsTest, LumpNameMustMatchExactly) {
  using namespace std::string_literals;
  const std::vector<NameCase> cases = {
      {"COLORMAP", true},  {"colormap", false},          {"COLORMA\0"s, false}, {"COLORMAp", false},
      {" COLORMA", false}, {"\0\0\0\0\0\0\0\0"s, false}, {"COLORMA "s, false},
  };
  for (const auto& test_case : cases) {
    SCOPED_TRACE(test_case.bytes);
    LumpEntry entry;
    entry.name = BytesOf<8>(test_case.bytes);
    EXPECT_EQ(entry.HasName("COLORMAP"), test_case.is_colormap);
  }
}

TEST(WadRecordsTest, LumpNameMatchPadsWithZerosAndMayIgnoreLetterCase) {
  using namespace std::string_literals;
  struct Case {
    std::string field;  // exactly eight
    std::string name;
    bool exact;
    bool ignoring_case;
  };
  // Only zero bytes count as padding, so a trailing space prevents a match. FLOOR0_1X must fail
  // although its first eight characters fill the field, and F_STAR must fail because the field
  // still holds a T.
  const std::vector<Case> cases = {
      {"F_START\0"s, "F_START", true, true},    {"f_start\0"s, "F_START", false, true},
      {"F_START "s, "F_START", false, false},   {"FLOOR0_1"s, "floor0_1", false, true},
      {"FLOOR0_1"s, "FLOOR0_1X", false, false}, {"\0\0\0\0\0\0\0\0"s, "", true, true},
      {"F_START\0"s, "F_STAR", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field + " / " + c.name);
    const std::array<std::uint8_t, 8> field = BytesOf<8>(c.field);
    EXPECT_EQ(LumpNameMatches(field, c.name), c.exact);
    EXPECT_EQ(LumpNameMatches(field, c.name, LetterCase::kIgnored), c.ignoring_case);
  }
  EXPECT_EQ(LumpNameInCapitals("floor0_1"), "FLOOR0_1");
}

// The one rule for the lump names a user gives: any printable name to find one, the stricter
// set of characters to write one.
TEST(WadRecordsTest, LumpNamesToFindAndToWrite) {
  struct Case {
    std::string text;
    bool to_find;
    std::optional<std::string> to_write;
  };
  // Names that can be written come back in capitals, so fogmap yields FOGMAP. FLAT^1 and A# can be
  // searched for but not written, while nine characters, a space or a control character fail both
  // checks.
  const Case cases[] = {
      {"COLORMAP", true, "COLORMAP"},     {"fogmap", true, "FOGMAP"},
      {"W[1]-_\\", true, "W[1]-_\\"},     {"FLAT^1", true, std::nullopt},
      {"A#", true, std::nullopt},         {"", false, std::nullopt},
      {"COLORMAPS", false, std::nullopt}, {"FOG MAP", false, std::nullopt},
      {"FOG\tMAP", false, std::nullopt},  {"\x7f", false, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsLumpNameToFind(c.text), c.to_find) << c.text;
    EXPECT_EQ(LumpNameToWrite(c.text), c.to_write) << c.text;
  }
}

TEST(WadRecordsTest, FieldEqualsNeedsTheSameLength) {
  const std::array<std::uint8_t, 7> seven = BytesOf<7>("COLORMA");
  EXPECT_TRUE(FieldEquals(seven, "COLORMA"));
  EXPECT_FALSE(FieldEquals(seven, "COLORMAP"));
  // The eighth byte is a zero that counts towards the length, so padding is not ignored here as it
  // is in LumpNameMatches.
  EXPECT_FALSE(FieldEquals(BytesOf<8>("COLORMA"), "COLORMA"));
}

TEST(WadRecordsTest, WrappingAddWraps) {
  // The sum passes the largest 32-bit int and must land on the smallest; a plain signed addition
  // would be undefined behaviour.
  EXPECT_EQ(WrappingAdd(2147483647, 1), -2147483647 - 1);
  EXPECT_EQ(WrappingAdd(-1, 1), 0);
  EXPECT_EQ(WrappingAdd(103328, 1), 103329);
}

}  // namespace
}  // namespace radeziz
