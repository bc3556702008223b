// Finding a lump through an archive's directory: which entry counts, and which bytes come back.
#include "preview/archive_reader.h"

#include <cstdint>
#include <functional>
#include <vector>

#include "gtest/gtest.h"
#include "preview_fixtures.h"

namespace radeziz::preview {
namespace {

using testing::FixtureLump;
using testing::ScratchDir;
using testing::WadImage;

// The length asked for in every case. A lump must hold at least this much, and of a longer one
// only this much comes back.
constexpr std::size_t kNeeded = 768;

// Giving each entry its own value shows by the bytes alone which entry was read.
std::vector<std::uint8_t> Filled(std::size_t size, std::uint8_t value) {
  return std::vector<std::uint8_t>(size, value);
}

// The values run from 0 to 250 and start again, so byte 251 is 0 and byte 256 is 5. The pattern
// does not line up with blocks of 256, and a read from a wrong start shows up.
std::vector<std::uint8_t> Counting(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i % 251);
  return bytes;
}

// One archive and what looking up PLAYPAL in it must give. For a failing status the bytes are not
// consulted and stay empty.
struct LookupCase {
  const char* name;
  std::function<WadImage()> make;
  ReadStatus status;
  // On success, the bytes expected; empty means "the last kNeeded bytes of the file".
  std::vector<std::uint8_t> bytes;
};

TEST(ArchiveReaderTest, FindsTheRightLumpAndBytes) {
  const LookupCase cases[] = {
      {"first of two entries of the name wins",
       [] {
         return WadImage({{"PLAYPAL", Filled(kNeeded, 1)}, {"PLAYPAL", Filled(kNeeded, 2)}});
       },
       ReadStatus::kOk, Filled(kNeeded, 1)},
      {"a longer lump gives only its first bytes",
       [] {
         return WadImage({{"PLAYPAL", Counting(1000)}});
       },
       ReadStatus::kOk, Counting(kNeeded)},
      {"an 8-letter name that starts with the wanted one is another name",
       [] {
         return WadImage({{"PLAYPALS", Filled(kNeeded, 1)}, {"PLAYPAL", Filled(kNeeded, 2)}});
       },
       ReadStatus::kOk, Filled(kNeeded, 2)},
      {"padding must be zero bytes",
       [] {
         WadImage wad({{"PLAYPAL", Filled(kNeeded, 1)}, {"PLAYPAL", Filled(kNeeded, 2)}});
         // Fills the eighth byte of the first entry's name with a space instead of zero, so the
         // lookup must pass over it and return the second entry's 2s.
         wad.SetEntryName(0, "PLAYPAL ");
         return wad;
       },
       ReadStatus::kOk, Filled(kNeeded, 2)},
      {"an IWAD is read like a PWAD",
       [] {
         return WadImage({{"PLAYPAL", Filled(kNeeded, 3)}}, "IWAD");
       },
       ReadStatus::kOk, Filled(kNeeded, 3)},
      {"a lump that ends exactly at the end of the file",
       [] {
         WadImage wad({{"PLAYPAL", Filled(kNeeded, 4)}});
         // The offset plus 768 equals the file's size, the last place where the lump still fits.
         // The lump now covers whatever the image holds there, so the expected bytes are taken
         // from the file's end.
         wad.SetEntryOffset(0, static_cast<std::int32_t>(wad.bytes().size() - kNeeded));
         return wad;
       },
       ReadStatus::kOk,
       {}},
      {"a lump one byte past the end of the file",
       [] {
         WadImage wad({{"PLAYPAL", Filled(kNeeded, 4)}});
         wad.SetEntryOffset(0, static_cast<std::int32_t>(wad.bytes().size() - kNeeded));
         // The 768 bytes asked for would still lie inside the file, but the entry claims 769 and
         // ends one past it. The whole lump has to fit, not just the part wanted.
         wad.SetEntrySize(0, static_cast<std::int32_t>(kNeeded + 1));
         return wad;
       },
       ReadStatus::kLumpOutsideFile,
       {}},
      {"entries past the lump count are not looked at",
       [] {
         WadImage wad({{"OTHER", Filled(4, 0)}, {"PLAYPAL", Filled(kNeeded, 1)}});
         // The second entry is still in the file; only the count in the header hides it.
         wad.SetLumpCount(1);
         return wad;
       },
       ReadStatus::kNoLump,
       {}},
      {"an empty archive has no lump",
       [] { return WadImage(std::vector<FixtureLump>{}); },
       ReadStatus::kNoLump,
       {}},
      {"identification is case-sensitive",
       [] {
         return WadImage({{"PLAYPAL", Filled(kNeeded, 1)}}, "pwad");
       },
       ReadStatus::kNotWad,
       {}},
      {"an empty lump is too short",
       [] {
         return WadImage({{"PLAYPAL", std::vector<std::uint8_t>{}}});
       },
       ReadStatus::kLumpTooShort,
       {}},
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const WadImage wad = c.make();
    const auto path = dir.Path("archive.wad");
    wad.WriteTo(path);
    const LumpRead read = ReadLumpPrefix(path, "PLAYPAL", kNeeded);
    EXPECT_EQ(read.status, c.status) << read.message;
    if (c.status != ReadStatus::kOk) {
      // A failure message must name the archive concerned.
      EXPECT_NE(read.message.find(path.string()), std::string::npos) << read.message;
      EXPECT_TRUE(read.bytes.empty());
      // The checks below are for successful reads, where empty expected bytes have a meaning of
      // their own.
      continue;
    }
    EXPECT_EQ(read.message, "");
    const std::vector<std::uint8_t> expected =
        c.bytes.empty() ? std::vector<std::uint8_t>(wad.bytes().end() - kNeeded, wad.bytes().end())
                        : c.bytes;
    EXPECT_EQ(read.bytes, expected);
  }
}

}  // namespace
}  // namespace radeziz::preview
