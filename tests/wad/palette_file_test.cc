// The one palette loader: the file's two forms, the search for a name without a folder, and
// each failure with its number and whole explanation.
#include "wad/palette_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/file_table.h"
#include "support/fake_platform.h"
#include "support/wad_builder.h"
#include "wad/map_input.h"

namespace radeziz {
namespace {

using testing::FakeEnvironment;
using testing::FakeFileSystem;
using testing::Fault;
using testing::FileCall;
using testing::WadBuilder;

using Bytes = std::vector<std::uint8_t>;

// Palette p of a file: every byte is p * 10 + its place modulo 7.
Bytes Palettes(int count) {
  Bytes bytes;
  for (int p = 0; p < count; ++p) {
    for (std::size_t i = 0; i < kPaletteSize; ++i) {
      // The modulo applies to the place alone, and the place starts again at 0 in each palette:
      // byte 8 of palette 2 is 20 + 1 = 21. The tens tell neighbouring palettes apart. The largest
      // value used here, in palette 13, is 136, so nothing wraps.
      bytes.push_back(static_cast<std::uint8_t>(p * 10 + i % 7));
    }
  }
  return bytes;
}

// Makes p + 1 palettes and keeps the last, so the expected colours come from the same formula as
// the files and cannot drift from it.
Palette PaletteNumber(int p) {
  const Bytes bytes = Palettes(p + 1);
  Palette palette;
  std::copy(bytes.end() - kPaletteSize, bytes.end(), palette.begin());
  return palette;
}

// What one load came to. Load fills file and path when the palette was read, and failure with its
// explanation when a RunFailure was thrown; tests check file before they look inside it.
struct Loaded {
  std::optional<PaletteFile> file;
  std::string path;  // the input's, as resolved
  std::optional<FailureNumber> failure;
  std::string explanation;
};

// Runs the whole path of a palette file: search and open as file 1, read palette `index`, close.
// Each call has a file table of its own, so file 1 is free every time. Only a RunFailure becomes a
// result; another exception leaves the function and fails the test.
Loaded Load(FakeFileSystem& files, FakeEnvironment& environment, const std::string& name,
            int index = 0) {
  FileTable table(files);
  Loaded loaded;
  try {
    MapInput input = MapInput::OpenSearching(table, environment, 1, name);
    loaded.file = ReadPaletteFile(input, index);
    input.Close();
    // Asked for after Close, so this relies on the input keeping its path once the file is closed.
    loaded.path = input.path();
    EXPECT_FALSE(table.IsOpen(1)) << "the palette file was left open";
  } catch (const RunFailure& failure) {
    loaded.failure = failure.number;
    loaded.explanation = failure.detail.explanation;
    // A failure with an explanation must also carry the name just as the caller wrote it, not the
    // resolved path. Without an explanation the name is compared with itself, which asks nothing.
    EXPECT_EQ(failure.detail.explanation.empty() ? name : failure.detail.file_name, name);
  }
  return loaded;
}

TEST(PaletteFileTest, ReadsARawFileOrAnArchivesPlaypalAndPicksThePalette) {
  FakeFileSystem files;
  FakeEnvironment environment;
  files.AddFile("/work/PLAYPAL.lmp", Palettes(3));
  // The nine bytes of PNAMES put the PLAYPAL data at offset 21, so a reader that took the palettes
  // from right after the header would get the wrong bytes.
  files.AddFile(
      "/work/game.wad",
      WadBuilder("IWAD").Lump("PNAMES", Bytes(9, 1)).Lump("PLAYPAL", Palettes(14)).Build());
  // Index 2 is the last of three palettes, as 13 is the last of fourteen below: the highest index
  // each file allows. The name differs from the stored one in letter case only.
  const Loaded raw = Load(files, environment, "playpal.LMP", 2);
  ASSERT_TRUE(raw.file) << raw.explanation;
  EXPECT_EQ(raw.file->palette, PaletteNumber(2));
  EXPECT_EQ(raw.file->palette_count, 3);
  EXPECT_FALSE(raw.file->from_archive);
  EXPECT_EQ(raw.path, "/work/playpal.LMP");  // as resolved, before the letter case
  const Loaded archive = Load(files, environment, "game.wad", 13);
  ASSERT_TRUE(archive.file) << archive.explanation;
  EXPECT_EQ(archive.file->palette, PaletteNumber(13));
  EXPECT_EQ(archive.file->palette_count, 14);
  EXPECT_TRUE(archive.file->from_archive);
}

TEST(PaletteFileTest, SearchesTheEnvironmentsFoldersThenDebiansInOrder) {
  FakeEnvironment environment;
  // The leading, doubled and trailing colons leave empty parts in the list, which must add no
  // folder.
  environment.variables = {{"DOOMWADDIR", "/first"}, {"DOOMWADPATH", ":/second::/third:"}};
  EXPECT_EQ(PaletteSearchFolders(environment),
            (std::vector<std::string>{"/first", "/second", "/third", "/usr/share/games/doom"}));
  // The first folder that holds the name wins, whatever the letter case.
  FakeFileSystem files;
  // /first exists but is empty and /second is not there at all; the search must pass over both.
  // The Debian folder holds the name in the very case asked for, yet comes later and so must lose
  // to /third.
  files.AddDirectory("/first");
  files.AddFile("/third/PAL.LMP", Palettes(1));
  files.AddFile("/usr/share/games/doom/pal.lmp", Palettes(2));
  const Loaded loaded = Load(files, environment, "pal.lmp");
  ASSERT_TRUE(loaded.file) << loaded.explanation;
  // Palette 0 is the same in both files, so it is the path that shows which one was taken.
  EXPECT_EQ(loaded.path, "/third/pal.lmp");
  EXPECT_EQ(loaded.file->palette, PaletteNumber(0));
}

TEST(PaletteFileTest, AFolderOfTheSearchThatCannotBeReadIsAFailureNotAMissingFile) {
  FakeEnvironment environment;
  environment.variables = {{"DOOMWADDIR", "/locked"}};
  FakeFileSystem files;
  files.AddDirectory("/locked");
  // A good copy in the last folder: a search that skipped the unreadable folder would find it and
  // succeed, hiding the refusal that the test wants reported.
  files.AddFile("/usr/share/games/doom/pal.lmp", Palettes(1));
  files.Plan(
      Fault{.call = FileCall::kListDirectory, .occurrence = 1, .error = IoError::kAccessDenied});
  const Loaded loaded = Load(files, environment, "pal.lmp");
  EXPECT_FALSE(loaded.file);
  EXPECT_EQ(loaded.failure, FailureNumber::kPathFileAccessError);
}

TEST(PaletteFileTest, EachFailureHasItsNumberAndAWholeExplanation) {
  struct Case {
    std::string name;
    int index;
    FailureNumber number;
    std::string explanation;
  };
  // The cases sit at the edges of the rules. A name without a folder is looked for in the search
  // folders, and its message lists them; one with a folder is not. A PLAYPAL lump of 0 or 767
  // bytes is too short for one palette, while 769 and 800 hold one but leave a remainder, which is
  // a different failure. Indexes 14 and 3 equal the palette counts, the first values out of range.
  const Case cases[] = {
      {"missing.wad", 0, FailureNumber::kFileNotFound,
       "cannot open 'missing.wad': no such file here, in $DOOMWADDIR, $DOOMWADPATH or "
       "/usr/share/games/doom"},
      {"sub/missing.wad", 0, FailureNumber::kFileNotFound,
       "cannot open 'sub/missing.wad': no such file"},
      {"short.lmp", 0, FailureNumber::kBadFileMode,
       "'short.lmp' is neither a WAD archive nor a palette file: its 700 bytes are not a whole "
       "number of 768-byte palettes"},
      {"empty.lmp", 0, FailureNumber::kBadFileMode,
       "'empty.lmp' is neither a WAD archive nor a palette file: its 0 bytes are not a whole "
       "number of 768-byte palettes"},
      {"notes.txt", 0, FailureNumber::kBadFileMode,
       "'notes.txt' is neither a WAD archive nor a palette file: its 1536 bytes are all "
       "printable text"},
      {"maps.wad", 0, FailureNumber::kFileNotFound, "'maps.wad' has no PLAYPAL lump"},
      {"odd.wad", 0, FailureNumber::kBadRecordNumber,
       "the PLAYPAL lump of 'odd.wad' has 800 bytes, not a whole number of 768-byte palettes"},
      {"over.wad", 0, FailureNumber::kBadRecordNumber,
       "the PLAYPAL lump of 'over.wad' has 769 bytes, not a whole number of 768-byte palettes"},
      {"none.wad", 0, FailureNumber::kInputPastEndOfFile,
       "the PLAYPAL lump of 'none.wad' has 0 bytes, 768 are needed"},
      {"under.wad", 0, FailureNumber::kInputPastEndOfFile,
       "the PLAYPAL lump of 'under.wad' has 767 bytes, 768 are needed"},
      {"game.wad", 14, FailureNumber::kSubscriptOutOfRange,
       "'game.wad' holds 14 palettes: there is no palette 14 (they count from 0)"},
      {"raw.lmp", 3, FailureNumber::kSubscriptOutOfRange,
       "'raw.lmp' holds 3 palettes: there is no palette 3 (they count from 0)"},
  };
  for (const Case& c : cases) {
    // Every case gets the full set of files anew, so no case depends on what an earlier one did.
    FakeFileSystem files;
    FakeEnvironment environment;
    files.AddFile("/work/short.lmp", Bytes(700, 1));
    files.AddFile("/work/empty.lmp", Bytes());
    std::string notes;
    while (notes.size() < 1536) notes += "A palette of my own.\n";
    // The sentence is 21 characters, so the loop stops at 74 copies, 1554 bytes. The cut to 1536,
    // exactly two palettes, lets the size pass, so that only the content can be the reason for the
    // refusal.
    notes.resize(1536);
    files.AddFile("/work/notes.txt", Bytes(notes.begin(), notes.end()));
    files.AddFile("/work/raw.lmp", Palettes(3));
    files.AddFile("/work/maps.wad", WadBuilder().Lump("MAP01", Bytes(4, 0)).Build());
    files.AddFile("/work/odd.wad", WadBuilder().Lump("PLAYPAL", Bytes(800, 2)).Build());
    files.AddFile("/work/over.wad", WadBuilder().Lump("PLAYPAL", Bytes(769, 2)).Build());
    files.AddFile("/work/none.wad", WadBuilder().Lump("PLAYPAL", Bytes()).Build());
    files.AddFile("/work/under.wad", WadBuilder().Lump("PLAYPAL", Bytes(767, 2)).Build());
    files.AddFile("/work/game.wad", WadBuilder().Lump("PLAYPAL", Palettes(14)).Build());
    // The folder exists, so what 'sub/missing.wad' lacks is the file and not its folder.
    files.AddDirectory("/work/sub");
    const Loaded loaded = Load(files, environment, c.name, c.index);
    EXPECT_FALSE(loaded.file) << c.name;
    // An optional without a value is unequal to any number, so a load that wrongly succeeds fails
    // here too.
    EXPECT_EQ(loaded.failure, c.number) << c.name;
    EXPECT_EQ(loaded.explanation, c.explanation) << c.name;
  }
}

}  // namespace
}  // namespace radeziz
