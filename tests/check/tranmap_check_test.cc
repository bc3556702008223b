// radeziz-check --map on translucency tables, run as built on tables that radeziz-gen makes
// from Freedoom's palette: the whole text, the JSON document, and the refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "check/json_value.h"
#include "check/program_run.h"
#include "support/child_process.h"
#include "support/scratch_directory.h"
#include "support/wad_builder.h"

namespace radeziz::check {
namespace {

using radeziz::testing::ScratchDirectory;
using radeziz::testing::WadBuilder;
using testing::JsonValue;
using testing::ProgramResult;
using testing::RunCheckTool;

// Serves both as the generator's palette source and as the checker's --palette. The two must
// agree, because the expected counts of cells off hold only for a table checked against the
// palette it was made from.
const std::string kFreedoom = "/usr/share/games/doom/freedoom2.wad";

// A macro and not a function, because GTEST_SKIP returns from the function it stands in: it has to
// expand in the test body itself, before the first Generate.
#define SKIP_WITHOUT_FREEDOOM()                                          \
  if (!std::filesystem::exists(kFreedoom)) {                             \
    GTEST_SKIP() << "no " << kFreedoom << " (apt-get install freedoom)"; \
  }

// The options are taken by value so that the palette archive can be added as the last argument.
// ASSERT_EQ needs a function that returns void, so results are left as files in the directory for
// the caller to read.
void Generate(const ScratchDirectory& dir, std::vector<std::string> args) {
  args.push_back(kFreedoom);
  const ProgramResult made = testing::RunProgram(RADEZIZ_GEN_EXECUTABLE, dir.path(), args);
  ASSERT_EQ(made.status, 0) << made.err;
}

// Reads through istreambuf_iterator and in binary mode, so bytes that happen to be white space or
// line ends are kept. A file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The whole text of a WAD archive's table, and of the same table as a bare lump from standard
// input.
TEST(TranmapCheckTest, TheWholeTextOfBoomsTable) {
  SKIP_WITHOUT_FREEDOOM();
  ScratchDirectory dir;
  // Without -o the generator writes TRANMAP.wad, the table as a lump of an archive; with -o t.lmp
  // it writes the bare table. Both hold the same 66 % table, so one expected text can serve for
  // the two.
  Generate(dir, {"--tranmap", "66"});
  Generate(dir, {"--tranmap", "66", "-o", "t.lmp"});
  // The header line takes the path and each finding takes the name. They differ: an archive is
  // shown by its full path but its findings by the name given on the command line, and standard
  // input is "-" in its findings.
  const auto text = [](const std::string& name, const std::string& path,
                       const std::string& source) {
    return "translucency table: \"" + path + "\" (" + source +
           ")\n"
           "palette: \"" +
           kFreedoom +
           "\"\n"
           "\n" +
           name + ": note: the table is boom 66 %, bg-rows exactly: 0 cells off [RZ601]\n" + name +
           ": note: it reads as bg-rows (the row is the background, as Boom reads it) [RZ603]\n" +
           name +
           ": note: 0.42 % of the pairs converge: drawing the foreground over the same "
           "background again and again ends on the background's colour [RZ604]\n" +
           name +
           ": note: a renderer that reduces the table to one alpha (GZDoom) reads alpha 167 of "
           "255 (from black 0 and white 4) [RZ605]\n" +
           name +
           ": note: dsda-doom keeps index 0 out of the textures it builds for this palette: no "
           "mid-texture draws the cells whose foreground it is [RZ606]\n"
           "\n"
           "summary: boom 66 %, bg-rows, 0 cells off\n";
  };
  const ProgramResult result =
      RunCheckTool(dir.path(), {"--map", "TRANMAP.wad", "--palette", kFreedoom});
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, text("TRANMAP.wad", (dir.path() / "TRANMAP.wad").string(),
                             "lump TRANMAP of a WAD archive"));

  const std::vector<std::uint8_t> table = FileBytes(dir.path() / "t.lmp");
  // RunCheckTool has no way to supply input, so the child is run directly with its standard input
  // as a pipe. The string is built from a pair of iterators, so a zero byte in the table does not
  // cut it short.
  const radeziz::testing::ChildResult piped =
      radeziz::testing::RunChild({.directory = dir.path(),
                                  .program = RADEZIZ_CHECK_EXECUTABLE,
                                  .arguments = {"--map", "-", "--palette", kFreedoom},
                                  .input = radeziz::testing::Stream::kPipe,
                                  .error = radeziz::testing::Stream::kPipe,
                                  .input_bytes = std::string(table.begin(), table.end())});
  EXPECT_EQ(piped.error, "");
  EXPECT_EQ(piped.output, text("-", "standard input", "a bare 65,536-byte lump"));
}

struct JsonCase {
  std::vector<std::string> gen;    // radeziz-gen's options, -o t.lmp added
  std::vector<std::string> check;  // radeziz-check's, after --json --map
  std::string rule;
  int percent;
  std::string orientation;
  int cells_off;
  // A negative value means the row does not check it; 1.0 means that all the pairs converge.
  double converges;
  // Expected twice: as the exit status of the process and as exit_status in the document.
  int status;
};

TEST(TranmapCheckTest, TheJsonDocumentOfGeneratedTables) {
  SKIP_WITHOUT_FREEDOOM();
  // The --converge row shows a table that departs from its rule: it is still recognised as boom 50
  // %, bg-rows, but with 611 cells off, and the exit status becomes 1. The two rows with 0 cells
  // off exit with 0.
  const JsonCase cases[] = {
      {{"--tranmap", "30", "--orient", "fg-rows"}, {}, "boom", 30, "fg-rows", 0, -1, 0},
      {{"--tranmap", "50", "--converge"}, {}, "boom", 50, "bg-rows", 611, 1.0, 1},
      {{"--tranmap", "34", "--rule", "editor"}, {}, "editor", 34, "bg-rows", 0, -1, 0},
  };
  for (const JsonCase& c : cases) {
    // A new directory for each row, so that a t.lmp left by an earlier row can never be the one
    // checked.
    ScratchDirectory dir;
    std::vector<std::string> gen = c.gen;
    gen.insert(gen.end(), {"-o", "t.lmp"});
    Generate(dir, gen);
    std::vector<std::string> check = {"--json", "--map", "t.lmp", "--palette", kFreedoom};
    const ProgramResult result = RunCheckTool(dir.path(), check);
    // Labels a failure with the second and third options, for example "30 --orient", so each row's
    // gen must hold at least three entries.
    const std::string name = c.gen[1] + " " + c.gen[2];
    EXPECT_EQ(result.status, c.status) << name << result.err;
    std::string error;
    const std::optional<JsonValue> doc = testing::ParseJson(result.out, error);
    // Must be an ASSERT: the lines below dereference doc, which is empty when the output does not
    // parse.
    ASSERT_TRUE(doc) << error << result.out;
    EXPECT_EQ((*doc)["format"].String(), "radeziz-tranmap/1");
    EXPECT_EQ((*doc)["rule"].String(), c.rule) << name;
    EXPECT_EQ((*doc)["percent"].Number(), c.percent) << name;
    EXPECT_EQ((*doc)["orientation"].String(), c.orientation) << name;
    EXPECT_EQ((*doc)["cells_off"].Number(), c.cells_off) << name;
    if (c.converges >= 0) {
      EXPECT_EQ((*doc)["converges"].Number(), c.converges) << name;
    }
    EXPECT_EQ((*doc)["reserved_index"].Number(), 0) << name;
    EXPECT_EQ((*doc)["exit_status"].Number(), c.status) << name;
  }
}

// An archive with a colour map and a table is explained as the colour map, unless --lump names
// the table; a table of any name is found by --lump.
TEST(TranmapCheckTest, AnArchiveWithBothIsAColourMapUnlessTheLumpIsNamed) {
  SKIP_WITHOUT_FREEDOOM();
  ScratchDirectory dir;
  Generate(dir, {"--tranmap", "66", "-o", "t.lmp"});
  // Without --tranmap the generator makes a colour map.
  Generate(dir, {"-o", "c.lmp"});
  const std::vector<std::uint8_t> table = FileBytes(dir.path() / "t.lmp");
  // The same table is stored under two names, so the rows that pick TRANMAP and RZGLASS differ
  // only in how the lump is found.
  dir.Write("both.wad", WadBuilder()
                            .Lump("COLORMAP", FileBytes(dir.path() / "c.lmp"))
                            .Lump("TRANMAP", table)
                            .Lump("RZGLASS", table)
                            .Build());
  // The last row also covers the --lump=NAME spelling and a lower-case name, which must still find
  // RZGLASS.
  const struct {
    std::vector<std::string> args;
    std::string format;
  } cases[] = {
      {{}, "radeziz-map/1"},
      {{"--lump", "TRANMAP"}, "radeziz-tranmap/1"},
      {{"--lump=rzglass"}, "radeziz-tranmap/1"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--json", "--map", "both.wad", "--palette", kFreedoom};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramResult result = RunCheckTool(dir.path(), args);
    EXPECT_EQ(result.err, "") << c.format;
    std::string error;
    const std::optional<JsonValue> doc = testing::ParseJson(result.out, error);
    ASSERT_TRUE(doc) << error << result.out;
    EXPECT_EQ((*doc)["format"].String(), c.format);
  }
}

// Here args is the whole command line, with no palette added, since some refusals depend on its
// absence. The expected err includes the final newline.
struct RefusalCase {
  std::vector<std::string> args;
  std::string err;
};

TEST(TranmapCheckTest, RefusalsAreOneLineNamingTheFile) {
  SKIP_WITHOUT_FREEDOOM();
  ScratchDirectory dir;
  Generate(dir, {"--tranmap", "66", "-o", "t.lmp"});
  Generate(dir, {"--tranmap", "66"});
  Generate(dir, {"-o", "c.lmp"});
  // A colour map under the table's name: 34 tables of 256 colours make the 8704 bytes that the
  // message recognises.
  dir.Write("short.wad", WadBuilder().Lump("TRANMAP", FileBytes(dir.path() / "c.lmp")).Build());
  // One byte more than the 256 x 256 cells of a table, so the size must match exactly and a longer
  // lump is not cut down.
  dir.Write("long.wad", WadBuilder().Lump("RZGLASS", std::vector<std::uint8_t>(65537)).Build());
  // The c.lmp row gives --lump on a bare lump and has no palette either; only the lump name is
  // complained of, which fixes which refusal comes first. The xlatab row shows the name put into
  // upper case in the message.
  const RefusalCase cases[] = {
      {{"--map", "t.lmp"},
       "radeziz-check: \"t.lmp\" is a bare lump: radeziz-check needs its palette; give one with "
       "--palette PALETTE\n"},
      {{"--map", "TRANMAP.wad", "--lump", "xlatab", "--palette", kFreedoom},
       "radeziz-check: the WAD archive 'TRANMAP.wad' holds no lump XLATAB\n"},
      {{"--map", "c.lmp", "--lump", "TRANMAP"},
       "radeziz-check: 'c.lmp' is a bare lump, which has no lump names: --lump TRANMAP picks a "
       "lump of a WAD archive\n"},
      {{"--map", "long.wad", "--lump", "rzglass", "--palette", kFreedoom},
       "radeziz-check: the RZGLASS lump of 'long.wad' has 65537 bytes, not the 65536 of a "
       "translucency table\n"},
      {{"--map", "short.wad", "--palette", kFreedoom},
       "radeziz-check: the TRANMAP lump of 'short.wad' has 8704 bytes, not the 65536 of a "
       "translucency table (it is a colour map's size)\n"},
  };
  // A refusal exits with 3, apart from the 1 of a table with cells off, and leaves standard output
  // empty, so no part of a report comes before it.
  for (const RefusalCase& c : cases) {
    const ProgramResult result = RunCheckTool(dir.path(), c.args);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, 3) << c.err;
    EXPECT_EQ(result.out, "") << c.err;
  }
}

}  // namespace
}  // namespace radeziz::check
