// radeziz-check --map, run as built: Freedoom's own maps, every rule of radeziz-gen recognised in
// the program's own output, a RadEZIz.WAD that radeziz mixed from Freedoom and the identity, a
// lump with one cell changed, and the ways the command line is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/sha256.h"
#include "check/json_value.h"
#include "check/program_run.h"
#include "support/child_process.h"
#include "support/scratch_directory.h"
#include "support/wad_builder.h"

namespace radeziz::check {
namespace {

using radeziz::testing::PatternColormap;
using radeziz::testing::ScratchDirectory;
using radeziz::testing::WadBuilder;
using testing::JsonValue;
using testing::ProgramResult;
using testing::RunCheckTool;
using Bytes = std::vector<std::uint8_t>;

// Ends in a slash, so that a file name can be appended as it stands. Tests that pass the whole
// path do not depend on the program's own search for IWADs.
const std::string kGameData = "/usr/share/games/doom/";

bool HasGame(const std::string& iwad) { return std::filesystem::exists(kGameData + iwad); }

// GTEST_SKIP returns from the function it stands in, so this belongs in the body of a test: in a
// helper it would end the helper alone and the test would run on.
#define SKIP_WITHOUT(iwad)                                                                \
  if (!HasGame(iwad)) {                                                                   \
    GTEST_SKIP() << "no " << kGameData << (iwad) << " (apt-get install freedoom freedm)"; \
  }

// EXPECT rather than ASSERT, which cannot be used in a function that returns a value. Output that
// does not parse is reported with the reader's error and both streams; the null value returned
// then makes the first look-up by key throw, which ends the test.
JsonValue ParsedJson(const ProgramResult& result) {
  std::string error;
  std::optional<JsonValue> parsed = testing::ParseJson(result.out, error);
  EXPECT_TRUE(parsed) << error << "\n" << result.out << result.err;
  return parsed ? *parsed : JsonValue{};
}

// Each table of a --map --json document as "TABLE KIND CELLS_OFF [PARAMETERS]", a line each.
std::string TableLines(const JsonValue& doc) {
  std::string text;
  for (const JsonValue& table : doc["tables"].Array()) {
    // The reader holds every number as a double, and std::to_string would write 0 as "0.000000";
    // the cast gives "0".
    text += std::to_string(static_cast<int>(table["table"].Number())) + " " +
            table["kind"].String() + " " +
            std::to_string(static_cast<int>(table["cells_off"].Number()));
    // A parameter is written only where the table has it, since operator[] throws on a missing
    // key. The order is fixed here and not taken from the document, so that a line such as "32
    // ramp 0 luma=bt709 ramp=000000-FF8000" can be compared as text.
    for (const char* key : {"nearest", "fade", "luma", "ramp"}) {
      if (table.Object().count(key) != 0)
        text += " " + std::string(key) + "=" + table[key].String();
    }
    for (const char* key : {"index", "copy_of"}) {
      if (table.Object().count(key) != 0) {
        text +=
            " " + std::string(key) + "=" + std::to_string(static_cast<int>(table[key].Number()));
      }
    }
    text += "\n";
  }
  return text;
}

// TableLines of a map whose tables 0 to 31 are `light` (table 0 standard), 32 `invuln` and 33
// `last`.
std::string Expected(const std::string& light, const std::string& invuln, const std::string& last) {
  // With light "fade 0 fade=203040" this gives "0 standard 0", then "1 fade 0 fade=203040" and so
  // on to table 31. Table 0 stays standard under a fade too, so it is not taken from light.
  std::string text;
  for (int table = 0; table < 32; ++table) {
    text += std::to_string(table) + " " + (table == 0 ? "standard 0" : light) + "\n";
  }
  return text + "32 " + invuln + "\n33 " + last + "\n";
}

// Binary mode keeps the line ends as they are in the file. A file that cannot be opened reads as
// an empty string, so a missing expected report shows up as a failed comparison.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(MapCheckTest, FreedoomsMapsAreStandardWithTheBt709InverseGreyAndASolidLastTable) {
  for (const char* iwad : {"freedoom1.wad", "freedoom2.wad", "freedm.wad"}) {
    // A missing IWAD skips the whole test, the IWADs after it included.
    SKIP_WITHOUT(iwad);
    ScratchDirectory dir;
    const ProgramResult result = RunCheckTool(dir.path(), {"--json", "--map", kGameData + iwad});
    EXPECT_EQ(result.status, 0) << iwad << result.err;
    const JsonValue doc = ParsedJson(result);
    EXPECT_EQ(doc["format"].String(), "radeziz-map/1");
    EXPECT_EQ(doc["summary"].String(), "the standard map for this palette") << iwad;
    EXPECT_EQ(TableLines(doc), Expected("standard 0", "invuln 0 luma=bt709", "solid 0 index=0"))
        << iwad;
  }
}

// The whole text report of Freedoom's map (tests/check/expected/MapFreedoom2.txt; after a
// deliberate change RADEZIZ_WRITE_EXPECTED=1 writes it anew).
TEST(MapCheckTest, TheWholeTextOfFreedoom2sMap) {
  SKIP_WITHOUT("freedoom2.wad");
  ScratchDirectory dir;
  const ProgramResult result = RunCheckTool(dir.path(), {"--map", kGameData + "freedoom2.wad"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  const std::string expected_path =
      std::string(RADEZIZ_SOURCE_DIR) + "/tests/check/expected/MapFreedoom2.txt";
  // The stream is a temporary, closed at the end of the statement, so the comparison below already
  // reads the new text. A run that writes the file therefore passes that comparison whatever the
  // report says, and the new file has to be read by eye.
  if (std::getenv("RADEZIZ_WRITE_EXPECTED") != nullptr) {
    std::ofstream(expected_path, std::ios::binary) << result.out;
  }
  EXPECT_EQ(result.out, ReadText(expected_path));
}

// One run of radeziz-gen and what radeziz-check must say of its output. The options leave out the
// palette and the output file, which the test adds; status is that of radeziz-check, as
// radeziz-gen must end with 0 in each case.
struct GeneratedCase {
  std::vector<std::string> options;
  std::string summary;
  std::string tables;  // Expected()
  int status;
};

// Every option of radeziz-gen but --tint and --match, recognised in radeziz-gen's own output.
TEST(MapCheckTest, EveryRuleOfRadezizGenIsRecognisedInItsOutput) {
  SKIP_WITHOUT("freedoom2.wad");
  const std::string grey = "invuln 0 luma=bt709";
  // The two luma cases expect status 0: the inverse grey by another luma is named in the summary
  // but does not fail the check. The two --keep cases must read alike, because the --from list of
  // the second is just the colours that are not kept: 176 + 16 + 32 = 224 of 256, the other 32
  // being 176-191 and 208-223. Kept colours do not count as cells off, so their tables still read
  // "standard 0".
  const std::vector<GeneratedCase> cases = {
      {{"--fade", "203040"},
       "the map fading to 203040 for this palette",
       Expected("fade 0 fade=203040", grey, "solid 0 index=109"),
       1},
      {{"--luma", "bt601"},
       "the standard map for this palette, except table 32, which is the inverse grey by bt601 "
       "luma",
       Expected("standard 0", "invuln 0 luma=bt601", "solid 0 index=0"),
       0},
      {{"--luma", "typo"},
       "the standard map for this palette, except table 32, which is the inverse grey by typo "
       "luma",
       Expected("standard 0", "invuln 0 luma=typo", "solid 0 index=0"),
       0},
      {{"--invuln", "000000-FF8000"},
       "the standard map for this palette, except table 32, which is a ramp 000000-FF8000 by "
       "bt709 luma",
       Expected("standard 0", "ramp 0 luma=bt709 ramp=000000-FF8000", "solid 0 index=0"),
       1},
      {{"--invuln", "none"},
       "the standard map for this palette, except table 32, which is the identity",
       Expected("standard 0", "identity 0", "solid 0 index=0"),
       1},
      {{"--keep", "176-191,208-223"},
       "the standard map for this palette with colours 176-191, 208-223 kept fullbright",
       Expected("standard 0", grey, "solid 0 index=0"),
       1},
      {{"--keep", "176-191,208-223", "--from", "0-175,192-207,224-255"},
       "the standard map for this palette with colours 176-191, 208-223 kept fullbright",
       Expected("standard 0", grey, "solid 0 index=0"),
       1},
  };
  for (const GeneratedCase& c : cases) {
    // A new folder for each case, so that no case can read the made.wad of the one before.
    ScratchDirectory dir;
    std::vector<std::string> gen = c.options;
    // The palette is given by its bare name, which radeziz-gen looks up in the game data folder;
    // the scratch folder holds no such file.
    gen.insert(gen.end(), {"freedoom2.wad", "-o", "made.wad"});
    const ProgramResult made = testing::RunProgram(RADEZIZ_GEN_EXECUTABLE, dir.path(), gen);
    // Without made.wad the checks below would only report a missing file, so a failed radeziz-gen
    // ends the test with its own message.
    ASSERT_EQ(made.status, 0) << made.err;
    const ProgramResult result = RunCheckTool(
        dir.path(), {"--json", "--map", "made.wad", "--palette", kGameData + "freedoom2.wad"});
    const std::string name = c.options[0] + " " + c.options[1];
    EXPECT_EQ(result.status, c.status) << name << result.err;
    const JsonValue doc = ParsedJson(result);
    EXPECT_EQ(doc["summary"].String(), c.summary) << name;
    EXPECT_EQ(TableLines(doc), c.tables) << name;
  }
}

// The lines of a text report that hold `code`.
std::string LinesWith(const std::string& text, const std::string& code) {
  std::istringstream in(text);
  std::string lines;
  for (std::string line; std::getline(in, line);) {
    // getline takes the line feed off and it is put back here, also for a last line that had none.
    // No match gives an empty string, which is how a test asks that a diagnostic is absent.
    if (line.find(code) != std::string::npos) lines += line + "\n";
  }
  return lines;
}

// radeziz-gen's map carries no palette, but its record names the one it was made for.
TEST(MapCheckTest, AGeneratedMapIsHeldAgainstThePaletteItWasMadeFor) {
  ScratchDirectory dir;
  // Two grey ramps of 256 colours, three bytes each, one the reverse of the other: colour 100 is
  // bytes 300 to 302, which are 100 in the first and 155 in the second. Being made here, they let
  // the test run without Freedoom.
  Bytes made_for(768);
  Bytes other(768);
  for (std::size_t i = 0; i < made_for.size(); ++i) {
    made_for[i] = static_cast<std::uint8_t>(i / 3);
    other[i] = static_cast<std::uint8_t>(255 - i / 3);
  }
  dir.Write("a.pal", made_for);
  dir.Write("b.pal", other);
  const ProgramResult made =
      testing::RunProgram(RADEZIZ_GEN_EXECUTABLE, dir.path(), {"a.pal", "-o", "made.wad"});
  ASSERT_EQ(made.status, 0) << made.err;
  const ProgramResult same = RunCheckTool(dir.path(), {"--map", "made.wad", "--palette", "a.pal"});
  // Only the diagnostic about the palette is looked for; others may be present without failing
  // this test.
  EXPECT_EQ(LinesWith(same.out, "RZ203"), "") << same.err;
  const ProgramResult differs =
      RunCheckTool(dir.path(), {"--map", "made.wad", "--palette", "b.pal"});
  // The message shows the first 12 hex digits of each SHA-256, the palette of the record first and
  // the one given second. The sums are worked out from the bytes written above, so a change of the
  // palettes needs no change here.
  EXPECT_EQ(LinesWith(differs.out, "RZ203"),
            "made.wad: warning: radeziz-gen made this colour map for another palette than that "
            "of \"" +
                (dir.path() / "b.pal").string() + "\" (SHA-256 " +
                Sha256Hex(made_for).substr(0, 12) + "... against SHA-256 " +
                Sha256Hex(other).substr(0, 12) +
                "...): the map is explained against the latter [RZ203]\n")
      << differs.out << differs.err;
  EXPECT_EQ(differs.status, 1);
}

TEST(MapCheckTest, ARunMixingFreedoomAndTheIdentityNamesTheIdentityTables) {
  SKIP_WITHOUT("freedoom2.wad");
  ScratchDirectory dir;
  // One source WAD, then two rules. The first takes tables 0 to 33, colours 0 to 255, from WAD 1;
  // the second lays source 0, the identity, over tables 16 to 31. The order matters: the later
  // rule wins where both reach, and the other way round the identity would be overwritten.
  dir.Write("mix.hb",
            "1\r\n" + kGameData + "freedoom2.wad\r\n0, 33, 0, 255, 1\r\n16, 31, 0, 255, 0\r\n");
  const ProgramResult mixed = testing::RunProgram(RADEZIZ_EXECUTABLE, dir.path(), {"mix.hb"});
  ASSERT_EQ(mixed.status, 0) << mixed.out;
  const std::string summary =
      "the standard map for this palette, except tables 16-31, which are the identity "
      "(fullbright)";
  // The archive has no palette of its own: --palette gives it.
  const ProgramResult bare = RunCheckTool(dir.path(), {"--map", "RadEZIz.WAD"});
  EXPECT_EQ(bare.status, 3);
  EXPECT_EQ(bare.err,
            "radeziz-check: \"RadEZIz.WAD\" holds no PLAYPAL: radeziz-check needs its palette; "
            "give one with --palette PALETTE\n");
  const ProgramResult result = RunCheckTool(
      dir.path(), {"--json", "--map", "RadEZIz.WAD", "--palette", kGameData + "freedoom2.wad"});
  EXPECT_EQ(result.status, 1) << result.err;
  const JsonValue doc = ParsedJson(result);
  EXPECT_EQ(doc["summary"].String(), summary);
  std::string lines;
  // Expected() gives tables 1 to 31 one text, so the split at table 16 is written out here: 15 is
  // "standard 0", 16 and 31 are "identity 0", 32 and 33 are Freedoom's own.
  for (int table = 0; table < 34; ++table) {
    lines += std::to_string(table) + (table >= 16 && table < 32 ? " identity 0\n"
                                      : table < 32              ? " standard 0\n"
                                      : table == 32             ? " invuln 0 luma=bt709\n"
                                                                : " solid 0 index=0\n");
  }
  EXPECT_EQ(TableLines(doc), lines);
  // What true colour loses: tables 16 to 30, which are no fade of table 0.
  std::string lost;
  for (const JsonValue& d : doc["diagnostics"].Array()) {
    // Diagnostics of other severities are passed over; the comparison below then holds that this
    // is the one warning.
    if (d["severity"].String() == "warning")
      lost += d["code"].String() + " " + d["message"].String() + "\n";
  }
  EXPECT_EQ(lost,
            "RZ507 tables 16-30 are not a fade of table 0 to black: a true-colour renderer that "
            "fades table 0 shows that fade instead\n");

  // The script's own check ends with the same map, explained in short.
  const ProgramResult check = RunCheckTool(dir.path(), {"mix.hb"});
  // Cutting from the last such heading to the end of the output also proves that nothing follows
  // the map's section. Without the heading, rfind gives npos and substr throws, which fails the
  // test.
  const std::string tail = check.out.substr(check.out.rfind("\nColour map"));
  EXPECT_EQ(tail, "\nColour map, against the palette of WAD 1 \"" + kGameData +
                      "freedoom2.wad\"\n  " + summary +
                      "\n    tables 0-15: standard, 0 cells off\n"
                      "    tables 16-31: the identity, 0 cells off\n"
                      "    table 32: the inverse grey by bt709 luma, 0 cells off\n"
                      "    table 33: solid 0, 0 cells off\n");
  // And its JSON document holds the map's own.
  const JsonValue report = ParsedJson(RunCheckTool(dir.path(), {"--json", "mix.hb"}));
  // WADs are counted from 1, as in the script, so this is freedoom2.wad.
  EXPECT_EQ(report["palette_wad"].Number(), 1);
  EXPECT_EQ(report["colormap"]["format"].String(), "radeziz-map/1");
  // The same lines as from --map with --palette above: both ways to the map must explain it alike.
  EXPECT_EQ(TableLines(report["colormap"]), lines);
}

TEST(MapCheckTest, ALumpWithOneCellChangedIsStandardOneCellOff) {
  SKIP_WITHOUT("freedoom2.wad");
  ScratchDirectory dir;
  // Written as a bare lump, so that a cell can be reached by its offset, with no WAD directory
  // before it.
  const ProgramResult made = testing::RunProgram(RADEZIZ_GEN_EXECUTABLE, dir.path(),
                                                 {"freedoom2.wad", "-o", "COLORMAP.lmp"});
  ASSERT_EQ(made.status, 0) << made.err;
  Bytes lump = dir.Read("COLORMAP.lmp");
  // A table is 256 bytes, so this is byte 1380, the cell of colour 100 in table 5. Flipping the
  // lowest bit changes the cell whatever it held, where storing a fixed value might not.
  lump[5 * 256 + 100] ^= 1;
  dir.Write("COLORMAP.lmp", lump);
  const ProgramResult result =
      RunCheckTool(dir.path(), {"--json", "--map", "COLORMAP.lmp", "--palette", "freedoom2.wad"});
  // One cell off is told in the summary but does not raise the status.
  EXPECT_EQ(result.status, 0) << result.err;
  const JsonValue doc = ParsedJson(result);
  EXPECT_EQ(doc["summary"].String(),
            "the standard map for this palette, except table 5, which is standard, 1 cell off");
  // The array is in table order, so element 5 is table 5.
  EXPECT_EQ(doc["tables"].Array()[5]["kind"].String(), "standard");
  EXPECT_EQ(doc["tables"].Array()[5]["cells_off"].Number(), 1);
}

// --map=FILE and --palette=PALETTE read as --map FILE and --palette PALETTE, and "-" reads
// standard input whole, so that a pipe gives the report a file gives.
TEST(MapCheckTest, ValuesAfterAnEqualsSignAndStandardInput) {
  ScratchDirectory dir;
  Bytes palette(768);
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i / 3);
  dir.Write("grey.pal", palette);
  dir.Write("bare.lmp", PatternColormap(1));
  // The report on the files by name is the measure for all the other forms below; its own text and
  // status are not held to fixed values here.
  const ProgramResult separate =
      RunCheckTool(dir.path(), {"--map", "bare.lmp", "--palette", "grey.pal"});
  const ProgramResult joined = RunCheckTool(dir.path(), {"--map=bare.lmp", "--palette=grey.pal"});
  EXPECT_EQ(joined.out, separate.out);
  EXPECT_EQ(joined.status, separate.status);
  const std::string map_path = "\"" + (dir.path() / "bare.lmp").string() + "\"";
  const std::string palette_path = "\"" + (dir.path() / "grey.pal").string() + "\"";
  // One run with a file sent through the pipe. The pairs in renamed are applied to the report on
  // the files, in order, to give the report expected from the pipe.
  struct Piped {
    std::vector<std::string> arguments;
    Bytes input;
    // The file's report, with what was read from standard input named as it is then.
    std::vector<std::pair<std::string, std::string>> renamed;
  };
  // The map is named in two ways, by its quoted full path and, before diagnostics, by the name as
  // typed, so it needs two replacements. "bare.lmp:" cannot match the full path, where a quote
  // follows the name. The palette needs only its path replaced.
  const Piped cases[] = {
      {{"--map", "-", "--palette", "grey.pal"},
       PatternColormap(1),
       {{map_path, "\"standard input\""}, {"bare.lmp:", "-:"}}},
      {{"--map", "bare.lmp", "--palette", "-"}, palette, {{palette_path, "\"standard input\""}}},
  };
  for (const Piped& c : cases) {
    // RunChild is used directly because the bytes for standard input have to be handed over with
    // the run.
    const radeziz::testing::ChildResult piped =
        radeziz::testing::RunChild({.directory = dir.path(),
                                    .program = RADEZIZ_CHECK_EXECUTABLE,
                                    .arguments = c.arguments,
                                    .input = radeziz::testing::Stream::kPipe,
                                    .error = radeziz::testing::Stream::kPipe,
                                    .input_bytes = std::string(c.input.begin(), c.input.end())});
    std::string expected = separate.out;
    for (const auto& [from, to] : c.renamed) {
      // The search goes on after the text put in, so a replacement that holds the text looked for
      // is not replaced again.
      for (std::size_t at = expected.find(from); at != std::string::npos;
           at = expected.find(from, at + to.size())) {
        expected.replace(at, from.size(), to);
      }
    }
    EXPECT_EQ(piped.output, expected) << c.arguments[1];
    EXPECT_EQ(piped.error, "") << c.arguments[1];
    EXPECT_EQ(piped.status, separate.status) << c.arguments[1];
  }
}

// `from` replaced by `to` throughout `text`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind each replacement: "aa" with "a" replaced by "ab" gives "abab" and
  // ends. `from` must not be empty, as an empty text is found everywhere.
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Boom's colour maps, each a lump of its own name between C_START and C_END: without COLORMAP
// each is explained in a section of its own, as --lump explains it, and --lump explains the
// lump as the bare lump of the same bytes is explained; radeziz-gen's --boom output is read.
TEST(MapCheckTest, BoomsColourMapsAreExplainedEachByName) {
  SKIP_WITHOUT("freedoom2.wad");
  ScratchDirectory dir;
  const std::string palette = kGameData + "freedoom2.wad";
  // The two bare lumps are the contents of set.wad below and also the measure for its reports.
  // fog.wad holds a map that radeziz-gen itself put under a lump name, and is read at the end of
  // the test.
  const std::vector<std::vector<std::string>> made = {
      {"--fade", "203040", palette, "-o", "fog.lmp"},
      {"--fade", "800000", palette, "-o", "lava.lmp"},
      {"--fade", "203040", "--boom", "--lump", "FOGMAP", palette, "-o", "fog.wad"},
  };
  for (const std::vector<std::string>& options : made) {
    const ProgramResult result = testing::RunProgram(RADEZIZ_GEN_EXECUTABLE, dir.path(), options);
    ASSERT_EQ(result.status, 0) << result.err;
  }
  // Built from the very bytes of the bare lumps, so that any difference between the reports comes
  // from the naming alone. The two markers are empty lumps. There is no PLAYPAL, which is why each
  // check below is given a palette.
  dir.Write("set.wad", WadBuilder()
                           .Lump("C_START", {})
                           .Lump("FOGMAP", dir.Read("fog.lmp"))
                           .Lump("LAVAMAP", dir.Read("lava.lmp"))
                           .Lump("C_END", {})
                           .Build());
  // The arguments are taken by value, so that the palette can be added without touching the
  // caller's list.
  const auto check = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.end(), {"--palette", palette});
    return RunCheckTool(dir.path(), arguments);
  };
  const std::string set_path = "\"" + (dir.path() / "set.wad").string() + "\"";
  std::string sections;
  for (const char* lump : {"FOGMAP", "LAVAMAP"}) {
    const ProgramResult named = check({"--map", "set.wad", "--lump", lump});
    EXPECT_EQ(named.err, "") << lump;
    // The lump named is read as the bare lump of its bytes is.
    const std::string bare_name = lump == std::string("FOGMAP") ? "fog.lmp" : "lava.lmp";
    const ProgramResult bare = check({"--map", bare_name});
    EXPECT_EQ(named.status, bare.status) << lump;
    // The two reports may differ in three places only: the name before each diagnostic, the quoted
    // path and the words for the kind of file. The line feeds in the first replacement tie it to
    // the start of a line, so that "fog.lmp:" becomes "set.wad(FOGMAP):" there and nowhere else.
    EXPECT_EQ(
        named.out,
        Replaced(Replaced(Replaced(bare.out, "\n" + bare_name + ":",
                                   "\nset.wad(" + std::string(lump) + "):"),
                          "\"" + (dir.path() / bare_name).string() + "\"", set_path),
                 "a bare COLORMAP lump", "the lump " + std::string(lump) + " of a WAD archive"))
        << lump;
    // The report on the whole archive must be these sections in the order of its lumps, each after
    // a blank line and with the place of the lump told in its heading.
    sections += "\n" + Replaced(named.out, " of a WAD archive)",
                                " between C_START and C_END of a WAD archive)");
  }
  const ProgramResult set = check({"--map", "set.wad"});
  EXPECT_EQ(set.err, "");
  EXPECT_EQ(set.status, 1);
  EXPECT_EQ(set.out,
            "\"set.wad\" holds no COLORMAP lump; its 2 colour maps between C_START and C_END are "
            "FOGMAP and LAVAMAP, each explained below\n" +
                sections);

  // In JSON, one document per map in "maps", each with its lump's name.
  const JsonValue doc = ParsedJson(check({"--json", "--map", "set.wad"}));
  EXPECT_EQ(doc["format"].String(), "radeziz-map/1");
  // ASSERT, because the loop indexes both elements; with fewer it must not be reached.
  ASSERT_EQ(doc["maps"].Array().size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const JsonValue& map = doc["maps"].Array()[i];
    const std::string lump = i == 0 ? "FOGMAP" : "LAVAMAP";
    EXPECT_EQ(map["lump"].String(), lump);
    // Each map of the set is held against the document that --lump gives for it alone, so the two
    // ways cannot drift apart. Of the diagnostics only the number is compared.
    const JsonValue alone = ParsedJson(check({"--json", "--map", "set.wad", "--lump", lump}));
    EXPECT_EQ(alone["lump"].String(), lump);
    EXPECT_EQ(map["summary"].String(), alone["summary"].String());
    EXPECT_EQ(TableLines(map), TableLines(alone));
    EXPECT_EQ(map["diagnostics"].Array().size(), alone["diagnostics"].Array().size());
  }
  EXPECT_EQ(doc["file"].String(), "set.wad");
  // The document repeats the status that the text run of the same set ended with.
  EXPECT_EQ(doc["exit_status"].Number(), 1);

  // radeziz-gen's own --boom output, a set of one.
  const JsonValue made_doc = ParsedJson(check({"--json", "--map", "fog.wad"}));
  // A single map between the markers still comes in the "maps" array, not as a document of its
  // own.
  ASSERT_EQ(made_doc["maps"].Array().size(), 1u);
  EXPECT_EQ(made_doc["maps"].Array()[0]["lump"].String(), "FOGMAP");
  EXPECT_EQ(made_doc["maps"].Array()[0]["summary"].String(),
            "the map fading to 203040 for this palette");
}

// A name without a folder is looked for where Doom engines look for their IWADs, as
// radeziz-gen's palette is; its report names the file found.
TEST(MapCheckTest, ABareIwadNameIsFoundInTheGameDataFolder) {
  SKIP_WITHOUT("freedoom2.wad");
  ScratchDirectory dir;
  // The scratch folder is empty, so the name can only be found in the game data folder.
  const ProgramResult bare = RunCheckTool(dir.path(), {"--map", "freedoom2.wad"});
  const ProgramResult whole = RunCheckTool(dir.path(), {"--map", kGameData + "freedoom2.wad"});
  EXPECT_EQ(bare.err, "");
  EXPECT_EQ(bare.status, whole.status);
  // Diagnostics begin with the name as it was typed, and this is the one difference allowed; the
  // full path stays wherever else the report names the file.
  EXPECT_EQ(bare.out, Replaced(whole.out, "\n" + kGameData + "freedoom2.wad:", "\nfreedoom2.wad:"));
}

// A command line and the whole of standard error it must give, to the last line feed.
struct RefusedCase {
  std::vector<std::string> arguments;
  std::string err;
};

TEST(MapCheckTest, CommandLinesAndFilesItRefuses) {
  ScratchDirectory dir;
  // Serves twice: 100 bytes hold no whole table of 256, and they are no multiple of 768 either, so
  // the file is refused as a map and as a palette.
  dir.Write("short.lmp", Bytes(100, 0));
  dir.Write("bare.lmp", PatternColormap(1));
  // A sound archive with a palette but no colour map, so that the refusal is about the missing
  // lump.
  dir.Write("nomap.wad", WadBuilder().Lump("PLAYPAL", Bytes(768, 3)).Build());
  // Added where the command line itself is at fault. A command line that is in order but names an
  // unfit file gets the message alone.
  const std::string usage =
      "usage: radeziz-check [--json | --brief] [--fix] SCRIPT\n"
      "       radeziz-check [--json] --map FILE [--lump NAME] [--palette PALETTE]\n";
  // a.wad, p.wad and mix.hb are never written: the cases that name them must be refused for their
  // options before a file is opened. "--map=" counts as a missing value. "./missing.wad" has a
  // folder in it, so no search is made and none is told of, unlike for the bare "missing.wad". The
  // lump asked for as fogmap is named in capitals in the message.
  const std::vector<RefusedCase> cases = {
      {{"--map"}, "radeziz-check: --map needs a FILE after it\n" + usage},
      {{"--map", "a.wad", "mix.hb"},
       "radeziz-check: --map takes the place of a SCRIPT: give one or the other\n" + usage},
      {{"--fix", "--map", "a.wad"},
       "radeziz-check: --fix mends a script, not a colour map\n" + usage},
      {{"--palette", "p.wad", "mix.hb"}, "radeziz-check: --palette goes with --map FILE\n" + usage},
      {{"--map", "missing.wad"},
       "radeziz-check: cannot open 'missing.wad': no such file here, in $DOOMWADDIR, "
       "$DOOMWADPATH or /usr/share/games/doom\n"},
      {{"--map", "./missing.wad"}, "radeziz-check: cannot open './missing.wad': no such file\n"},
      {{"--map", "short.lmp"},
       "radeziz-check: 'short.lmp' is neither a WAD archive nor a COLORMAP lump: its 100 bytes "
       "hold 0 tables of 256; a colour map has at least 32 (8192 bytes)\n"},
      {{"--map", "nomap.wad"},
       "radeziz-check: the WAD archive 'nomap.wad' holds no COLORMAP lump, nor colour maps "
       "between C_START and C_END\n"},
      {{"--map", "bare.lmp"},
       "radeziz-check: \"bare.lmp\" is a bare lump: radeziz-check needs its palette; give one "
       "with --palette PALETTE\n"},
      {{"--map", "bare.lmp", "--palette", "short.lmp"},
       "radeziz-check: 'short.lmp' is neither a WAD archive nor a palette file: its 100 bytes "
       "are not a whole number of 768-byte palettes\n"},
      {{"--map="}, "radeziz-check: --map needs a FILE after it\n" + usage},
      {{"--lump", "FOGMAP", "mix.hb"}, "radeziz-check: --lump goes with --map FILE\n" + usage},
      {{"--map", "nomap.wad", "--lump"}, "radeziz-check: --lump needs a NAME after it\n" + usage},
      {{"--map", "nomap.wad", "--lump", "FOGMAP"},
       "radeziz-check: the WAD archive 'nomap.wad' holds no lump FOGMAP\n"},
      {{"--map", "bare.lmp", "--lump", "fogmap"},
       "radeziz-check: 'bare.lmp' is a bare lump, which has no lump names: --lump FOGMAP picks "
       "a lump of a WAD archive\n"},
      {{"--brief", "--map", "bare.lmp"},
       "radeziz-check: --brief shortens the report on a SCRIPT\n" + usage},
      {{"--map", "-", "--palette=-"},
       "radeziz-check: standard input (-) can be read for one file only\n" + usage},
  };
  for (const RefusedCase& c : cases) {
    const ProgramResult result = RunCheckTool(dir.path(), c.arguments);
    // Every refusal ends with 3, which keeps it apart from the 1 of a map that was read and found
    // wanting.
    EXPECT_EQ(result.status, 3) << c.arguments[0];
    // Nothing may reach standard output, where a reader of the report could take it for one.
    EXPECT_EQ(result.out, "") << c.arguments[0];
    EXPECT_EQ(result.err, c.err) << c.arguments[0];
  }
}

}  // namespace
}  // namespace radeziz::check
