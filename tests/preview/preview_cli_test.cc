// RunPreview in process on the fake platform: arguments, whole messages, exit status, and the
// files it leaves behind.
#include "preview/preview_cli.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "preview/colormap_chart.h"
#include "preview/flat_strip.h"
#include "preview/png_encoder.h"
#include "preview/preview_test_support.h"
#include "support/in_process_run.h"
#include "support/wad_builder.h"

namespace radeziz::preview {
namespace {

using radeziz::testing::FakeFileSystem;
using radeziz::testing::Fault;
using radeziz::testing::FileCall;
using radeziz::testing::WadBuilder;
using testing::Bytes;
using testing::DecodePng;
using testing::GameWad;
using testing::MapColour;
using testing::MapOnlyWad;
using testing::PreviewRun;
using testing::RunInProcess;
using testing::SyntheticFlat;
using testing::SyntheticMap;
using testing::SyntheticPalette;

using Snapshot = radeziz::testing::FileSnapshot;

// A snapshot taken before a run and one taken after it compare equal only if the run left the
// files as they were, and its size is the number of files. The tests use it where a list of names
// would not be enough.
Snapshot Files(FakeFileSystem& files) { return radeziz::testing::SnapshotFiles(files); }

// The synthetic map with two cells changed, as a mix would.
Colormap Mixed() {
  // A cell's index is table * kColourCount + colour, so the two changed cells are colour 40 of
  // table 12 (12 * 256 + 40 = 3112) and colour 3 of table 32 (8195). Flipping the lowest bit gives
  // a different value whatever stood there, which is why comparisons with the plain map expect
  // exactly "2 of 8704 cells differ". Cell (12, 40) is also the pixel by which several tests tell
  // which of the two maps was drawn, so moving it means changing those tests.
  Colormap map = SyntheticMap();
  map[12 * kColourCount + 40] ^= 1;
  map[32 * kColourCount + 3] ^= 1;
  return map;
}

// A real PNG of only 2 x 2 pixels. A chart is hundreds of pixels wide or more, so the width alone
// tells whether this earlier picture was replaced.
std::vector<std::uint8_t> SmallPng() { return EncodePng(RgbImage(2, 2, Rgb{1, 2, 3})); }

// The current directory is /work; it holds the game's archive and a mix.
class PreviewCliTest : public ::testing::Test {
 protected:
  // game.wad holds the palette, the map and the flat, so it can be drawn alone; RadEZIz.WAD holds
  // only the mixed map and needs --palette. Tests that plan faults or want a different set of
  // files build a FakeFileSystem of their own instead of using this one.
  PreviewCliTest() {
    files_.AddFile("/work/game.wad", GameWad());
    files_.AddFile("/work/RadEZIz.WAD", MapOnlyWad(Mixed()));
  }

  FakeFileSystem files_;
};

struct BadInput {
  const char* name;
  // Runs after game.wad and RadEZIz.WAD are in place and before the snapshot, so it may look up
  // those two, and what it adds counts as input that the run must leave alone.
  std::function<void(FakeFileSystem&)> setup;
  std::vector<std::string> args;
  std::string message;  // the whole line on standard error, without the program name
};

// The largest offset a signed 32-bit field can hold. Adding even one directory entry of 16 bytes
// to it gives 2147483663, which no longer fits, so the range check has to work without 32-bit
// overflow to reach the expected message.
constexpr std::int32_t kHuge = std::numeric_limits<std::int32_t>::max();

// Copies the characters without a terminating zero, so a string built with an explicit length
// keeps its inner zero: "PWAD\0" with length 5 gives the 5 bytes that the short header case
// counts.
std::vector<std::uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

// Each case runs the whole program and compares its entire error output, so a second line, a
// changed word or a stray warning fails the test. The snapshots on both sides of the run cover the
// files, including the temporary one that a failed write or rename has to clear away.
TEST_F(PreviewCliTest, BadInputIsOneLineAndStatusTwoAndChangesNothing) {
  // Both values are captured by copy because the setup is called later, in the loop, when the
  // arguments of add are long gone.
  const auto add = [](std::string path, std::vector<std::uint8_t> bytes) {
    return [path, bytes](FakeFileSystem& files) { files.AddFile(path, bytes); };
  };
  const auto nothing = [](FakeFileSystem&) {};
  // The numbers in the messages follow from the formats. A full map has 34 tables of 256 bytes,
  // 8704 in all, and at least 32 tables (8192) are required; 100 bytes hold 0 whole tables. An
  // archive with one full map has 12 + 8704 + 16 = 8732 bytes, so a lump at offset 100 would end
  // at 8804, past the end. A palette needs 256 * 3 = 768 bytes, so 767 is the longest that is too
  // short.
  const BadInput cases[] = {
      // The archives.
      {"missing archive", nothing, {"absent.wad"},
       "cannot open 'absent.wad': no such file here, in $DOOMWADDIR, $DOOMWADPATH or "
       "/usr/share/games/doom"},
      {"archive in a missing folder", nothing, {"nowhere/a.wad"},
       "cannot open 'nowhere/a.wad': No such file or directory"},
      {"archive is a folder", [](FakeFileSystem& f) { f.AddDirectory("/work/folder.wad"); },
       {"folder.wad"}, "'folder.wad' is a folder, not a file: Is a directory"},
      {"empty name", nothing, {""}, "cannot open '': the name is empty"},
      {"unreadable archive",
       [](FakeFileSystem& f) {
         // The contents are those of a good archive, so the refusal can come only from the missing
         // permission. The file has to be added first, as Find looks up an existing one.
         f.AddFile("/work/locked.wad", GameWad());
         f.Find("/work/locked.wad")->may_read = false;
       },
       {"locked.wad"}, "cannot open 'locked.wad': Permission denied"},
      {"not a WAD archive", add("/work/a.wad", Text("This is a text file, not an archive.\n")),
       {"a.wad"}, "'a.wad' is not a WAD archive: it does not start with PWAD or IWAD; nor is it a bare "
       "COLORMAP lump, which has 8704 bytes"},
      {"shorter than a header", add("/work/a.wad", Text(std::string("PWAD\0", 5))), {"a.wad"},
       "'a.wad' is not a WAD archive: it has 5 bytes, a header needs 12; nor is it a bare "
       "COLORMAP lump, which has 8704 bytes"},
      {"directory past the end",
       add("/work/a.wad", WadBuilder().Lump("COLORMAP", Bytes(SyntheticMap()))
                              .DirectoryOffset(kHuge)
                              .Build()),
       {"a.wad"},
       "the directory of 'a.wad' (offset 2147483647, 1 entries) points outside the file (8732 "
       "bytes)"},
      {"no COLORMAP", add("/work/p.wad", WadBuilder().Lump("PLAYPAL", Bytes(SyntheticPalette())).Build()),
       {"p.wad"}, "'p.wad' has no COLORMAP lump, nor colour maps between C_START and C_END"},
      {"COLORMAP too short",
       add("/work/short.wad", WadBuilder().Lump("COLORMAP", std::vector<std::uint8_t>(100)).Build()),
       {"short.wad", "--palette", "game.wad"},
       "the COLORMAP lump of 'short.wad' has 100 bytes, 0 tables of 256 bytes; a colour map has "
       "at least 32 (8192 bytes)"},
      {"COLORMAP outside the file",
       add("/work/a.wad",
           WadBuilder().Lump("COLORMAP", Bytes(SyntheticMap())).EntryOffset(0, 100).Build()),
       {"a.wad"},
       "the COLORMAP lump of 'a.wad' (offset 100, size 8704) points outside the file (8732 "
       "bytes)"},
      {"no PLAYPAL and no --palette", nothing, {"RadEZIz.WAD"},
       "'RadEZIz.WAD' has no PLAYPAL lump; a palette archive is needed, e.g. the game's IWAD: "
       "use --palette IWAD"},
      {"--palette archive without PLAYPAL", nothing, {"game.wad", "--palette", "RadEZIz.WAD"},
       "'RadEZIz.WAD' has no PLAYPAL lump"},
      {"PLAYPAL too short",
       add("/work/pal.wad", WadBuilder().Lump("PLAYPAL", std::vector<std::uint8_t>(767)).Build()),
       {"game.wad", "--palette", "pal.wad"},
       "the PLAYPAL lump of 'pal.wad' has 767 bytes, 768 are needed"},
      {"missing --palette archive", nothing, {"game.wad", "--palette", "absent.wad"},
       "cannot open 'absent.wad': no such file here, in $DOOMWADDIR, $DOOMWADPATH or "
       "/usr/share/games/doom"},
      {"missing --compare archive", nothing, {"game.wad", "--compare", "absent.wad"},
       "cannot open 'absent.wad': no such file here, in $DOOMWADDIR, $DOOMWADPATH or "
       "/usr/share/games/doom"},
      {"--compare archive without COLORMAP",
       add("/work/p.wad", WadBuilder().Lump("PLAYPAL", Bytes(SyntheticPalette())).Build()),
       {"game.wad", "--compare", "p.wad"}, "'p.wad' has no COLORMAP lump, nor colour maps between C_START and C_END"},
      // The flat.
      {"--flat not in the palette archive", nothing,
       {"RadEZIz.WAD", "--palette", "game.wad", "--flat", "NUKAGE1"},
       "'game.wad' has no flat NUKAGE1 between F_START and F_END"},
      {"--flat outside F_START and F_END",
       add("/work/loose.wad", WadBuilder()
                                  .Lump("PLAYPAL", Bytes(SyntheticPalette()))
                                  .Lump("COLORMAP", Bytes(SyntheticMap()))
                                  .Lump("FLOOR0_1", Bytes(SyntheticFlat()))
                                  .Build()),
       {"loose.wad", "--flat", "floor0_1"},
       "'loose.wad' has a lump FLOOR0_1, but not between F_START and F_END, where flats are"},
      {"--flat one byte short",
       add("/work/odd.wad", WadBuilder()
                                .Lump("PLAYPAL", Bytes(SyntheticPalette()))
                                .Lump("COLORMAP", Bytes(SyntheticMap()))
                                .Lump("F_START", {})
                                .Lump("FLOOR0_1", std::vector<std::uint8_t>(4095))
                                .Lump("F_END", {})
                                .Build()),
       {"odd.wad", "--flat", "FLOOR0_1"},
       "the flat FLOOR0_1 of 'odd.wad' has 4095 bytes; a flat has 4096 (64 x 64)"},
      {"--flat one byte long",
       add("/work/odd.wad", WadBuilder()
                                .Lump("PLAYPAL", Bytes(SyntheticPalette()))
                                .Lump("COLORMAP", Bytes(SyntheticMap()))
                                .Lump("F_START", {})
                                .Lump("FLOOR0_1", std::vector<std::uint8_t>(4097))
                                .Lump("F_END", {})
                                .Build()),
       {"odd.wad", "--flat", "FLOOR0_1"},
       "the flat FLOOR0_1 of 'odd.wad' has 4097 bytes; a flat has 4096 (64 x 64)"},
      // The output.
      {"output folder missing", nothing, {"game.wad", "-o", "nowhere/out.png"},
       "cannot write 'nowhere/out.png': Path not found; cannot create a temporary file beside "
       "'/work/nowhere/out.png': No such file or directory"},
      {"output is a folder", [](FakeFileSystem& f) { f.AddDirectory("/work/out.png"); },
       {"game.wad", "-o", "out.png"}, "cannot write 'out.png': it is a folder"},
      {"output is the archive", nothing, {"game.wad", "-o", "game.wad"},
       "will not write over 'game.wad': it is the archive 'game.wad', which is read here"},
      {"output is the archive, spelt another way", nothing,
       {"game.wad", "-o", "./sub/../game.wad"},
       "will not write over './sub/../game.wad': it is the archive 'game.wad', which is read "
       "here"},
      {"output is the archive, even with --force", nothing,
       {"/work/game.wad", "--force", "-o", "game.wad"},
       "will not write over 'game.wad': it is the archive '/work/game.wad', which is read here"},
      {"output is the palette archive", nothing,
       {"RadEZIz.WAD", "--palette", "game.wad", "-o", "game.wad"},
       "will not write over 'game.wad': it is the archive 'game.wad', which is read here"},
      {"output is the compared archive", nothing,
       {"game.wad", "--compare", "RadEZIz.WAD", "-o", "RadEZIz.WAD"},
       "will not write over 'RadEZIz.WAD': it is the archive 'RadEZIz.WAD', which is read "
       "here"},
      {"output is another name of the archive",
       [](FakeFileSystem& f) {
         // A hard link as the fake models it: a second path with the same bytes and, from the next
         // line, the same inode.
         f.AddFile("/work/link.wad", f.Find("/work/game.wad")->bytes);
         // The shared inode is what makes the two names one file. Comparing paths would not find
         // it, since link.wad and game.wad differ in spelling and neither is a folder detour to
         // the other.
         f.Find("/work/link.wad")->inode = f.Find("/work/game.wad")->inode;
       },
       {"game.wad", "-o", "link.wad"},
       "will not write over 'link.wad': it is the archive 'game.wad', which is read here"},
      {"output is the archive found by letter case", nothing, {"GAME.WAD", "-o", "game.wad"},
       "will not write over 'game.wad': it is the archive 'GAME.WAD', which is read here"},
      {"output exists and is no picture", add("/work/notes.txt", Text("my notes\n")),
       {"game.wad", "-o", "notes.txt"},
       "will not replace 'notes.txt': it is not a PNG picture; use --force to replace it"},
      {"output exists and is empty", add("/work/empty.png", {}), {"game.wad", "-o", "empty.png"},
       "will not replace 'empty.png': it is not a PNG picture; use --force to replace it"},
      {"output exists and cannot be read",
       [](FakeFileSystem& f) {
         // A genuine PNG, which would be replaced without --force if it could be read. Taking away
         // the read permission leaves the program unable to tell, and it must then refuse rather
         // than assume a picture.
         f.AddFile("/work/locked.png", SmallPng());
         f.Find("/work/locked.png")->may_read = false;
       },
       {"game.wad", "-o", "locked.png"},
       "will not replace 'locked.png': it cannot be read (Path/File access error), so it may "
       "not be a PNG picture; use --force to replace it"},
      // The command line.
      {"unknown option", nothing, {"game.wad", "--frobnicate"},
       "unknown option '--frobnicate' (see radeziz-preview --help)"},
      {"-o without a value", nothing, {"game.wad", "-o"},
       "option -o needs a value (see radeziz-preview --help)"},
      {"--flat without a value", nothing, {"game.wad", "--flat"},
       "option --flat needs a value (see radeziz-preview --help)"},
      {"--compare given twice", nothing,
       {"game.wad", "--compare", "game.wad", "--compare", "game.wad"},
       "option --compare given twice (see radeziz-preview --help)"},
      {"no ARCHIVE", nothing, {}, "no ARCHIVE given (see radeziz-preview --help)"},
      {"two ARCHIVEs", nothing, {"game.wad", "RadEZIz.WAD"},
       "more than one ARCHIVE given: 'game.wad' and 'RadEZIz.WAD' (see radeziz-preview --help)"},
      {"--scale 0", nothing, {"game.wad", "--scale", "0"},
       "--scale takes a whole number from 1 to 32, not '0' (see radeziz-preview --help)"},
      {"--scale 33", nothing, {"game.wad", "--scale", "33"},
       "--scale takes a whole number from 1 to 32, not '33' (see radeziz-preview --help)"},
      {"--scale with a sign", nothing, {"game.wad", "--scale", "+8"},
       "--scale takes a whole number from 1 to 32, not '+8' (see radeziz-preview --help)"},
      // Leading zeros do not count: the value does.
      {"--scale of many digits", nothing, {"game.wad", "--scale", "00000000033"},
       "--scale takes a whole number from 1 to 32, not '00000000033' (see radeziz-preview "
       "--help)"},
      {"--scale empty", nothing, {"game.wad", "--scale", ""},
       "--scale takes a whole number from 1 to 32, not '' (see radeziz-preview --help)"},
      {"--flat name too long", nothing, {"game.wad", "--flat", "FLOOR0_12"},
       "--flat takes a lump name of 1 to 8 characters, not 'FLOOR0_12' (see radeziz-preview "
       "--help)"},
      {"--flat name empty", nothing, {"game.wad", "--flat", ""},
       "--flat takes a lump name of 1 to 8 characters, not '' (see radeziz-preview --help)"},
      // Faults of the platform.
      {"a read fails",
       [](FakeFileSystem& f) { f.Plan(Fault{.call = FileCall::kReadAt, .error = IoError::kIo}); },
       {"game.wad"}, "cannot read 'game.wad': Input/output error"},
      {"the archive shrinks while it is read",
       [](FakeFileSystem& f) {
         // A short read is read on; the file has ended when the next read finds nothing.
         f.Plan(Fault{.call = FileCall::kReadAt, .occurrence = 1, .short_count = 10});
         // This must be the read right after the short one. Without it the reading would go on
         // after the first 10 bytes and the archive would not seem to have shrunk.
         f.Plan(Fault{.call = FileCall::kReadAt, .occurrence = 2, .short_count = 0});
       },
       {"game.wad"}, "'game.wad' ended while it was read"},
      {"the disk is full",
       [](FakeFileSystem& f) {
         // The fault strikes after the temporary file has been created, so the unchanged snapshot
         // also shows that this file was removed again. The message names both files: the output
         // the user knows, game.png, and the temporary one where the write failed.
         f.Plan(Fault{.call = FileCall::kWriteAt, .error = IoError::kNoSpace});
       },
       {"game.wad"},
       "cannot write 'game.png': Disk full; cannot write '/work/game.png.tmp4242-0': No space left "
       "on device"},
      {"the rename fails",
       [](FakeFileSystem& f) {
         // Here the temporary picture is already complete when the last step fails. It still has
         // to be removed, and game.png must not appear.
         f.Plan(Fault{.call = FileCall::kRenameNoReplace, .error = IoError::kIo});
       },
       {"game.wad"},
       "cannot write 'game.png': Device I/O error; cannot rename '/work/game.png.tmp4242-0' to "
       "'/work/game.png': Input/output error"},
  };
  // The table is walked in one test, so the trace with the case's name is what identifies a
  // failure. The checks are EXPECT and not ASSERT, so one wrong message does not hide the cases
  // after it.
  for (const BadInput& c : cases) {
    SCOPED_TRACE(c.name);
    // A new file system for each case keeps planned faults, changed permissions and added files
    // from reaching the next one. Several cases reuse the same path, such as /work/a.wad, with
    // different contents.
    FakeFileSystem files;
    files.AddFile("/work/game.wad", GameWad());
    files.AddFile("/work/RadEZIz.WAD", MapOnlyWad(Mixed()));
    c.setup(files);
    // Taken after the setup, as that adds files itself, and before the run. Moved above the setup,
    // it would differ from the later snapshot in each case that adds a file.
    const Snapshot before = Files(files);

    const PreviewRun run = RunInProcess(files, c.args);

    EXPECT_EQ(run.status, kExitFailure);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "radeziz-preview: " + c.message + "\n");
    // Nothing written, not even a temporary file, and every input byte for byte as it was.
    EXPECT_EQ(Files(files), before);
    // A refusal can come when several archives are already open, as with a bad --compare file
    // after a good ARCHIVE. The early exit must close them too.
    EXPECT_EQ(files.OpenHandleCount(), 0u);
  }
}

// The default name is the archive's own name with .png in place of .wad, without its folder, so
// the picture lands in /work although the archive was given by a full path.
TEST_F(PreviewCliTest, DefaultPictureGoesToTheCurrentFolder) {
  // A game installed for every user: its folder is not the user's to write.
  files_.AddFile("/usr/share/games/doom/doom2.wad", GameWad());

  const PreviewRun run = RunInProcess(files_, {"/usr/share/games/doom/doom2.wad"});

  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, kExitSuccess);
  EXPECT_EQ(run.out, "wrote 'doom2.png' (2085x335 pixels)\n");
  // The whole list is compared, so a leftover temporary file or a picture in the game's folder
  // would show. The names come in byte order, where capitals sort before small letters:
  // RadEZIz.WAD stands before doom2.png.
  EXPECT_EQ(files_.FileNames(),
            (std::vector<std::string>{"/usr/share/games/doom/doom2.wad", "/work/RadEZIz.WAD",
                                      "/work/doom2.png", "/work/game.wad"}));
  const RgbImage image = DecodePng(files_.Find("/work/doom2.png")->bytes);
  const ChartLayout layout(8, false, 1);
  // The size is asserted first because the next check reads a pixel at a place worked out from the
  // layout. The expected width of 2085 is 256 cells of 8 pixels, 2048, and 37 pixels beside them.
  ASSERT_EQ(image.width(), layout.width());
  // The offsets 3 and 5 lie within a cell of 8 x 8 pixels, so this reads the inside of the cell
  // for colour 7 in table 3 and not its corner.
  EXPECT_EQ(image.At(layout.CellLeft(7) + 3, layout.TableTop(3) + 5),
            MapColour(SyntheticMap(), 3, 7));
}

// The files are found under RadEZIz.WAD and game.wad, but the picture is named after the spelling
// on the command line: radeziz.png. At scale 2 the width is 256 * 2 + 37 = 549.
TEST_F(PreviewCliTest, NamesAreFoundWhateverTheirLetterCase) {
  const PreviewRun run =
      RunInProcess(files_, {"radeziz.wad", "--palette", "GAME.WAD", "--scale", "2"});

  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "wrote 'radeziz.png' (549x117 pixels)\n");
  const RgbImage image = DecodePng(files_.Find("/work/radeziz.png")->bytes);
  const ChartLayout layout(2, false, 1);
  // Colour 40 of table 12 is one of the cells in which the two maps differ, so the pixel shows
  // that the map came from RadEZIz.WAD and not from the palette archive, which has a map of its
  // own.
  EXPECT_EQ(image.At(layout.CellLeft(40), layout.TableTop(12)), MapColour(Mixed(), 12, 40));
}

// Any colour-map lump is drawn by name, of ARCHIVE (--lump) and of the compared archive
// (--compare-lump); without COLORMAP, the first map between C_START and C_END is drawn, and
// the result line says which and names the others.
TEST_F(PreviewCliTest, ColourMapsByNameAndBoomsSets) {
  // Only FOGMAP, the first, is the mixed map; the other two are the plain one. Cell (12, 40)
  // therefore tells whether the first map or a named one was drawn, and the count of differing
  // cells (2 or 0) tells which was compared. There is no PLAYPAL here, so the runs that draw from
  // this archive take their palette from game.wad.
  files_.AddFile("/work/set.wad", WadBuilder()
                                      .Lump("C_START", {})
                                      .Lump("FOGMAP", Bytes(Mixed()))
                                      .Lump("LAVAMAP", Bytes(SyntheticMap()))
                                      .Lump("WATERMAP", Bytes(SyntheticMap()))
                                      .Lump("C_END", {})
                                      .Build());
  // With a single map between the markers there is nothing else to name, so the result line leaves
  // out "the first of" and the list of the others.
  files_.AddFile(
      "/work/one.wad",
      WadBuilder().Lump("C_START", {}).Lump("FOGMAP", Bytes(Mixed())).Lump("C_END", {}).Build());
  struct Case {
    std::vector<std::string> args;
    std::string out;
    Colormap drawn;  // the map of the chart's upper rows
  };
  // The note about C_START and C_END is expected only where the program chose the drawn map
  // itself; a map asked for with --lump goes without it. A compared map found in this way is named
  // in the count of differing cells: "differ from FOGMAP of 'set.wad'".
  const Case cases[] = {
      {{"set.wad", "--palette", "game.wad", "-o", "a.png"},
       "wrote 'a.png' (2085x335 pixels), the colour map FOGMAP between C_START and C_END of "
       "'set.wad', the first of 3 (also LAVAMAP and WATERMAP)\n",
       Mixed()},
      {{"one.wad", "--palette", "game.wad", "-o", "a.png"},
       "wrote 'a.png' (2085x335 pixels), the colour map FOGMAP between C_START and C_END of "
       "'one.wad'\n",
       Mixed()},
      {{"set.wad", "--lump", "lavamap", "--palette", "game.wad", "-o", "a.png"},
       "wrote 'a.png' (2085x335 pixels)\n",
       SyntheticMap()},
      {{"game.wad", "--compare", "set.wad", "-o", "a.png"},
       "wrote 'a.png' (2085x695 pixels), 2 of 8704 cells differ from FOGMAP of 'set.wad'\n",
       SyntheticMap()},
      {{"game.wad", "--compare", "set.wad", "--compare-lump", "WATERMAP", "-o", "a.png"},
       "wrote 'a.png' (2085x695 pixels), 0 of 8704 cells differ from WATERMAP of 'set.wad'\n",
       SyntheticMap()},
      {{"set.wad", "--lump", "FOGMAP", "--palette", "game.wad", "--compare", "game.wad", "-o",
        "a.png"},
       "wrote 'a.png' (2085x695 pixels), 2 of 8704 cells differ from 'game.wad'\n",
       Mixed()},
  };
  // The runs share one file system and write the same a.png. Each can replace the picture before
  // it without --force because that is a PNG.
  for (const Case& c : cases) {
    const PreviewRun run = RunInProcess(files_, c.args);
    // The failure text uses the first two arguments, so every case in this table needs at least
    // two.
    EXPECT_EQ(run.err, "") << c.args[0] << " " << c.args[1];
    EXPECT_EQ(run.out, c.out);
    const RgbImage image = DecodePng(files_.Find("/work/a.png")->bytes);
    const bool compare = std::find(c.args.begin(), c.args.end(), "--compare") != c.args.end();
    // The layout has to be built with the same values as the program uses for this kind of chart,
    // since a comparison moves the rows apart and starts them lower. With other values the pixel
    // below would be read from the wrong place.
    const ChartLayout layout(8, compare, compare ? 3 : 1);
    EXPECT_EQ(image.At(layout.CellLeft(40), layout.TableTop(12)), MapColour(c.drawn, 12, 40))
        << c.out;
  }
  // A map asked for by name is not replaced by another: --lump COLORMAP on set.wad fails, although
  // without the option its first map would be drawn. Mistakes in the arguments end in the pointer
  // to --help and problems with an archive do not, so each message is given here in full.
  const std::pair<std::vector<std::string>, std::string> refused[] = {
      {{"set.wad", "--lump", "COLORMAP", "--palette", "game.wad"},
       "'set.wad' has no COLORMAP lump"},
      {{"game.wad", "--compare", "set.wad", "--compare-lump", "GREYMAP"},
       "'set.wad' has no GREYMAP lump"},
      {{"game.wad", "--compare-lump", "FOGMAP"},
       "--compare-lump goes with --compare ARCHIVE (see radeziz-preview --help)"},
      {{"game.wad", "--lump", "TOOLONGNAME"},
       "--lump takes a lump name of 1 to 8 characters, not 'TOOLONGNAME' (see radeziz-preview "
       "--help)"},
  };
  for (const auto& [args, message] : refused) {
    const PreviewRun run = RunInProcess(files_, args);
    EXPECT_EQ(run.status, kExitFailure);
    EXPECT_EQ(run.err, "radeziz-preview: " + message + "\n");
  }
}

// The drawn map and the compared one have rows of their own for each table, so the same cell can
// be read twice, at TableTop and at OtherRowTop. Table 12, colour 40 has to differ between the
// two.
TEST_F(PreviewCliTest, CompareCountsTheDifferingCellsAndDrawsBothMaps) {
  const PreviewRun run = RunInProcess(
      files_, {"RadEZIz.WAD", "--palette", "game.wad", "--compare", "game.wad", "-o", "c.png"});

  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "wrote 'c.png' (2085x695 pixels), 2 of 8704 cells differ from 'game.wad'\n");
  const RgbImage image = DecodePng(files_.Find("/work/c.png")->bytes);
  const ChartLayout layout(8, true, 3);
  ASSERT_EQ(image.height(), layout.height());
  EXPECT_EQ(image.At(layout.CellLeft(40), layout.TableTop(12)), MapColour(Mixed(), 12, 40));
  EXPECT_EQ(image.At(layout.CellLeft(40), layout.OtherRowTop(12)),
            MapColour(SyntheticMap(), 12, 40));
  // This is the second changed cell, in table 32. An offset of 7 both ways is the last pixel of an
  // 8 x 8 cell, so the colour has to fill the cell up to its far corner.
  EXPECT_EQ(image.At(layout.CellLeft(3) + 7, layout.OtherRowTop(32) + 7),
            MapColour(SyntheticMap(), 32, 3));
}

// The flat's name is given in small letters and comes back in capitals in the default file name,
// followed by -compare. The count still covers the whole map, 8704 cells, and not just the colours
// that occur in the flat.
TEST_F(PreviewCliTest, FlatStripWithAComparedStripBelow) {
  const PreviewRun run = RunInProcess(files_, {"RadEZIz.WAD", "--palette", "game.wad", "--flat",
                                               "floor0_1", "--compare", "game.wad"});

  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "wrote 'RadEZIz-FLOOR0_1-compare.png' (2332x180 pixels), 2 of 8704 cells differ "
            "from 'game.wad'\n");
  const RgbImage image = DecodePng(files_.Find("/work/RadEZIz-FLOOR0_1-compare.png")->bytes);
  const StripLayout layout(8, true, 2);
  ASSERT_EQ(image.width(), layout.width());
  ASSERT_EQ(image.height(), layout.height());
  // Flat pixel (40, 4) holds index 52: table 12 of each map, by hand.
  const int index = SyntheticFlat()[4 * kFlatSide + 40];
  // The flat is stored row by row, so pixel (40, 4) is byte 4 * 64 + 40 = 296. Checking the index
  // by itself first tells a changed test flat from a wrongly drawn strip.
  EXPECT_EQ(index, 52);
  // The flat is drawn one pixel to one pixel, so its own coordinates are added to the corner of
  // tile 12. Mixed changes colour 40 of this table and not 52, so both strips are expected to show
  // the same colour here.
  EXPECT_EQ(image.At(layout.TileLeft(12) + 40, layout.StripTop(0) + 4), MapColour(Mixed(), 12, 52));
  EXPECT_EQ(image.At(layout.TileLeft(12) + 40, layout.StripTop(1) + 4),
            MapColour(SyntheticMap(), 12, 52));
}

// Two rules side by side: a file that is a PNG is replaced without being asked for, while any
// other needs --force. Both results are decoded, since the message alone would not prove that the
// new picture is in the file.
TEST_F(PreviewCliTest, AnEarlierPictureIsReplacedAndForceReplacesAnyOtherFile) {
  files_.AddFile("/work/old.png", SmallPng());
  files_.AddFile("/work/notes.txt", Text("my notes\n"));

  PreviewRun run = RunInProcess(files_, {"game.wad", "-o", "old.png"});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(DecodePng(files_.Find("/work/old.png")->bytes).width(), 2085);

  // The contents do not depend on the name: a PNG is written into notes.txt. Scale 1 gives the
  // smallest chart, 256 + 37 = 293 pixels wide.
  run = RunInProcess(files_, {"game.wad", "--force", "-o", "notes.txt", "--scale", "1"});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "wrote 'notes.txt' (293x82 pixels)\n");
  EXPECT_EQ(DecodePng(files_.Find("/work/notes.txt")->bytes).width(), 293);
  EXPECT_EQ(files_.OpenHandleCount(), 0u);
}

// A save that fails says what it leaves: a temporary file it could not remove, by name; a
// picture rewritten in place (a folder that takes no new file) that may be part new; a file
// that took the free name meanwhile, kept.
TEST_F(PreviewCliTest, AFailedSaveSaysWhatItLeaves) {
  struct Case {
    const char* what;
    // Decides the way the save takes. Without an earlier out.png the picture goes through a
    // temporary file and a rename; with one, and with new files refused, it is rewritten in place.
    bool earlier_picture;
    std::vector<Fault> faults;
    std::string err;
  };
  const Fault write_fails{.call = FileCall::kWriteAt, .error = IoError::kNoSpace};
  // Refusing the temporary file is what sends the save to the rewrite in place. On its own it does
  // not make the save fail, so the two cases that use it add a second fault on that path.
  const Fault no_new_file{.call = FileCall::kCreateNew, .error = IoError::kAccessDenied};
  // When two things go wrong, the cause comes first and what was left behind second, each on its
  // own line with the program's name. Only the failed cut warns that the picture may be part new
  // and part old; when the file could not even be opened, nothing has been written to it.
  const Case kCases[] = {
      {"the temporary file cannot be removed",
       false,
       {write_fails, {.call = FileCall::kRemove, .error = IoError::kAccessDenied}},
       "radeziz-preview: cannot write 'out.png': Disk full; cannot write "
       "'/work/out.png.tmp4242-0': No space left on device\n"
       "radeziz-preview: the temporary file '/work/out.png.tmp4242-0' was left behind: "
       "Permission denied\n"},
      {"the rewrite in place cannot cut the picture",
       true,
       {no_new_file, {.call = FileCall::kTruncate, .error = IoError::kIo}},
       "radeziz-preview: cannot write 'out.png': Device I/O error; cannot cut '/work/out.png' "
       "to its new length (rewritten in place, it may now be part new and part old): "
       "Input/output error\n"},
      {"no room for the rewrite in place",
       true,
       {no_new_file, {.call = FileCall::kOpen, .occurrence = 0, .error = IoError::kNoSpace}},
       "radeziz-preview: cannot write 'out.png': Disk full; cannot open '/work/out.png' to "
       "rewrite it in place: No space left on device\n"},
  };
  for (const Case& c : kCases) {
    FakeFileSystem files;
    files.AddFile("/work/game.wad", GameWad());
    if (c.earlier_picture) files.AddFile("/work/out.png", SmallPng());
    // The faults have to be planned before the run. They wait for their kind of call, so the
    // failing write and the failing removal after it can be set up together.
    for (const Fault& fault : c.faults) files.Plan(fault);
    PreviewRun run = RunInProcess(files, {"game.wad", "-o", "out.png"});
    EXPECT_EQ(run.status, kExitFailure) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_EQ(run.err, c.err) << c.what;
    EXPECT_EQ(files.OpenHandleCount(), 0u) << c.what;
  }

  FakeFileSystem files;
  files.AddFile("/work/game.wad", GameWad());
  // The file turns up after the program has found the name free and just before the rename, so no
  // earlier check can notice it. Only a rename that refuses to replace keeps it.
  files.AppearBeforeRename("/work/out.png", Text("theirs"));
  PreviewRun run = RunInProcess(files, {"game.wad", "-o", "out.png"});
  EXPECT_EQ(run.status, kExitFailure);
  EXPECT_EQ(run.err,
            "radeziz-preview: cannot write 'out.png': Path/File access error; cannot rename "
            "'/work/out.png.tmp4242-0' to '/work/out.png': a file of that name appeared "
            "meanwhile (it is left as it is)\n");
  EXPECT_EQ(files.Find("/work/out.png")->bytes, Text("theirs"));
  // The other file is still there and the temporary one is gone: losing the race costs the new
  // picture and leaves nothing to tidy up.
  EXPECT_EQ(files.FileNames(), (std::vector<std::string>{"/work/game.wad", "/work/out.png"}));
}

// A save that succeeds but keeps its temporary name (given the new name by a hard link, it
// could not be removed after it) says so on standard error; what it tells of the picture is
// unchanged.
TEST_F(PreviewCliTest, ATemporaryNameThatStaysIsAWarning) {
  FakeFileSystem files;
  files.AddFile("/work/game.wad", GameWad());
  // The new name is then made as a link and the old one removed after it, which gives the fault
  // planned next something to strike. The picture is already in place at that point, so the run
  // counts as a success.
  files.RenameByLink();
  files.Plan({.call = FileCall::kRemove, .error = IoError::kIo});
  PreviewRun run = RunInProcess(files, {"game.wad", "-o", "out.png"});
  EXPECT_EQ(run.status, kExitSuccess);
  EXPECT_TRUE(run.out.starts_with("wrote 'out.png' (")) << run.out;
  EXPECT_EQ(run.err,
            "radeziz-preview: warning: the temporary file '/work/out.png.tmp4242-0' stays as a "
            "second name of '/work/out.png': it could not be removed (Input/output error)\n");
  // The two names must hold the same picture, since the warning calls the temporary one a second
  // name of it.
  EXPECT_EQ(files.Find("/work/out.png.tmp4242-0")->bytes, files.Find("/work/out.png")->bytes);
}

// One archive serves as map, palette and flat here, and it must be read through a single handle
// instead of being opened again for each part.
TEST_F(PreviewCliTest, EachArchiveIsOpenedOnceAndClosed) {
  const PreviewRun run = RunInProcess(files_, {"game.wad", "--flat", "FLOOR0_1"});
  EXPECT_EQ(run.err, "");
  // The archive (map, palette and flat), never waiting, and the temporary picture.
  EXPECT_EQ(files_.CountCalls(FileCall::kOpenRegularFile), 1u);
  // The plain open belongs to the rewrite in place, as the failed saves show. A new picture must
  // not go that way.
  EXPECT_EQ(files_.CountCalls(FileCall::kOpen), 0u);
  EXPECT_EQ(files_.CountCalls(FileCall::kCreateNew), 1u);
  EXPECT_EQ(files_.OpenHandleCount(), 0u);
}

TEST_F(PreviewCliTest, HelpDescribesEveryOptionOfTheUsage) {
  const PreviewRun run = RunInProcess(files_, {"--help"});
  EXPECT_EQ(run.status, kExitSuccess);
  EXPECT_EQ(run.err, "");
  // With a start position of 0, rfind can match only at the very beginning, so this tests that the
  // help opens with the usage line and a blank line.
  EXPECT_EQ(run.out.rfind(std::string(kUsageLine) + "\n\n", 0), 0u);
  // Each text starts with a line break and two spaces, so an option counts only where it has its
  // own line and not where another description mentions it. The space at the end keeps a longer
  // name from matching.
  for (const char* option :
       {"\n  --palette FILE ", "\n  --compare ARCHIVE ", "\n  --flat NAME ", "\n  --scale N ",
        "\n  -o, --output FILE ", "\n  --force ", "\n  --help, --version "}) {
    EXPECT_NE(run.out.find(option), std::string::npos) << "no line for" << option;
  }
  // Still only the two archives: asking for help writes no picture.
  EXPECT_EQ(Files(files_).size(), 2u);
  // It fits a terminal of 80 columns.
  for (std::size_t begin = 0, end; begin < run.out.size(); begin = end + 1) {
    end = run.out.find('\n', begin);
    // The line break itself is not counted, so a line of exactly 80 characters passes and one of
    // 81 fails.
    EXPECT_LE(end - begin, 80u) << run.out.substr(begin, end - begin);
  }
}

// The output is compared whole, so a new version number has to be entered here as well.
TEST_F(PreviewCliTest, VersionIsOneLine) {
  const PreviewRun run = RunInProcess(files_, {"--version"});
  EXPECT_EQ(run.status, kExitSuccess);
  EXPECT_EQ(run.out, "radeziz-preview 1.0\n");
  EXPECT_EQ(run.err, "");
}

// The chart, a comparison and a strip of one archive go to three files, none replacing another.
TEST_F(PreviewCliTest, DefaultNamesSayWhatThePictureHolds) {
  const std::vector<std::string> base = {"RadEZIz.WAD", "--palette", "game.wad"};
  // Puts the common arguments before the ones that vary. The list is taken by value, so each call
  // extends its own copy and base stays as it is for the next.
  const auto with = [&](std::vector<std::string> more) {
    more.insert(more.begin(), base.begin(), base.end());
    return more;
  };
  EXPECT_EQ(RunInProcess(files_, base).out, "wrote 'RadEZIz.png' (2085x335 pixels)\n");
  EXPECT_EQ(RunInProcess(files_, with({"--compare", "game.wad"})).out,
            "wrote 'RadEZIz-compare.png' (2085x695 pixels), 2 of 8704 cells differ from "
            "'game.wad'\n");
  EXPECT_EQ(RunInProcess(files_, with({"--flat", "floor0_1"})).out,
            "wrote 'RadEZIz-FLOOR0_1.png' (2332x102 pixels)\n");
  // In byte order '-' comes before '.', so the two longer names stand before RadEZIz.WAD and
  // RadEZIz.png. The list also shows that the second and third runs did not replace the first
  // picture.
  EXPECT_EQ(files_.FileNames(),
            (std::vector<std::string>{"/work/RadEZIz-FLOOR0_1.png", "/work/RadEZIz-compare.png",
                                      "/work/RadEZIz.WAD", "/work/RadEZIz.png", "/work/game.wad"}));
}

// Every option with a value takes it as --name=VALUE too, and gives the same picture (a number
// with leading zeros is the same number).
TEST_F(PreviewCliTest, OptionsTakeTheirValueAfterAnEqualsSign) {
  const PreviewRun separate =
      RunInProcess(files_, {"RadEZIz.WAD", "--palette", "game.wad", "--compare", "game.wad",
                            "--flat", "FLOOR0_1", "--scale", "4", "-o", "a.png"});
  const PreviewRun joined =
      RunInProcess(files_, {"RadEZIz.WAD", "--palette=game.wad", "--compare=game.wad",
                            "--flat=FLOOR0_1", "--scale=004", "--output=b.png"});
  EXPECT_EQ(joined.err, "");
  // The strip measures 2332 x 180 at scale 4, just as it does without --scale in the strip test
  // above.
  EXPECT_EQ(joined.out,
            "wrote 'b.png' (2332x180 pixels), 2 of 8704 cells differ from 'game.wad'\n");
  // The two lines differ only in the file's letter, at position 7 of "wrote 'a.png'". Cutting 10
  // characters drops it, and the size and the count that follow must agree.
  EXPECT_EQ(separate.out.substr(10), joined.out.substr(10));
  // Equal bytes also mean that the output's name does not enter the picture, as the two were
  // written under different names.
  EXPECT_EQ(files_.Find("/work/a.png")->bytes, files_.Find("/work/b.png")->bytes);
}

TEST_F(PreviewCliTest, BadUsageIsOneLine) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The messages are given without the pointer to --help, which the loop adds to each. The
  // palettes a.wad and b.wad do not exist, yet the complaint is about the repeated option: the
  // arguments are judged before a file is opened.
  const Case cases[] = {
      {{"game.wad", "--force=yes"}, "option --force takes no value"},
      {{"game.wad", "--colour=red"}, "unknown option '--colour'"},
      {{"game.wad", "--scale=0"}, "--scale takes a whole number from 1 to 32, not '0'"},
      {{"game.wad", "--palette=a.wad", "--palette", "b.wad"}, "option --palette given twice"},
      {{"-", "--compare", "-"}, "standard input (-) can be read for one file only"},
      {{"game.wad", "-o", "-"},
       "the picture is written to a file, not to standard output: give -o FILE.png"},
  };
  for (const Case& c : cases) {
    const PreviewRun run = RunInProcess(files_, c.args);
    EXPECT_EQ(run.status, kExitFailure);
    EXPECT_EQ(run.err, "radeziz-preview: " + c.message + " (see radeziz-preview --help)\n");
    // The two archives of the fixture and nothing more, so no case has written a picture.
    EXPECT_EQ(files_.FileNames().size(), 2u);
  }
}

// "-" reads standard input whole, so that a pipe serves as well as a file: as the archive, as
// the palette (an archive or a raw palette) or as the compared map.
TEST_F(PreviewCliTest, StandardInputServesForAnyOneFile) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> input;
    std::vector<std::string> args;
    std::string out;
  };
  // The default name uses "stdin" for an archive given as "-", while the result line keeps "-" for
  // a compared one. When only the palette is piped in, the picture is still named after ARCHIVE.
  // Raw input is told apart by what it holds: 8704 bytes of map as the archive, or a raw palette
  // for --palette.
  const Case cases[] = {
      {"the archive", GameWad(), {"-"}, "wrote 'stdin.png' (2085x335 pixels)\n"},
      {"the archive's flat",
       GameWad(),
       {"-", "--flat", "FLOOR0_1"},
       "wrote 'stdin-FLOOR0_1.png' (2332x102 pixels)\n"},
      {"a bare map",
       Bytes(Mixed()),
       {"-", "--palette", "game.wad"},
       "wrote 'stdin.png' (2085x335 pixels)\n"},
      {"a raw palette",
       Bytes(SyntheticPalette()),
       {"RadEZIz.WAD", "--palette", "-"},
       "wrote 'RadEZIz.png' (2085x335 pixels)\n"},
      {"the palette archive's flat",
       GameWad(),
       {"RadEZIz.WAD", "--palette", "-", "--flat", "FLOOR0_1"},
       "wrote 'RadEZIz-FLOOR0_1.png' (2332x102 pixels)\n"},
      {"the compared map",
       MapOnlyWad(SyntheticMap()),
       {"RadEZIz.WAD", "--palette", "game.wad", "--compare", "-"},
       "wrote 'RadEZIz-compare.png' (2085x695 pixels), 2 of 8704 cells differ from '-'\n"},
  };
  for (const Case& c : cases) {
    FakeFileSystem files;
    files.AddFile("/work/game.wad", GameWad());
    files.AddFile("/work/RadEZIz.WAD", MapOnlyWad(Mixed()));
    // The fake keeps standard input as a file under a path of its own. Each case needs different
    // contents there, hence a new file system each time.
    files.AddFile(kStandardInputPath, c.input);
    const PreviewRun run = RunInProcess(files, c.args);
    EXPECT_EQ(run.err, "") << c.name;
    EXPECT_EQ(run.out, c.out) << c.name;
    EXPECT_EQ(files.OpenHandleCount(), 0u) << c.name;
  }
}

// A bare COLORMAP.lmp and a raw PLAYPAL.lmp draw the same cells as the archives holding them.
TEST_F(PreviewCliTest, BareLumpsAreReadLikeArchives) {
  files_.AddFile("/work/COLORMAP.lmp", Bytes(Mixed()));
  files_.AddFile("/work/PLAYPAL.lmp", Bytes(SyntheticPalette()));
  const PreviewRun lumps =
      RunInProcess(files_, {"COLORMAP.lmp", "--palette", "PLAYPAL.lmp", "-o", "lumps.png"});
  const PreviewRun archives =
      RunInProcess(files_, {"RadEZIz.WAD", "--palette", "game.wad", "-o", "archives.png"});
  EXPECT_EQ(lumps.err, "");
  EXPECT_EQ(lumps.out, "wrote 'lumps.png' (2085x335 pixels)\n");
  const RgbImage from_lumps = DecodePng(files_.Find("/work/lumps.png")->bytes);
  const RgbImage from_archives = DecodePng(files_.Find("/work/archives.png")->bytes);
  // The same scale and the same kind of chart for both pictures, so one layout gives the places in
  // either.
  const ChartLayout layout(8, false, 1);
  // Below the header line, which names the files, every pixel is the same.
  for (int y = layout.ColumnLabelTop(); y < layout.height(); ++y) {
    for (int x = 0; x < layout.width(); ++x) {
      // Stops at the first pixel that differs and prints its place. With up to 2085 x 335 pixels
      // to compare, going on could bury the cause under hundreds of thousands of failures.
      ASSERT_EQ(from_lumps.At(x, y), from_archives.At(x, y)) << x << ", " << y;
    }
  }

  struct Refusal {
    std::vector<std::string> args;
    std::string message;
  };
  // A bare map brings no palette, and a raw palette brings no flats and is no map, so each is
  // refused with the reason for its kind. A palette file that is being read is protected from -o
  // like an archive, even with --force.
  const Refusal refusals[] = {
      {{"COLORMAP.lmp"},
       "'COLORMAP.lmp' is a bare COLORMAP lump; a palette archive is needed, e.g. the game's "
       "IWAD: use --palette IWAD"},
      {{"COLORMAP.lmp", "--palette", "game.wad", "--flat", "FLOOR0_1", "--palette", "x"},
       "option --palette given twice (see radeziz-preview --help)"},
      {{"RadEZIz.WAD", "--palette", "PLAYPAL.lmp", "--flat", "FLOOR0_1"},
       "'PLAYPAL.lmp' is a raw palette and holds no flats; --flat takes its flat from the "
       "palette archive, such as the game's IWAD"},
      {{"RadEZIz.WAD", "--palette", "PLAYPAL.lmp", "-o", "PLAYPAL.lmp", "--force"},
       "will not write over 'PLAYPAL.lmp': it is the palette file 'PLAYPAL.lmp', which is read "
       "here"},
      {{"PLAYPAL.lmp", "--palette", "game.wad"},
       "'PLAYPAL.lmp' is not a WAD archive: it does not start with PWAD or IWAD; nor is it a "
       "bare COLORMAP lump, which has 8704 bytes"},
  };
  for (const Refusal& r : refusals) {
    const PreviewRun run = RunInProcess(files_, r.args);
    EXPECT_EQ(run.status, kExitFailure);
    EXPECT_EQ(run.err, "radeziz-preview: " + r.message + "\n");
  }
}

// Every file named without a folder (ARCHIVE, --palette, --compare) is looked for as Doom
// engines look for IWADs, and the result line says where it was found; the flat comes from
// the file found.
TEST_F(PreviewCliTest, AFileWithoutAFolderIsSearchedForLikeAnIwad) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> variables;
    std::string folder;  // where doom2.wad is
  };
  // The second list holds a folder that does not exist and an empty entry before the right one,
  // and both must be passed over. The third sets no variable and reaches the built-in folder.
  const Case cases[] = {
      {"DOOMWADDIR", {{"DOOMWADDIR", "/games"}}, "/games"},
      {"a folder of DOOMWADPATH", {{"DOOMWADPATH", "/none::/iwads"}}, "/iwads"},
      {"Debian's folder", {}, "/usr/share/games/doom"},
  };
  struct Role {
    std::vector<std::string> args;
    std::string out;  // before ", 'doom2.wad' found in FOLDER\n"
  };
  // The same file is looked for in each of its possible places on the command line. In the last
  // role it is both the palette and the compared map, and the result line must still say only once
  // where it was found.
  const Role roles[] = {
      {{"RadEZIz.WAD", "--palette", "doom2.wad", "--flat", "FLOOR0_1"},
       "wrote 'RadEZIz-FLOOR0_1.png' (2332x102 pixels)"},
      {{"doom2.wad"}, "wrote 'doom2.png' (2085x335 pixels)"},
      {{"RadEZIz.WAD", "--palette", "doom2.wad", "--compare", "doom2.wad", "-o", "c.png"},
       "wrote 'c.png' (2085x695 pixels), 2 of 8704 cells differ from 'doom2.wad'"},
  };
  for (const Case& c : cases) {
    for (const Role& role : roles) {
      // Three places times three roles give nine runs, each with doom2.wad in one folder only and
      // never in /work, so a run can succeed only through the search being tested.
      FakeFileSystem files;
      files.AddFile("/work/RadEZIz.WAD", MapOnlyWad(Mixed()));
      files.AddFile(c.folder + "/doom2.wad", GameWad());
      radeziz::testing::FakeEnvironment environment;
      environment.variables = c.variables;
      // The variables reach the program through this argument and not through the real
      // environment, so the settings of the machine running the test play no part.
      const PreviewRun run = RunInProcess(files, role.args, &environment);
      EXPECT_EQ(run.err, "") << c.name << " " << role.args.size();
      EXPECT_EQ(run.out, role.out + ", 'doom2.wad' found in " + c.folder + "\n") << c.name;
    }
  }
  // Only a name without a folder is searched for.
  FakeFileSystem files;
  files.AddFile("/work/RadEZIz.WAD", MapOnlyWad(Mixed()));
  files.AddFile("/usr/share/games/doom/doom2.wad", GameWad());
  // doom2.wad lies in a folder that is searched, so these runs would succeed if "./" did not count
  // as a folder. The wording depends on the role: a missing palette is "no such file", a missing
  // ARCHIVE or compared file "File not found".
  const std::pair<std::vector<std::string>, std::string> unsearched[] = {
      {{"RadEZIz.WAD", "--palette", "./doom2.wad"}, "no such file"},
      {{"./doom2.wad"}, "File not found"},
      {{"RadEZIz.WAD", "--palette", "/usr/share/games/doom/doom2.wad", "--compare", "./doom2.wad"},
       "File not found"},
  };
  for (const auto& [args, words] : unsearched) {
    EXPECT_EQ(RunInProcess(files, args).err,
              "radeziz-preview: cannot open './doom2.wad': " + words + "\n");
  }
}

}  // namespace
}  // namespace radeziz::preview
