// The directory checks and look-ups, without files: which entry counts, and each refusal's
// whole message.
#include "wad/wad_directory.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/failure.h"
#include "gtest/gtest.h"

namespace radeziz {
namespace {

// The largest offset or count a 32-bit field can hold; sums and products made with it leave the
// 32-bit range, which tests the width of the checks' arithmetic.
constexpr std::int32_t kHuge = std::numeric_limits<std::int32_t>::max();

// The defaults describe an empty lump right after the 12-byte header, enough for markers and for
// entries of which only the name matters.
LumpEntry Entry(const std::string& name, std::int32_t offset = 12, std::int32_t size = 0) {
  LumpEntry entry;
  entry.data_offset = offset;
  entry.lump_size = size;
  entry.name = FieldOf<kLumpNameSize>(name);
  return entry;
}

// The explanation of the failure that `call` makes, or "" when it makes none. Every failure
// names the archive in its detail too.
std::string RefusalOf(const std::function<void()>& call) {
  // Only a RunFailure is turned into text; another exception passes through and fails the test. An
  // empty explanation would look like no failure, so accepted cases compare with "" and refused
  // ones with the whole message.
  try {
    call();
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.detail.file_name.empty(), false);
    return failure.detail.explanation;
  }
  return "";
}

TEST(WadDirectoryTest, FindLumpTakesTheFirstEntryOfExactlyThatName) {
  // PLAYPALS fills all eight bytes and shares its first seven with the name sought, so a
  // comparison by prefix would return 100. Of the two exact matches the earlier, at 200, must win
  // over 300.
  std::vector<LumpEntry> entries = {Entry("PLAYPALS", 100), Entry("PLAYPAL", 200),
                                    Entry("PLAYPAL", 300)};
  EXPECT_EQ(FindLump(entries, "PLAYPAL", "a.wad").data_offset, 200);

  // Padding must be zero bytes: "PLAYPAL " is another name.
  std::vector<LumpEntry> padded = {Entry("PLAYPAL "), Entry("playpal")};
  // The lower-case entry does not count either: this look-up is strict about letter case, where
  // FindFlat is not.
  EXPECT_EQ(RefusalOf([&] { FindLump(padded, "PLAYPAL", "a.wad"); }),
            "'a.wad' has no PLAYPAL lump");
  // An empty directory gives the same refusal as one without the name, and the archive is quoted
  // with its folder as passed in.
  EXPECT_EQ(RefusalOf([] { FindLump({}, "COLORMAP", "dir/RadEZIz.WAD"); }),
            "'dir/RadEZIz.WAD' has no COLORMAP lump");
}

TEST(WadDirectoryTest, FindFlatLooksOnlyAmongTheFlats) {
  struct Case {
    const char* name;
    std::vector<LumpEntry> entries;
    std::int32_t offset;  // of the entry found; 0 for a refusal
    std::string refusal;
  };
  // Each offset marks one candidate, so the number returned tells which entry was chosen. The
  // refusals come in two kinds: the name stands somewhere in the archive but not among the flats,
  // or it is not there at all. FLOOR0_ is one character short of the name and must count as
  // missing.
  const Case cases[] = {
      {"between F_START and F_END",
       {Entry("F_START"), Entry("FLOOR0_1", 40), Entry("F_END")},
       40,
       ""},
      {"letter case aside", {Entry("F_START"), Entry("Floor0_1", 40), Entry("F_END")}, 40, ""},
      {"the first one among the flats wins over one before the markers",
       {Entry("FLOOR0_1", 20), Entry("F_START"), Entry("FLOOR0_1", 40), Entry("FLOOR0_1", 60),
        Entry("F_END")},
       40,
       ""},
      {"a patch archive's FF_START and FF_END",
       {Entry("FF_START"), Entry("FLOOR0_1", 40), Entry("FF_END")},
       40,
       ""},
      {"a second section after the first",
       {Entry("F_START"), Entry("F_END"), Entry("FF_START"), Entry("FLOOR0_1", 80),
        Entry("FF_END")},
       80,
       ""},
      {"only outside the markers",
       {Entry("FLOOR0_1"), Entry("F_START"), Entry("F_END"), Entry("FLOOR0_1")},
       0,
       "'a.wad' has a lump FLOOR0_1, but not between F_START and F_END, where flats are"},
      {"no markers at all",
       {Entry("FLOOR0_1")},
       0,
       "'a.wad' has a lump FLOOR0_1, but not between F_START and F_END, where flats are"},
      {"missing",
       {Entry("F_START"), Entry("FLOOR0_2"), Entry("F_END")},
       0,
       "'a.wad' has no flat FLOOR0_1 between F_START and F_END"},
      {"a name that it only begins with",
       {Entry("F_START"), Entry("FLOOR0_"), Entry("F_END")},
       0,
       "'a.wad' has no flat FLOOR0_1 between F_START and F_END"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty refusal marks a case that must succeed. There FindFlat is called directly, so an
    // unexpected RunFailure ends the test instead of being compared.
    if (c.refusal.empty()) {
      EXPECT_EQ(FindFlat(c.entries, "FLOOR0_1", "a.wad").data_offset, c.offset);
    } else {
      EXPECT_EQ(RefusalOf([&] { FindFlat(c.entries, "FLOOR0_1", "a.wad"); }), c.refusal);
    }
  }
}

TEST(WadDirectoryTest, HeaderAndDirectoryAreCheckedAgainstTheFileSize) {
  struct Case {
    const char* name;
    const char* identification;
    std::int32_t count;
    std::int32_t offset;
    std::int64_t file_size;
    std::string refusal;
  };
  // An entry takes 16 bytes, so two from offset 68 end at 68 + 32 = 100, just inside, and three
  // would end at 116. The huge count needs 34359738364 bytes, which only arithmetic wider than 32
  // bits can compare rightly with the file size. A directory of no entries is accepted at the very
  // end of the file, but its offset is still checked: past the end it is refused.
  const Case cases[] = {
      {"a directory that ends at the end of the file", "PWAD", 2, 68, 100, ""},
      {"an IWAD", "IWAD", 0, 12, 12, ""},
      {"identification is case-sensitive", "pwad", 0, 12, 12,
       "'a.wad' is not a WAD archive: it does not start with PWAD or IWAD"},
      {"negative lump count", "PWAD", -1, 12, 100, "'a.wad' has a negative lump count (-1)"},
      {"one entry too many", "PWAD", 3, 68, 100,
       "the directory of 'a.wad' (offset 68, 3 entries) points outside the file (100 bytes)"},
      {"huge lump count", "PWAD", kHuge, 12, 100,
       "the directory of 'a.wad' (offset 12, 2147483647 entries) points outside the file (100 "
       "bytes)"},
      {"negative directory offset", "PWAD", 1, -16, 100,
       "the directory of 'a.wad' (offset -16, 1 entries) points outside the file (100 bytes)"},
      {"directory offset past the end", "PWAD", 0, kHuge, 100,
       "the directory of 'a.wad' (offset 2147483647, 0 entries) points outside the file (100 "
       "bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WadHeader header;
    header.identification = FieldOf<4>(c.identification);
    header.lump_count = c.count;
    header.directory_offset = c.offset;
    // Declared outside the lambda, whose result RefusalOf does not pass on. It is looked at only
    // in accepted cases, since a refusal leaves it unassigned.
    DirectoryPlace place;
    EXPECT_EQ(RefusalOf([&] { place = LocateDirectory(header, c.file_size, "a.wad"); }), c.refusal);
    if (c.refusal.empty()) {
      EXPECT_EQ(place.offset, c.offset);
      EXPECT_EQ(place.count, c.count);
    }
  }
  // The size is checked apart from the header, as a file this short has no whole header to decode.
  // Twelve bytes, a header and nothing more, are enough.
  EXPECT_EQ(RefusalOf([] { CheckArchiveSize(5, "a.wad"); }),
            "'a.wad' is not a WAD archive: it has 5 bytes, a header needs 12");
  EXPECT_EQ(RefusalOf([] { CheckArchiveSize(12, "a.wad"); }), "");
}

TEST(WadDirectoryTest, LumpsMustLieInTheFileAndBeLongEnough) {
  struct Case {
    const char* name;
    std::int32_t offset;
    std::int32_t size;
    std::string refusal;
  };
  // The file has 1000 bytes and 768 are needed. 232 + 768 = 1000 just fits, 233 + 768 does not.
  // The two huge values add up to 4294967094, which cut to 32 bits would be -202 and seem to lie
  // inside the file. A negative size is reported as lying outside the file, not as too short.
  const Case cases[] = {
      {"ends at the end of the file", 232, 768, ""},
      {"longer than needed", 12, 900, ""},
      {"one byte past the end", 233, 768,
       "the PLAYPAL lump of 'a.wad' (offset 233, size 768) points outside the file (1000 "
       "bytes)"},
      {"negative offset", -1, 768,
       "the PLAYPAL lump of 'a.wad' (offset -1, size 768) points outside the file (1000 bytes)"},
      {"negative size", 12, -768,
       "the PLAYPAL lump of 'a.wad' (offset 12, size -768) points outside the file (1000 "
       "bytes)"},
      {"offset plus size beyond 32 bits", kHuge - 100, kHuge - 100,
       "the PLAYPAL lump of 'a.wad' (offset 2147483547, size 2147483547) points outside the "
       "file (1000 bytes)"},
      {"too short", 12, 767, "the PLAYPAL lump of 'a.wad' has 767 bytes, 768 are needed"},
      {"empty", 12, 0, "the PLAYPAL lump of 'a.wad' has 0 bytes, 768 are needed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LumpEntry entry = Entry("PLAYPAL", c.offset, c.size);
    // The lump is described by the caller's words, which open the message; the entry supplies only
    // the numbers.
    EXPECT_EQ(RefusalOf([&] { CheckLumpExtent(entry, 1000, 768, "the PLAYPAL lump", "a.wad"); }),
              c.refusal);
  }
}

TEST(WadDirectoryTest, DecodesEveryWholeEntry) {
  std::vector<std::uint8_t> bytes;
  // Encodes two entries and joins their records as they would stand in a file, so decoding must
  // give back what went in. The second entry is the one checked, because a wrong record length
  // would show there first.
  for (const LumpEntry& entry : {Entry("ONE", 12, 3), Entry("TWO", 15, 4)}) {
    const auto record = entry.Encode();
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  const std::vector<LumpEntry> entries = DecodeDirectory(bytes);
  // Stops the test here when the count is wrong, since the lines below index the second entry.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].data_offset, 15);
  EXPECT_EQ(entries[1].lump_size, 4);
  // Compares the whole eight-byte field, so the padding after TWO must survive as well as the
  // letters.
  EXPECT_EQ(entries[1].name, FieldOf<kLumpNameSize>("TWO"));
}

}  // namespace
}  // namespace radeziz
