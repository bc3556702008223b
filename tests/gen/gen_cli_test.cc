// RunGen in process on the fake platform: the options against maps rendered cell by cell in
// the test, the palette's search, and every refusal as one whole line with nothing written.
#include "gen/gen_cli.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/sha256.h"
#include "colour/translucency_table.h"
#include "platform/posix_platform.h"
#include "support/direct_rendering.h"
#include "support/fake_platform.h"
#include "support/in_process_run.h"
#include "support/scratch_directory.h"
#include "support/wad_builder.h"
#include "wad/map_record.h"

namespace radeziz::gen {
namespace {

using colour::MapRule;
using colour::RenderDirectly;
using radeziz::testing::FakeEnvironment;
using radeziz::testing::FakeFileSystem;
using radeziz::testing::WadBuilder;

using Bytes = std::vector<std::uint8_t>;
using Snapshot = radeziz::testing::FileSnapshot;

using GenRun = ProgramTexts;

// Passes RunGen to the shared in-process runner with the fake files and variables. Each call is
// one whole command line, and several calls on the same `files` see what the earlier ones wrote,
// which the tests of replacing an output depend on.
GenRun RunOn(FakeFileSystem& files, FakeEnvironment& environment,
             const std::vector<std::string>& args) {
  return radeziz::testing::RunInProcess(RunGen, files, args, &environment);
}

// Taken before and after a run, two snapshots compare equal only if the run changed nothing. The
// tests also use its size to show that no temporary file stays; folders are not counted in it.
Snapshot Files(FakeFileSystem& files) { return radeziz::testing::SnapshotFiles(files); }

// Built on first use and shared by the tests, so that the bytes put into a fake archive and the
// map expected from them come from the same colours.
const Palette& TestPalette() {
  static const Palette palette = colour::MixedPalette(17);
  return palette;
}

// Repeats the same palette `copies` times with no header, as a raw palette file holds it: 3 copies
// are 3 * 768 = 2304 bytes.
Bytes PaletteBytes(const Palette& palette, int copies = 1) {
  Bytes bytes;
  for (int i = 0; i < copies; ++i) bytes.insert(bytes.end(), palette.begin(), palette.end());
  return bytes;
}

// A PLAYPAL lump of two palettes, the second reversed.
Bytes GamePlaypal() {
  // The reversal works on the 768 single bytes, so it turns round the order of the colours and the
  // order of the channels within each. Palette 1 therefore gives a map of its own, and a run that
  // ignored --palette-index would not match it.
  Palette second = TestPalette();
  std::reverse(second.begin(), second.end());
  Bytes playpal = PaletteBytes(TestPalette());
  playpal.insert(playpal.end(), second.begin(), second.end());
  return playpal;
}

// A game archive: a few lumps, then PLAYPAL.
Bytes GameWad() {
  // DEMO1 stands before PLAYPAL so that the palette has to be found by its name in the directory;
  // a reader that took the first lump would get 100 bytes of 7.
  return WadBuilder("IWAD").Lump("DEMO1", Bytes(100, 7)).Lump("PLAYPAL", GamePlaypal()).Build();
}

// The record's line of a map made by `args` from `palette`.
MapRecordLine RecordOf(const std::vector<std::string>& args, const std::string& lump = "COLORMAP",
                       const Palette& palette = TestPalette()) {
  // The digest covers the one palette the map was made from, not the whole PLAYPAL lump, so a run
  // with --palette-index 1 needs the reversed palette here. The command is built from the
  // arguments exactly as the test gave them.
  return {lump, PaletteDigest(palette), CommandLine("radeziz-gen", args)};
}

// The archive radeziz-gen writes: the map (between markers with --boom), then the record.
Bytes Archive(const Colormap& map, const MapRecordLine& record, bool boom = false) {
  // Puts the expected file together with the test's own builder, so the comparison covers header,
  // lump order and directory byte for byte. The record comes after C_END: it is no colour map and
  // must not lie between the markers.
  WadBuilder builder;
  if (boom) builder.Lump("C_START", {});
  builder.Lump(record.lump, Bytes(map.begin(), map.end()));
  if (boom) builder.Lump("C_END", {});
  builder.Lump("MAPMADE", MapRecordText({record}));
  return builder.Build();
}

// The map lump of an archive that radeziz-gen wrote without markers: it comes first.
Bytes FirstLump(const Bytes& archive) {
  // The lump's data begins right after the 12-byte header. Cutting the map out leaves the record
  // aside, which differs between two runs with different command lines even when their maps are
  // the same.
  return Bytes(archive.begin() + 12, archive.begin() + 12 + kColormapSize);
}

// One command line and what it must give. The defaults are those of a run without --output, --lump
// or --boom, so a case sets just the fields that its options change.
struct OptionCase {
  std::string name;
  std::vector<std::string> args;
  MapRule rule;
  // The fake platform resolves relative names against /work, so the expected place is given as a
  // full path even where the option holds a bare name.
  std::string output = "/work/COLORMAP.wad";
  std::string lump = "COLORMAP";
  bool boom = false;
  bool lmp = false;
  // Which palette of GamePlaypal the expected map is rendered from: 0 is TestPalette, 1 its
  // reversal.
  int palette = 0;
};

// Splits a number written as RRGGBB into its channels: 0x203040 gives 32, 48 and 64. Red is not
// masked, so the argument must have no more than six hexadecimal digits.
colour::RgbValue Hex(int rgb) {
  return {static_cast<double>(rgb >> 16), static_cast<double>((rgb >> 8) & 255),
          static_cast<double>(rgb & 255)};
}

// Pairs each command line with a rule filled in by hand. The parser has no part in the expected
// side, so an option read wrongly shows up as a different map.
std::vector<OptionCase> OptionCases() {
  std::vector<OptionCase> cases;
  cases.push_back({"defaults", {"game.wad"}, MapRule{}});
  MapRule fog;
  fog.fade = Hex(0x203040);
  cases.push_back({"fade", {"--fade", "203040", "game.wad"}, fog});
  // The same fade written the other way: the value joined by an equals sign and the colour with a
  // leading #. Both must lead to the same rule.
  cases.push_back({"fade=", {"--fade=#203040", "game.wad"}, fog});
  MapRule tint;
  // The option below gives the colour in small letters and the percentage with a decimal, so this
  // case also shows that neither is refused or rounded off.
  tint.tint = colour::Tint{Hex(0x0040FF), 37.5};
  cases.push_back({"tint", {"--tint", "0040ff:37.5", "game.wad"}, tint});
  MapRule keep;
  // A range includes both its ends: 224-239 is 16 indices, which with the single 5 makes 17 kept
  // ones.
  for (int i = 224; i <= 239; ++i) keep.keep.set(i);
  keep.keep.set(5);
  cases.push_back({"keep", {"--keep=5,224-239", "game.wad"}, keep});
  MapRule from;
  // The candidates are cleared before the ranges are set, because --from replaces the set instead
  // of adding to it. What remains is 192 + 16 = 208 indices.
  from.candidates.reset();
  for (int i = 0; i <= 191; ++i) from.candidates.set(i);
  for (int i = 208; i <= 223; ++i) from.candidates.set(i);
  cases.push_back({"from", {"--from", "0-191,208-223", "game.wad"}, from});
  // The name on the command line and the name in the code differ for the second pair: "typo"
  // selects kClassic.
  for (auto [text, weights] : {std::pair{"bt601", colour::LumaWeights::kBt601},
                               std::pair{"typo", colour::LumaWeights::kClassic}}) {
    MapRule luma;
    luma.luma = weights;
    cases.push_back({std::string("luma ") + text, {"--luma", text, "game.wad"}, luma});
  }
  MapRule ramp;
  // The first colour of the option is the ramp's first field and the second its second, so swapped
  // ends would fail here.
  ramp.invulnerability = colour::InvulnerabilityRamp{Hex(0x000000), Hex(0xFFC828)};
  cases.push_back({"invuln ramp", {"--invuln", "000000-ffc828", "game.wad"}, ramp});
  MapRule none;
  // "none" is expected as an empty optional, which is not the same as a ramp between two equal
  // colours.
  none.invulnerability.reset();
  cases.push_back({"invuln none", {"--invuln=none", "game.wad"}, none});
  OptionCase lump{"lump name", {"--lump", "fogmap_1", "game.wad"}, MapRule{}};
  // The option gives the name in small letters; the lump and its line in the record carry it in
  // capitals.
  lump.lump = "FOGMAP_1";
  cases.push_back(lump);
  // With --boom the expected archive has C_START and C_END around the map. The case also covers -o
  // with a relative name and a fade, so the options are seen to work together.
  OptionCase boom{"boom", {"--boom", "-o", "fog.wad", "--fade", "203040", "game.wad"}, fog};
  boom.output = "/work/fog.wad";
  boom.boom = true;
  cases.push_back(boom);
  // The ending of the output's name selects the bare lump, in any mix of letter case, as .LMP
  // shows. Such a file has no directory and so no room for the record.
  OptionCase lmp{"lmp", {"--output=out/Fog.LMP", "--fade", "203040", "game.wad"}, fog};
  lmp.output = "/work/out/Fog.LMP";
  lmp.lmp = true;
  cases.push_back(lmp);
  OptionCase second{"palette index", {"--palette-index", "1", "game.wad"}, MapRule{}};
  second.palette = 1;
  cases.push_back(second);
  // Numbers are decimal whatever zeros lead them: 0001 is palette 1, 0255 is index 255, and 007-08
  // is the range 7 to 8, where 08 would not even be a valid octal number.
  OptionCase zeros{
      "leading zeros", {"--palette-index=0001", "--keep", "0255,007-08", "game.wad"}, MapRule{}};
  zeros.palette = 1;
  zeros.rule.keep.set(255);
  for (int i = 7; i <= 8; ++i) zeros.rule.keep.set(i);
  cases.push_back(zeros);
  MapRule perceptual;
  perceptual.metric = colour::Metric::kCiede2000;
  cases.push_back({"ciede2000", {"--match", "ciede2000", "game.wad"}, perceptual});
  MapRule oklab;
  oklab.metric = colour::Metric::kOklab;
  // A fade is added to the metric so that the targets are not simply shades of the palette's own
  // colours.
  oklab.fade = Hex(0x102030);
  cases.push_back({"oklab", {"--match=oklab", "--fade=102030", "game.wad"}, oklab});
  return cases;
}

// Each case gets a new file system, so no output of an earlier case is there to be replaced. The
// file is compared whole, which for an archive checks the record along with the map.
TEST(GenCliTest, EachOptionGivesTheMapOfTheRuleRenderedDirectly) {
  for (const OptionCase& c : OptionCases()) {
    FakeFileSystem files;
    FakeEnvironment environment;
    files.AddFile("/work/game.wad", GameWad());
    // The folder has to exist before the run for the case that writes to out/Fog.LMP.
    files.AddDirectory("/work/out");
    const GenRun run = RunOn(files, environment, c.args);
    EXPECT_EQ(run.status, kExitSuccess) << c.name << ": " << run.err;
    EXPECT_EQ(run.err, "") << c.name;
    Palette palette = TestPalette();
    // Repeats what GamePlaypal does for its second palette. The palette goes into both the
    // rendering and the record's digest, so both are checked against the palette chosen.
    if (c.palette == 1) std::reverse(palette.begin(), palette.end());
    const Colormap expected = RenderDirectly(palette, c.rule);
    const FakeFileSystem::File* written = files.Find(c.output);
    // ASSERT and not EXPECT, as the comparisons below go through the pointer.
    ASSERT_NE(written, nullptr) << c.name;
    if (c.lmp) {
      EXPECT_EQ(written->bytes, Bytes(expected.begin(), expected.end())) << c.name;
    } else {
      EXPECT_EQ(written->bytes, Archive(expected, RecordOf(c.args, c.lump, palette), c.boom))
          << c.name;
    }
    // The input and the output are the two files; a third would be a temporary one left behind.
    EXPECT_EQ(Files(files).size(), 2u) << c.name;
  }
}

// The counterpart of OptionCase for --tranmap, where the default file and lump are named TRANMAP.
// It has no palette field, since these cases use palette 0.
struct TableCase {
  std::string name;
  std::vector<std::string> args;
  colour::TranslucencyRecipe recipe;
  std::string output = "/work/TRANMAP.wad";
  std::string lump = "TRANMAP";
  bool lmp = false;
};

// As in OptionCases, each recipe is filled in by hand next to the command line that should lead to
// it. Fields left alone stand for the defaults of a recipe.
std::vector<TableCase> TableCases() {
  std::vector<TableCase> cases;
  colour::TranslucencyRecipe boom66;
  boom66.percent = 66;
  cases.push_back({"defaults", {"--tranmap", "66", "game.wad"}, boom66});
  // Copied from the recipe above but with every field that its options name set anew: rule,
  // percentage and orientation.
  colour::TranslucencyRecipe editor = boom66;
  editor.rule = colour::TranslucencyRule::kEditor;
  editor.percent = 34;
  editor.orientation = colour::TableOrientation::kForegroundRows;
  cases.push_back({"editor, fg-rows",
                   {"--tranmap=34", "--rule", "editor", "--orient=fg-rows", "game.wad"},
                   editor});
  colour::TranslucencyRecipe additive;
  additive.rule = colour::TranslucencyRule::kAdditive;
  // The additive rule is accepted only at 100; the refusals further down show 66 turned away.
  additive.percent = 100;
  additive.metric = colour::Metric::kOklab;
  TableCase lump{
      "additive, oklab, lump name",
      {"--rule=additive", "--tranmap", "100", "--match", "oklab", "--lump", "glowmap", "game.wad"},
      additive};
  // --lump replaces the default TRANMAP and is turned into capitals, as it is for a colour map.
  lump.lump = "GLOWMAP";
  cases.push_back(lump);
  colour::TranslucencyRecipe converge;
  converge.rule = colour::TranslucencyRule::kLinear;
  converge.percent = 50;
  // This case puts --converge, --keep and --from into one command, since a table takes them
  // together. The candidates are cleared first, so that 0-191 is the whole set and not an addition
  // to a full one.
  converge.converge = true;
  converge.keep.set(5);
  converge.candidates.reset();
  for (int i = 0; i <= 191; ++i) converge.candidates.set(i);
  TableCase lmp{"linear, converge, keep, from, lmp",
                {"--tranmap", "50", "--rule", "linear", "--converge", "--keep", "5", "--from",
                 "0-191", "-o", "out/Half.LMP", "game.wad"},
                converge};
  lmp.output = "/work/out/Half.LMP";
  lmp.lmp = true;
  cases.push_back(lmp);
  colour::TranslucencyRecipe subtractive;
  subtractive.rule = colour::TranslucencyRule::kSubtractive;
  // Zero is the lower end of the percentage's range. It must count as a value given, not as
  // --tranmap being absent, or the run would write a colour map.
  subtractive.percent = 0;
  TableCase named{"subtractive to a named file",
                  {"--tranmap", "0", "--rule", "subtractive", "-o", "sub.wad", "game.wad"},
                  subtractive};
  named.output = "/work/sub.wad";
  cases.push_back(named);
  return cases;
}

// The expected table comes from GenerateTranslucencyTable and not from a rendering in the test.
// What is checked here is that the options lead to the right recipe and that the table is wrapped
// and named as it should be.
TEST(GenCliTest, TranmapWritesTheTableOfTheRecipe) {
  for (const TableCase& c : TableCases()) {
    FakeFileSystem files;
    FakeEnvironment environment;
    files.AddFile("/work/game.wad", GameWad());
    files.AddDirectory("/work/out");
    const GenRun run = RunOn(files, environment, c.args);
    EXPECT_EQ(run.status, kExitSuccess) << c.name << ": " << run.err;
    EXPECT_EQ(run.err, "") << c.name;
    const TranslucencyTable expected = colour::GenerateTranslucencyTable(TestPalette(), c.recipe);
    const FakeFileSystem::File* written = files.Find(c.output);
    ASSERT_NE(written, nullptr) << c.name;
    const Bytes lump(expected.begin(), expected.end());
    // An archive holds the record after the table, as it does after a colour map.
    const Bytes archive =
        WadBuilder()
            .Lump(c.lump, lump)
            .Lump("MAPMADE", MapRecordText({RecordOf(c.args, c.lump, TestPalette())}))
            .Build();
    // A bare lump must equal the table alone, with no record after it.
    EXPECT_EQ(written->bytes, c.lmp ? lump : archive) << c.name;
    EXPECT_EQ(Files(files).size(), 2u) << c.name;
  }
}

// Table 33's value: six characters are a colour even when all digits, anything else an index
// read as every whole number is, leading zeros allowed.
TEST(GenCliTest, LastIsAnIndexOrASixCharacterColour) {
  // Exactly one of the two optionals is set in each case; the other must come back empty, so a
  // value taken as both would fail as well.
  struct LastCase {
    std::string value;
    std::optional<int> index;
    std::optional<colour::RgbValue> colour;
  };
  // The number of characters decides before their meaning does: "0045" has four and is index 45,
  // while "001020" has six and is the colour 0, 16, 32, though it could be read as the number
  // 1020.
  const LastCase cases[] = {{"45", 45, std::nullopt},
                            {"0045", 45, std::nullopt},
                            {"001020", std::nullopt, Hex(0x001020)},
                            {"ff0000", std::nullopt, Hex(0xFF0000)}};
  for (const LastCase& c : cases) {
    std::string error;
    // Calls the parser directly, as the two readings are told apart in the options themselves,
    // with no palette read and no map made.
    const std::optional<Options> options = ParseArguments({"--last", c.value, "game.wad"}, error);
    ASSERT_TRUE(options.has_value()) << c.value << ": " << error;
    EXPECT_EQ(options->rule.last_index, c.index) << c.value;
    EXPECT_EQ(options->rule.last_colour, c.colour) << c.value;
  }
}

// The line names the file as the user typed it, not by its full path. The four runs share one file
// system; each writes to a name of its own, so none of them has to replace an output.
TEST(GenCliTest, TellsWhatItWrote) {
  FakeFileSystem files;
  FakeEnvironment environment;
  files.AddFile("/work/game.wad", GameWad());
  // The options follow the palette here, where most cases put them first; the order makes no
  // difference. "monotone" is named because it was asked for, and the runs below without it do not
  // mention it.
  EXPECT_EQ(RunOn(files, environment, {"game.wad", "--match", "ciede2000", "--monotone"}).out,
            "wrote 'COLORMAP.wad' (lump COLORMAP, ciede2000, monotone, palette 0 of "
            "'game.wad')\n");
  // A bare lump carries no name, so the line says so instead of naming COLORMAP.
  EXPECT_EQ(RunOn(files, environment, {"game.wad", "-o", "c.lmp"}).out,
            "wrote 'c.lmp' (the bare lump, rgb, palette 0 of 'game.wad')\n");
  // Rule, percentage, orientation and metric are all named even though only the percentage was
  // given, so that the defaults used can be read off the line.
  EXPECT_EQ(RunOn(files, environment, {"--tranmap", "66", "game.wad"}).out,
            "wrote 'TRANMAP.wad' (lump TRANMAP, boom 66%, bg-rows, rgb, palette 0 of "
            "'game.wad')\n");
  EXPECT_EQ(RunOn(files, environment,
                  {"--tranmap", "50", "--converge", "--orient", "fg-rows", "--match", "ciede2000",
                   "-o", "t.lmp", "game.wad"})
                .out,
            "wrote 't.lmp' (the bare lump, boom 50%, fg-rows, converging, ciede2000, palette 0 "
            "of 'game.wad')\n");
}

// "-" reads the palette from standard input whole, so that a pipe serves as well as a file;
// the file behind it is still an input that the output may not replace.
TEST(GenCliTest, StandardInputServesAsThePalette) {
  FakeEnvironment environment;
  // The reference run: the same palette read from a named file. Its map is what both runs from
  // standard input must give.
  FakeFileSystem by_name;
  by_name.AddFile("/work/game.wad", GameWad());
  ASSERT_EQ(RunOn(by_name, environment, {"game.wad", "--palette-index=1"}).status, kExitSuccess);
  // A raw palette is taken by its size: the line says what it was taken as.
  const std::pair<Bytes, std::string> inputs[] = {
      {GameWad(), ""}, {GamePlaypal(), ", read 1536 bytes as 2 palettes"}};
  for (const auto& [input, taken] : inputs) {
    FakeFileSystem files;
    files.AddFile(kStandardInputPath, input);
    const GenRun run = RunOn(files, environment, {"-", "--palette-index=1"});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "wrote 'COLORMAP.wad' (lump COLORMAP, rgb, palette 1 of '-'" + taken + ")\n");
    // Compares the maps alone. The whole archives cannot be equal, since one record holds "-" in
    // its command and the other "game.wad".
    EXPECT_EQ(FirstLump(files.Find("/work/COLORMAP.wad")->bytes),
              FirstLump(by_name.Find("/work/COLORMAP.wad")->bytes));
    // Standard input is read through a handle of the fake like any file, and that handle too must
    // be closed by the end of the run.
    EXPECT_EQ(files.OpenHandleCount(), 0u);
  }
}

// The palette lies in one place per case, so a run can succeed only by searching that place. Every
// run asks for the same bare name, "playpal.lmp".
TEST(GenCliTest, FindsThePaletteWhereDoomEnginesFindTheirIwads) {
  struct Case {
    std::string name;
    // The complete set of variables for the run; a name left out is unset, which the last case
    // tells apart from one set to an empty value.
    std::map<std::string, std::string> environment;
    std::string path;   // where the one copy of the palette lies
    std::string found;  // what the result line says of it
  };
  // The first case finds PLAYPAL.LMP for a name in small letters, and says nothing of the place
  // since it is the current folder. "/a::/b/c" splits into /a, an empty part and /b/c: the first
  // holds no such file and the empty one must not end the search. An empty DOOMWADDIR likewise
  // lets the search go on to the system's folder.
  const Case cases[] = {
      {"current folder, other letter case", {{"DOOMWADDIR", "/games"}}, "/work/PLAYPAL.LMP", ""},
      {"DOOMWADDIR",
       {{"DOOMWADDIR", "/games"}, {"DOOMWADPATH", "/else"}},
       "/games/playpal.lmp",
       ", found in /games"},
      {"DOOMWADPATH's second folder",
       {{"DOOMWADPATH", "/a::/b/c"}},
       "/b/c/playpal.lmp",
       ", found in /b/c"},
      {"Debian's game data",
       {{"DOOMWADDIR", ""}},
       "/usr/share/games/doom/playpal.lmp",
       ", found in /usr/share/games/doom"},
  };
  for (const Case& c : cases) {
    FakeFileSystem files;
    FakeEnvironment environment;
    environment.variables = c.environment;
    // Gives the search a folder that exists but does not hold the file, so that it must go on to
    // the next part of DOOMWADPATH.
    files.AddDirectory("/a");
    // Three copies make the file 2304 bytes long, which gives the remark on the number of palettes
    // something other than one to report.
    files.AddFile(c.path, PaletteBytes(TestPalette(), 3));
    const GenRun run = RunOn(files, environment, {"playpal.lmp"});
    EXPECT_EQ(run.status, kExitSuccess) << c.name << ": " << run.err;
    EXPECT_EQ(run.out, "wrote 'COLORMAP.wad' (lump COLORMAP, rgb, palette 0 of 'playpal.lmp'" +
                           c.found + ", read 2304 bytes as 3 palettes)\n")
        << c.name;
    ASSERT_NE(files.Find("/work/COLORMAP.wad"), nullptr) << c.name;
    // The record holds the command as typed, with the bare name, and not the path at which the
    // palette was found.
    EXPECT_EQ(files.Find("/work/COLORMAP.wad")->bytes,
              Archive(RenderDirectly(TestPalette(), MapRule{}), RecordOf({"playpal.lmp"})))
        << c.name;
  }
  // A name with a folder is only ever looked for there.
  FakeFileSystem files;
  FakeEnvironment environment;
  // A bare name would be found here, as the last case above shows; "./" in front must be enough to
  // stop that. The message accordingly lists no other places.
  files.AddFile("/usr/share/games/doom/playpal.lmp", PaletteBytes(TestPalette()));
  const GenRun run = RunOn(files, environment, {"./playpal.lmp"});
  EXPECT_EQ(run.err, "radeziz-gen: cannot open './playpal.lmp': no such file\n");
  EXPECT_EQ(run.status, kExitFailure);
  // No variable was even asked for, so the search was skipped and did not merely fail.
  EXPECT_TRUE(environment.looked_up.empty());
}

// `err` is the entire text on standard error, so a second line or a changed word fails the case.
// `status` separates a command line that cannot be right, kExitUsage, whose message ends by
// pointing to --help, from a fault in the files it names, kExitFailure, whose message does not.
struct RefusalCase {
  std::string name;
  std::vector<std::string> args;
  std::string err;
  int status;
};

// The cases share one set of files, built anew for each, so a case can name whichever file it
// needs and no case sees what another did.
TEST(GenCliTest, RefusalsAreOneLineAndWriteNothing) {
  const Bytes text = {'h', 'e', 'l', 'l', 'o', '\n'};
  // Several values lie just past a limit: index 256, percentage 101, a tint of 100.5, a lump name
  // of nine characters. "0256" shows that a leading zero does not hide an index that is too large,
  // and 99999 fails by its number of digits. Palette index 2 is different: the option itself is
  // well formed, and only reading game.wad shows that it holds palettes 0 and 1, hence
  // kExitFailure. "./game.wad" is refused because it is the same file as the input, however it is
  // spelt.
  const RefusalCase cases[] = {
      {"unknown option",
       {"--fog", "game.wad"},
       "radeziz-gen: unknown option '--fog' (see radeziz-gen --help)\n",
       kExitUsage},
      {"flag with a value",
       {"--monotone=yes", "game.wad"},
       "radeziz-gen: option --monotone takes no value (see radeziz-gen --help)\n",
       kExitUsage},
      {"no palette",
       {"--fade", "000000"},
       "radeziz-gen: no PALETTE given (see radeziz-gen --help)\n",
       kExitUsage},
      {"two palettes",
       {"game.wad", "other.wad"},
       "radeziz-gen: more than one PALETTE given: 'game.wad' and 'other.wad' (see radeziz-gen "
       "--help)\n",
       kExitUsage},
      {"targets of no rule",
       {"--targets", "ceil", "game.wad"},
       "radeziz-gen: --targets takes exact, round or trunc, not 'ceil' (see radeziz-gen --help)\n",
       kExitUsage},
      {"luma rounding of no rule",
       {"--luma-round=floor", "game.wad"},
       "radeziz-gen: --luma-round takes round, trunc or scale256, not 'floor' (see radeziz-gen "
       "--help)\n",
       kExitUsage},
      {"table 33 past the palette",
       {"--last", "256", "game.wad"},
       "radeziz-gen: --last takes an index from 0 to 255 or a colour RRGGBB in hexadecimal, not "
       "'256' (see radeziz-gen --help)\n",
       kExitUsage},
      {"tint of no rule",
       {"--tint-rule", "sepia", "game.wad"},
       "radeziz-gen: --tint-rule takes plain or intensity, not 'sepia' (see radeziz-gen --help)\n",
       kExitUsage},
      {"from with no index",
       {"--from=", "game.wad"},
       "radeziz-gen: --from takes indices 0 to 255 and ranges, separated by commas (0-191,208), "
       "not '' (see radeziz-gen --help)\n",
       kExitUsage},
      {"from backwards",
       {"--from", "9-3", "game.wad"},
       "radeziz-gen: --from takes indices 0 to 255 and ranges, separated by commas (0-191,208), "
       "not '9-3' (see radeziz-gen --help)\n",
       kExitUsage},
      {"palette index past four digits",
       {"--palette-index", "99999", "game.wad"},
       "radeziz-gen: --palette-index takes a whole number from 0 to 9999, not '99999' (see "
       "radeziz-gen --help)\n",
       kExitUsage},
      {"keep past 255 with a leading zero",
       {"--keep", "0256", "game.wad"},
       "radeziz-gen: --keep takes indices 0 to 255 and ranges, separated by commas (0-191,208), "
       "not '0256' (see radeziz-gen --help)\n",
       kExitUsage},
      {"keep past 255",
       {"--keep", "250-256", "game.wad"},
       "radeziz-gen: --keep takes indices 0 to 255 and ranges, separated by commas (0-191,208), "
       "not '250-256' (see radeziz-gen --help)\n",
       kExitUsage},
      {"tint over 100",
       {"--tint", "ff0000:100.5", "game.wad"},
       "radeziz-gen: --tint takes a percentage from 0 to 100 after the colon, not '100.5' (see "
       "radeziz-gen --help)\n",
       kExitUsage},
      {"tint without percentage",
       {"--tint=ff0000", "game.wad"},
       "radeziz-gen: --tint takes RRGGBB:P, a colour in hexadecimal and a percentage, not "
       "'ff0000' (see radeziz-gen --help)\n",
       kExitUsage},
      {"bad colour",
       {"--fade", "20304", "game.wad"},
       "radeziz-gen: --fade takes a colour RRGGBB in hexadecimal, not '20304' (see radeziz-gen "
       "--help)\n",
       kExitUsage},
      {"bad ramp",
       {"--invuln", "ffffff", "game.wad"},
       "radeziz-gen: --invuln takes two colours RRGGBB-RRGGBB in hexadecimal, or none, not "
       "'ffffff' (see radeziz-gen --help)\n",
       kExitUsage},
      {"bad lump name",
       {"--lump", "COLOR.MAP", "game.wad"},
       "radeziz-gen: --lump takes 1 to 8 characters of A-Z, 0-9 and [ ] - _ \\, not 'COLOR.MAP' "
       "(see radeziz-gen --help)\n",
       kExitUsage},
      {"long lump name",
       {"--lump=COLORMAPS", "game.wad"},
       "radeziz-gen: --lump takes 1 to 8 characters of A-Z, 0-9 and [ ] - _ \\, not 'COLORMAPS' "
       "(see radeziz-gen --help)\n",
       kExitUsage},
      {"bad metric",
       {"--match", "cie76", "game.wad"},
       "radeziz-gen: --match takes rgb, ciede2000 or oklab, not 'cie76' (see radeziz-gen "
       "--help)\n",
       kExitUsage},
      {"bad luma",
       {"--luma", "bt2020", "game.wad"},
       "radeziz-gen: --luma takes bt709, bt601, typo or mean, not 'bt2020' (see radeziz-gen "
       "--help)\n",
       kExitUsage},
      {"value missing",
       {"game.wad", "--fade"},
       "radeziz-gen: option --fade needs a value (see radeziz-gen --help)\n",
       kExitUsage},
      {"given twice",
       {"-o", "a.wad", "--output=b.wad", "game.wad"},
       "radeziz-gen: option --output given twice (see radeziz-gen --help)\n",
       kExitUsage},
      {"missing palette",
       {"nothing.wad"},
       "radeziz-gen: cannot open 'nothing.wad': no such file here, in $DOOMWADDIR, $DOOMWADPATH "
       "or /usr/share/games/doom\n",
       kExitFailure},
      {"no PLAYPAL", {"maps.wad"}, "radeziz-gen: 'maps.wad' has no PLAYPAL lump\n", kExitFailure},
      {"700-byte palette",
       {"short.lmp"},
       "radeziz-gen: 'short.lmp' is neither a WAD archive nor a palette file: its 700 bytes are "
       "not a whole number of 768-byte palettes\n",
       kExitFailure},
      {"1536 bytes of text",
       {"notes.lmp"},
       "radeziz-gen: 'notes.lmp' is neither a WAD archive nor a palette file: its 1536 bytes "
       "are all printable text\n",
       kExitFailure},
      {"short PLAYPAL",
       {"shortpal.wad"},
       "radeziz-gen: the PLAYPAL lump of 'shortpal.wad' has 700 bytes, 768 are needed\n",
       kExitFailure},
      {"broken directory",
       {"broken.wad"},
       "radeziz-gen: the directory of 'broken.wad' (offset 9999, 1 entries) points outside the "
       "file (1024 bytes)\n",
       kExitFailure},
      {"palette index past",
       {"--palette-index", "2", "game.wad"},
       "radeziz-gen: 'game.wad' holds 2 palettes: there is no palette 2 (they count from 0)\n",
       kExitFailure},
      {"output another spelling",
       {"game.wad", "-o", "./game.wad"},
       "radeziz-gen: will not write over './game.wad': it is the palette file 'game.wad', which "
       "is read here\n",
       kExitFailure},
      {"output of another kind",
       {"game.wad", "-o", "notes.txt"},
       "radeziz-gen: will not replace 'notes.txt': it is neither a WAD archive nor a colour map "
       "lump; use --force to replace it\n",
       kExitFailure},
      {"tranmap over 100",
       {"--tranmap", "101", "game.wad"},
       "radeziz-gen: --tranmap takes a whole percentage from 0 to 100, not '101' (see "
       "radeziz-gen --help)\n",
       kExitUsage},
      {"tranmap with decimals",
       {"--tranmap=66.5", "game.wad"},
       "radeziz-gen: --tranmap takes a whole percentage from 0 to 100, not '66.5' (see "
       "radeziz-gen --help)\n",
       kExitUsage},
      {"unknown rule",
       {"--tranmap", "50", "--rule", "screen", "game.wad"},
       "radeziz-gen: --rule takes boom, editor, linear, additive or subtractive, not 'screen' "
       "(see radeziz-gen --help)\n",
       kExitUsage},
      {"unknown orientation",
       {"--tranmap", "50", "--orient", "rows", "game.wad"},
       "radeziz-gen: --orient takes bg-rows or fg-rows, not 'rows' (see radeziz-gen --help)\n",
       kExitUsage},
      {"rule without tranmap",
       {"--rule", "editor", "game.wad"},
       "radeziz-gen: --rule goes with --tranmap (see radeziz-gen --help)\n",
       kExitUsage},
      {"converge without tranmap",
       {"game.wad", "--converge"},
       "radeziz-gen: --converge goes with --tranmap (see radeziz-gen --help)\n",
       kExitUsage},
      {"colour map option with tranmap",
       {"--tranmap", "50", "--monotone", "game.wad"},
       "radeziz-gen: --monotone is for colour maps, not for --tranmap (see radeziz-gen "
       "--help)\n",
       kExitUsage},
      {"additive below 100",
       {"--tranmap", "66", "--rule", "additive", "game.wad"},
       "radeziz-gen: --rule additive draws the foreground at full weight: give --tranmap 100, "
       "not 66 (see radeziz-gen --help)\n",
       kExitUsage},
      {"tranmap over a colour map lump",
       {"--tranmap", "66", "game.wad", "-o", "colormap.lmp"},
       "radeziz-gen: will not replace 'colormap.lmp': it is neither a WAD archive nor a "
       "translucency table lump; use --force to replace it\n",
       kExitFailure},
      {"colour map over a translucency table lump",
       {"game.wad", "-o", "tranmap.lmp"},
       "radeziz-gen: will not replace 'tranmap.lmp': it is neither a WAD archive nor a colour "
       "map lump; use --force to replace it\n",
       kExitFailure},
      {"output a folder",
       {"game.wad", "-o", "out"},
       "radeziz-gen: cannot write 'out': it is a folder\n",
       kExitFailure},
  };
  for (const RefusalCase& c : cases) {
    FakeFileSystem files;
    FakeEnvironment environment;
    files.AddFile("/work/game.wad", GameWad());
    // A well-formed archive whose only lump is a map marker, for the refusal that tells of no
    // PLAYPAL.
    files.AddFile("/work/maps.wad", WadBuilder().Lump("MAP01", Bytes(10, 1)).Build());
    // 700 bytes are fewer than one palette of 768. The same length is used inside an archive
    // below, where the message speaks of the lump and not of the file.
    files.AddFile("/work/short.lmp", Bytes(700, 3));
    files.AddFile("/work/shortpal.wad", WadBuilder().Lump("PLAYPAL", Bytes(700, 3)).Build());
    Bytes broken = WadBuilder().Lump("PLAYPAL", PaletteBytes(TestPalette())).Build();
    // The archive is 12 + 768 + 16 = 796 bytes long; padding it to 1024 gives the round size that
    // the message reports and still leaves it far short of the offset set below.
    broken.resize(1024);
    // Bytes 8 to 11 of the header hold the directory's offset, lowest byte first: 0x270F = 39 *
    // 256 + 15 = 9999. The count of one entry is left as it was.
    broken[8] = 0x0F;  // directory offset 9999
    broken[9] = 0x27;
    broken[10] = 0;
    broken[11] = 0;
    files.AddFile("/work/broken.wad", broken);
    files.AddFile("/work/notes.txt", text);
    // A bare lump of each kind. Either could be replaced by a run that writes its own kind, so the
    // two refusals show that a colour map does not give way to a table, nor a table to a colour
    // map.
    files.AddFile("/work/colormap.lmp", Bytes(kColormapSize, 0));
    files.AddFile("/work/tranmap.lmp", Bytes(kTranslucencySize, 0));
    std::string notes;
    while (notes.size() < 1536) notes += "Notes on my colour maps,\tline by line.\r\n";
    // Cut to 2 * 768 bytes, a length that would pass for two palettes. Only the content can give
    // the file away, and the tab and the line ends in it must count as text.
    notes.resize(1536);
    files.AddFile("/work/notes.lmp", Bytes(notes.begin(), notes.end()));
    files.AddDirectory("/work/out");
    // Taken after the last file is added, so that any difference at the end is the run's doing.
    const Snapshot before = Files(files);
    const GenRun run = RunOn(files, environment, c.args);
    EXPECT_EQ(run.err, c.err) << c.name;
    EXPECT_EQ(run.status, c.status) << c.name;
    // The refusal goes to standard error alone; a script that reads standard output must not see a
    // result line for a file that was not written.
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_EQ(Files(files), before) << c.name;
  }
}

// The two runs share the file system but differ in the output: the first is one that --force
// allows, the second one that it does not.
TEST(GenCliTest, ForceReplacesAFileOfAnotherKindButNeverTheInput) {
  FakeFileSystem files;
  FakeEnvironment environment;
  files.AddFile("/work/game.wad", GameWad());
  files.AddFile("/work/notes.txt", "hello\n");
  EXPECT_EQ(RunOn(files, environment, {"game.wad", "-o", "notes.txt", "--force"}).status,
            kExitSuccess);
  // The old text is gone entirely, and --force appears in the recorded command like any other
  // option.
  EXPECT_EQ(files.Find("/work/notes.txt")->bytes,
            Archive(RenderDirectly(TestPalette(), MapRule{}),
                    RecordOf({"game.wad", "-o", "notes.txt", "--force"})));
  const GenRun run = RunOn(files, environment, {"game.wad", "-o", "game.wad", "--force"});
  EXPECT_EQ(run.err,
            "radeziz-gen: will not write over 'game.wad': it is the palette file 'game.wad', "
            "which is read here\n");
  // The palette file still holds its first bytes, so the refusal came before anything was written
  // to it.
  EXPECT_EQ(files.Find("/work/game.wad")->bytes, GameWad());
}

// A device is never opened as the output, and replaced only when forced; the refusal says how.
// On the real system, which has devices.
TEST(GenCliTest, ADeviceIsNeverReplacedForcedOrNot) {
  // The device is real here, while the palette lies in a scratch folder and is named by its full
  // path, as the test does not change the current folder.
  radeziz::testing::ScratchDirectory scratch;
  scratch.Write("game.wad", GameWad());
  PosixFileSystem files;
  FakeEnvironment environment;
  // The same message and status are expected both times, so for a device --force has no effect at
  // all.
  for (const bool force : {false, true}) {
    std::vector<std::string> args = {(scratch.path() / "game.wad").string(), "-o", "/dev/null"};
    if (force) args.push_back("--force");
    const GenRun run = radeziz::testing::RunInProcess(RunGen, files, args, &environment);
    EXPECT_EQ(run.err,
              "radeziz-gen: will not replace '/dev/null': it is a device, not a file, and only a "
              "regular file is ever replaced (--force or not)\n");
    EXPECT_EQ(run.status, kExitFailure);
    // The input is still the only entry, so neither run left an output or a temporary file beside
    // it.
    EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"game.wad"});
  }
}

// The output's checks and write are the preview's: a temporary file that cannot be removed is
// named on a second line.
TEST(GenCliTest, ATemporaryFileLeftBehindIsNamed) {
  using radeziz::testing::Fault;
  using radeziz::testing::FileCall;
  FakeFileSystem files;
  FakeEnvironment environment;
  files.AddFile("/work/game.wad", GameWad());
  // The first fault makes the write fail, which leads to the clean-up; the second makes the
  // clean-up fail. Without the first, the run would have nothing to clean up after, and without
  // the second the file would be gone and only one line printed.
  files.Plan({.call = FileCall::kWriteAt, .error = IoError::kNoSpace});
  files.Plan({.call = FileCall::kRemove, .error = IoError::kAccessDenied});
  const GenRun run = RunOn(files, environment, {"game.wad"});
  EXPECT_EQ(run.status, kExitFailure);
  // The cause comes first and the file left behind second. Each line carries its own reason: no
  // space for the write, permission denied for the removal.
  EXPECT_EQ(run.err,
            "radeziz-gen: cannot write 'COLORMAP.wad': Disk full; cannot write "
            "'/work/COLORMAP.wad.tmp4242-0': No space left on device\n"
            "radeziz-gen: the temporary file '/work/COLORMAP.wad.tmp4242-0' was left behind: "
            "Permission denied\n");
}

// Where the file system gives the new name only by a hard link and the temporary name cannot
// be removed after it, the map is written and the run succeeds, with a warning that names the
// name that stays.
TEST(GenCliTest, ATemporaryNameThatStaysIsAWarning) {
  using radeziz::testing::FileCall;
  FakeFileSystem files;
  FakeEnvironment environment;
  files.AddFile("/work/game.wad", GameWad());
  // With renaming done by a link, the finished file has two names for a moment, and the removal
  // planned to fail below is the one that should take the temporary name away.
  files.RenameByLink();
  files.Plan({.call = FileCall::kRemove, .error = IoError::kAccessDenied});
  const GenRun run = RunOn(files, environment, {"game.wad"});
  // The output is complete at this point, so the failed removal must not turn the run into a
  // failure; the result line is printed as usual and the warning goes to standard error.
  EXPECT_EQ(run.status, kExitSuccess);
  EXPECT_EQ(run.out, "wrote 'COLORMAP.wad' (lump COLORMAP, rgb, palette 0 of 'game.wad')\n");
  EXPECT_EQ(run.err,
            "radeziz-gen: warning: the temporary file '/work/COLORMAP.wad.tmp4242-0' stays as a "
            "second name of '/work/COLORMAP.wad': it could not be removed (Permission denied)\n");
  EXPECT_EQ(files.Find("/work/COLORMAP.wad")->bytes,
            Archive(RenderDirectly(TestPalette(), MapRule{}), RecordOf({"game.wad"})));
  // The name in the warning really is there. A warning about a file that had in fact been removed
  // would fail here.
  EXPECT_TRUE(files.Exists("/work/COLORMAP.wad.tmp4242-0"));
}

TEST(GenCliTest, AFailingReadOrWriteIsOneLineAndLeavesTheEarlierOutput) {
  using radeziz::testing::Fault;
  using radeziz::testing::FileCall;
  struct Case {
    Fault fault;
    std::string err;
  };
  // The faults follow the order of a run: reading the palette, writing the temporary file,
  // flushing it, renaming it. The output's own name is touched only by the last step, which is why
  // a failure at any of them can leave the earlier file whole.
  const Case cases[] = {
      {{.call = FileCall::kReadAt, .error = IoError::kIo},
       "radeziz-gen: cannot read 'game.wad': Input/output error\n"},
      // The step that failed, as the shared atomic file tells it.
      {{.call = FileCall::kWriteAt, .error = IoError::kNoSpace},
       "radeziz-gen: cannot write 'COLORMAP.wad': Disk full; cannot write "
       "'/work/COLORMAP.wad.tmp4242-0': No space left on device\n"},
      {{.call = FileCall::kSync, .error = IoError::kIo},
       "radeziz-gen: cannot write 'COLORMAP.wad': Device I/O error; cannot flush "
       "'/work/COLORMAP.wad.tmp4242-0' to the disk: Input/output error\n"},
      {{.call = FileCall::kRename, .error = IoError::kIo},
       "radeziz-gen: cannot write 'COLORMAP.wad': Device I/O error; cannot rename "
       "'/work/COLORMAP.wad.tmp4242-0' to '/work/COLORMAP.wad': Input/output error\n"},
  };
  for (const Case& c : cases) {
    FakeFileSystem files;
    FakeEnvironment environment;
    files.AddFile("/work/game.wad", GameWad());
    // An archive that an earlier run could have written, so it may be replaced without --force and
    // the run gets as far as the planned fault. It was made without a fade, so the new map would
    // differ from it and a replacement would show in the snapshot.
    files.AddFile("/work/COLORMAP.wad", Archive(colour::RenderDirectly(TestPalette(), MapRule{}),
                                                RecordOf({"game.wad"})));
    const Snapshot before = Files(files);
    // Planned after the files are set up, so that the fault meets the run and not the preparation.
    files.Plan(c.fault);
    const GenRun run = RunOn(files, environment, {"--fade", "203040", "game.wad"});
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, kExitFailure) << c.err;
    EXPECT_EQ(run.out, "") << c.err;
    // Equal snapshots show two things at once: the old output is unchanged and the temporary file
    // has been removed.
    EXPECT_EQ(Files(files), before) << c.err;
    // A failing step must still close what it had opened, the palette as well as the temporary
    // file.
    EXPECT_EQ(files.OpenHandleCount(), 0u) << c.err;
  }
}

// The record names the palette by its SHA-256 and the command as a shell would take it again.
TEST(GenCliTest, TheArchiveRecordsWhatTheMapWasMadeFor) {
  FakeFileSystem files;
  FakeEnvironment environment;
  // The space in the folder's name is there to make the command need quotes.
  files.AddFile("/work/my maps/game.wad", GameWad());
  const GenRun run = RunOn(files, environment, {"--fade", "203040", "my maps/game.wad", "--boom"});
  ASSERT_EQ(run.status, kExitSuccess) << run.err;
  const Bytes& written = files.Find("/work/COLORMAP.wad")->bytes;
  // Written out by hand and not through MapRecordText, so that the format itself is pinned. Other
  // tests build their expected record with that function and would not notice a change in it. Only
  // the path is quoted, as it alone holds a space.
  const std::string record =
      "# radeziz-gen: the palette (SHA-256) each colour map of this "
      "archive was made for\nCOLORMAP " +
      Sha256Hex(TestPalette()) + " radeziz-gen --fade 203040 'my maps/game.wad' --boom\n";
  MapRule fog;
  fog.fade = Hex(0x203040);
  const Colormap map = RenderDirectly(TestPalette(), fog);
  EXPECT_EQ(written, WadBuilder()
                         .Lump("C_START", {})
                         .Lump("COLORMAP", Bytes(map.begin(), map.end()))
                         .Lump("C_END", {})
                         .Lump("MAPMADE", Bytes(record.begin(), record.end()))
                         .Build());
  // Reading the text back gives one line: the first, which begins with #, is a remark and yields
  // no entry, and the command keeps its quotes and spaces in one piece.
  EXPECT_EQ(ParseMapRecord(Bytes(record.begin(), record.end())),
            (std::vector<MapRecordLine>{{"COLORMAP", Sha256Hex(TestPalette()),
                                         "radeziz-gen --fade 203040 'my maps/game.wad' --boom"}}));
}

// A mod's lumps: what radeziz-gen refuses to replace, and where --into puts the map.
Bytes ModWad(const std::string& identification,
             const std::vector<std::pair<std::string, Bytes>>& lumps) {
  // Lumps are added in the order given, and names may repeat or stand for empty markers; the tests
  // compare whole archives, so that order is part of what they check.
  WadBuilder builder(identification);
  for (const auto& [name, data] : lumps) builder.Lump(name, data);
  return builder.Build();
}
// The short form for a mod's archive. The form above is needed directly only where the archive
// must be an IWAD.
Bytes ModWad(const std::vector<std::pair<std::string, Bytes>>& lumps) {
  return ModWad("PWAD", lumps);
}

// A lump that radeziz-gen never writes. One is enough to make an archive someone else's, and its
// bytes must come through --into unchanged.
const std::pair<std::string, Bytes> kEndoom{"ENDOOM", Bytes(4000, 7)};
// Has the size of a colour map but a filler of 9 in place of a rendered one, so that a map left
// where it should have been replaced fails the comparison.
const std::pair<std::string, Bytes> kOldMap{"COLORMAP", Bytes(kColormapSize, 9)};

TEST(GenCliTest, AWadOfOtherLumpsIsReplacedOnlyWhenForced) {
  FakeFileSystem files;
  FakeEnvironment environment;
  files.AddFile("/work/game.wad", GameWad());
  // Of the six lumps COLORMAP is not held against the archive, since radeziz-gen writes such a
  // lump itself. That leaves five: the message names the first four in their order and counts
  // F_END as the "1 more".
  const Bytes mod = ModWad({{"PLAYPAL", GamePlaypal()},
                            kOldMap,
                            kEndoom,
                            {"F_START", {}},
                            {"FLOOR0_1", Bytes(4096, 3)},
                            {"F_END", {}}});
  files.AddFile("/work/mylevels.wad", mod);
  const Snapshot before = Files(files);
  const GenRun run = RunOn(files, environment, {"game.wad", "-o", "mylevels.wad"});
  EXPECT_EQ(run.err,
            "radeziz-gen: will not replace 'mylevels.wad': it is a WAD archive of 6 lumps, with "
            "PLAYPAL, ENDOOM, F_START, FLOOR0_1 and 1 more, which radeziz-gen does not write "
            "(--into mylevels.wad puts the map into it and keeps the rest); use --force to "
            "replace it\n");
  EXPECT_EQ(run.status, kExitFailure);
  EXPECT_EQ(Files(files), before);
  EXPECT_EQ(files.OpenHandleCount(), 0u);
  // What radeziz-gen writes itself is replaced unforced: its own earlier archives.
  const Colormap map = RenderDirectly(TestPalette(), MapRule{});
  // The order matters. The forced run replaces the mod with an archive of radeziz-gen's own; the
  // second run may then replace that without --force, and the third must recognise the second's
  // archive although it has markers and another lump name.
  for (const std::vector<std::string>& earlier :
       {std::vector<std::string>{"game.wad", "-o", "mylevels.wad", "--force"},
        std::vector<std::string>{"game.wad", "-o", "mylevels.wad", "--boom", "--lump", "fogmap"},
        std::vector<std::string>{"game.wad", "-o", "mylevels.wad", "--lump=FOGMAP"}}) {
    EXPECT_EQ(RunOn(files, environment, earlier).status, kExitSuccess) << earlier.back();
  }
  // Only the last run's lumps are there: an output is replaced as a whole, and neither the markers
  // nor the records of the earlier runs are carried over.
  EXPECT_EQ(files.Find("/work/mylevels.wad")->bytes,
            Archive(map, RecordOf({"game.wad", "-o", "mylevels.wad", "--lump=FOGMAP"}, "FOGMAP")));
}

TEST(GenCliTest, IntoPutsTheMapIntoAWadAndKeepsEveryOtherLump) {
  const Colormap map = RenderDirectly(TestPalette(), MapRule{});
  const Bytes new_map(map.begin(), map.end());
  // A record for a map of another name. Its digest is 64 letters long, the length of a SHA-256 in
  // hexadecimal, so that it reads as a proper line.
  const Bytes other_record = MapRecordText({{"FOGMAP", std::string(64, 'a'), "radeziz-gen x"}});
  // The archive before and after one run of --into. The record depends on the full command line,
  // so it is not written into the cases but worked out in the loop.
  struct Case {
    std::string name;
    std::vector<std::string> args;  // after the palette
    std::vector<std::pair<std::string, Bytes>> before;
    std::vector<std::pair<std::string, Bytes>> after;  // the record's lump left out
    std::string out;
    std::string lump = "COLORMAP";
    std::vector<MapRecordLine> earlier_record;  // the lines before ours
    // True where the archive had no record and one is added as its last lump; false where `after`
    // already has a MAPMADE entry, which marks the place it must keep.
    bool record_at_end = true;
  };
  const std::pair<std::string, Bytes> kMarkerStart{"C_START", {}};
  const std::pair<std::string, Bytes> kMarkerEnd{"C_END", {}};
  // Without --boom a lump of the map's name is replaced where it stands, or added at the end if
  // there is none. With --boom only a lump between the markers counts: the COLORMAP outside them
  // is kept and a new set of markers is added, so the archive ends up with two lumps of that name.
  // In the last case FOGMAP's line must survive although this run made only COLORMAP.
  const std::vector<Case> cases = {
      {"replaced in its place",
       {"--into", "mod.wad"},
       {{"PLAYPAL", GamePlaypal()}, kOldMap, kEndoom},
       {{"PLAYPAL", GamePlaypal()}, {"COLORMAP", new_map}, kEndoom},
       "put lump COLORMAP into 'mod.wad' (replaced, rgb, palette 0 of 'game.wad')\n",
       "COLORMAP",
       {},
       true},
      {"added at the end",
       {"--into=mod.wad"},
       {kEndoom},
       {kEndoom, {"COLORMAP", new_map}},
       "put lump COLORMAP into 'mod.wad' (added at the end, rgb, palette 0 of 'game.wad')\n",
       "COLORMAP",
       {},
       true},
      {"boom: replaced between the markers",
       {"--into", "mod.wad", "--boom", "--lump", "fogmap"},
       {kEndoom, kMarkerStart, {"FOGMAP", Bytes(kColormapSize, 1)}, kMarkerEnd},
       {kEndoom, kMarkerStart, {"FOGMAP", new_map}, kMarkerEnd},
       "put lump FOGMAP into 'mod.wad' between C_START and C_END (replaced, rgb, palette 0 of "
       "'game.wad')\n",
       "FOGMAP",
       {},
       true},
      {"boom: one outside the markers is kept, the set added",
       {"--into", "mod.wad", "--boom"},
       {kOldMap, kEndoom},
       {kOldMap, kEndoom, kMarkerStart, {"COLORMAP", new_map}, kMarkerEnd},
       "put lump COLORMAP into 'mod.wad' between C_START and C_END (added with its markers at "
       "the end, rgb, palette 0 of 'game.wad')\n",
       "COLORMAP",
       {},
       true},
      {"the record keeps the lines of other maps, in its place",
       {"--into", "mod.wad"},
       {kOldMap, {"MAPMADE", other_record}, kEndoom},
       {{"COLORMAP", new_map}, {"MAPMADE", {}}, kEndoom},
       "put lump COLORMAP into 'mod.wad' (replaced, rgb, palette 0 of 'game.wad')\n",
       "COLORMAP",
       {{"FOGMAP", std::string(64, 'a'), "radeziz-gen x"}},
       false},
  };
  for (const Case& c : cases) {
    FakeFileSystem files;
    FakeEnvironment environment;
    files.AddFile("/work/game.wad", GameWad());
    files.AddFile("/work/mod.wad", ModWad(c.before));
    // The palette goes in front, and the same list is used for the run and for the expected
    // record, so the two cannot drift apart.
    std::vector<std::string> args = {"game.wad"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const GenRun run = RunOn(files, environment, args);
    EXPECT_EQ(run.err, "") << c.name;
    EXPECT_EQ(run.out, c.out) << c.name;
    std::vector<MapRecordLine> lines = c.earlier_record;
    // The new line comes after those of the other maps; their order is kept.
    lines.push_back(RecordOf(args, c.lump));
    const Bytes record = MapRecordText(lines);
    std::vector<std::pair<std::string, Bytes>> after = c.after;
    for (auto& [name, data] : after) {
      // Fills the empty placeholder in the case with the record worked out above, at the position
      // where the old one stood.
      if (name == "MAPMADE") data = record;
    }
    if (c.record_at_end) after.push_back({"MAPMADE", record});
    EXPECT_EQ(files.Find("/work/mod.wad")->bytes, ModWad(after)) << c.name;
    // The mod is changed under its own name, so the number of files stays at two: the palette's
    // archive and the mod.
    EXPECT_EQ(Files(files).size(), 2u) << c.name;
  }
}

// The mod's own PLAYPAL may serve: the palette is read whole before the archive is. Here the
// archive is a game's IWAD, and stays one.
TEST(GenCliTest, IntoTheWadThePaletteComesFrom) {
  FakeFileSystem files;
  FakeEnvironment environment;
  files.AddFile("/work/game.wad", GameWad());
  // The same name is input and target. With --output this is refused even when forced, as the
  // whole file would be lost; --into keeps the other lumps, the palette among them.
  const GenRun run = RunOn(files, environment, {"game.wad", "--into", "game.wad"});
  EXPECT_EQ(run.out,
            "put lump COLORMAP into 'game.wad' (added at the end, rgb, palette 0 of "
            "'game.wad')\n");
  // An IWAD stays one.
  const Colormap map = RenderDirectly(TestPalette(), MapRule{});
  // Both lumps of the game come first and unchanged, then the map and the record. ModWad is given
  // "IWAD" here because the four letters at the start must not turn into PWAD.
  EXPECT_EQ(
      files.Find("/work/game.wad")->bytes,
      ModWad("IWAD", {{"DEMO1", Bytes(100, 7)},
                      {"PLAYPAL", GamePlaypal()},
                      {"COLORMAP", Bytes(map.begin(), map.end())},
                      {"MAPMADE", MapRecordText({RecordOf({"game.wad", "--into", "game.wad"})})}}));
}

TEST(GenCliTest, IntoRefusesWhatIsNoWadAndWritesNothing) {
  // The bare lump shows how this differs from --output, which would replace such a file without
  // asking: here there is no directory to put a map into. The message for none.wad lists no other
  // folders, unlike the one for a palette, so the archive is looked for only where its name says.
  // In the last case neither a.wad nor b.wad exists, yet the message is about the options: they
  // are checked before any file is opened.
  const RefusalCase cases[] = {
      {"not a WAD",
       {"game.wad", "--into", "notes.txt"},
       "radeziz-gen: 'notes.txt' is not a WAD archive: it has 6 bytes, a header needs 12\n",
       kExitFailure},
      {"a bare lump",
       {"game.wad", "--into", "c.lmp"},
       "radeziz-gen: 'c.lmp' is not a WAD archive: it does not start with PWAD or IWAD\n",
       kExitFailure},
      {"missing",
       {"game.wad", "--into", "none.wad"},
       "radeziz-gen: cannot open 'none.wad': no such file\n",
       kExitFailure},
      {"folder",
       {"game.wad", "--into", "out"},
       "radeziz-gen: cannot put the map into 'out': it is a folder\n",
       kExitFailure},
      {"broken directory",
       {"game.wad", "--into", "broken.wad"},
       "radeziz-gen: lump 0 (ENDOOM) of 'broken.wad' (offset 12, size 99999) points outside the "
       "file (4028 bytes)\n",
       kExitFailure},
      {"with --output",
       {"game.wad", "--into", "a.wad", "-o", "b.wad"},
       "radeziz-gen: --into and --output name two places for the map; give one (see radeziz-gen "
       "--help)\n",
       kExitUsage},
  };
  for (const RefusalCase& c : cases) {
    FakeFileSystem files;
    FakeEnvironment environment;
    files.AddFile("/work/game.wad", GameWad());
    files.AddFile("/work/notes.txt", "hello\n");
    files.AddFile("/work/c.lmp", Bytes(kColormapSize, 4));
    // One lump makes a file of 12 bytes of header, 4000 of data and 16 of directory, 4028 in all,
    // which is the size the message gives.
    Bytes broken = ModWad({kEndoom});
    // The only directory entry starts at 12 + 4000, with the lump's offset in its first four bytes
    // and its size in the next four. 99999 is 0x01869F, lowest byte first 9F 86 01; the fourth
    // byte is already 0, as 4000 needs no more than two.
    broken[12 + 4000 + 4] = 0x9F;  // the lump's size: 99999
    broken[12 + 4000 + 5] = 0x86;
    broken[12 + 4000 + 6] = 0x01;
    files.AddFile("/work/broken.wad", broken);
    files.AddDirectory("/work/out");
    const Snapshot before = Files(files);
    const GenRun run = RunOn(files, environment, c.args);
    EXPECT_EQ(run.err, c.err) << c.name;
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    // The damaged archive in particular must be left exactly as it was, not put in order or cut
    // short.
    EXPECT_EQ(Files(files), before) << c.name;
    EXPECT_EQ(files.OpenHandleCount(), 0u) << c.name;
  }
}

// The archive is saved as every output is: its permission bits kept, and a file of further
// names rewritten in place so that each name sees the map. On the real system.
TEST(GenCliTest, IntoKeepsTheModeAndTheHardLinksOfTheWad) {
  namespace fs = std::filesystem;
  radeziz::testing::ScratchDirectory scratch;
  scratch.Write("game.wad", GameWad());
  scratch.Write("mod.wad", ModWad({kEndoom}));
  // Read and write for the owner and read for the group, a mode a newly created file would hardly
  // get by chance, so finding it again afterwards shows that it was kept.
  fs::permissions(scratch.path() / "mod.wad",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // A second name for the same file. Replacing mod.wad by renaming a new file over it would leave
  // this name with the old bytes, which is why such a file has to be rewritten in place.
  fs::create_hard_link(scratch.path() / "mod.wad", scratch.path() / "also.wad");
  PosixFileSystem files;
  FakeEnvironment environment;
  // Full paths, since the real current folder is not the scratch one. They go into the recorded
  // command too, so the expected record is built from this same list.
  const std::vector<std::string> args = {(scratch.path() / "game.wad").string(), "--into",
                                         (scratch.path() / "mod.wad").string()};
  const GenRun run = radeziz::testing::RunInProcess(RunGen, files, args, &environment);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, kExitSuccess);
  const Colormap map = RenderDirectly(TestPalette(), MapRule{});
  const Bytes expected = ModWad({kEndoom,
                                 {"COLORMAP", Bytes(map.begin(), map.end())},
                                 {"MAPMADE", MapRecordText({RecordOf(args)})}});
  EXPECT_EQ(scratch.Read("mod.wad"), expected);
  // Reading through the other name shows the new map there as well; the link count of 2 below
  // shows that the two are still one file and not equal copies.
  EXPECT_EQ(scratch.Read("also.wad"), expected);
  EXPECT_EQ(fs::hard_link_count(scratch.path() / "mod.wad"), 2u);
  EXPECT_EQ(fs::status(scratch.path() / "mod.wad").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(GenCliTest, HelpAndVersion) {
  FakeFileSystem files;
  FakeEnvironment environment;
  const GenRun version = RunOn(files, environment, {"--version"});
  // The version is a string literal set by the build and joined to the text by the compiler, so
  // the test needs no change when it is raised.
  EXPECT_EQ(version.out, "radeziz-gen " RADEZIZ_VERSION "\n");
  EXPECT_EQ(version.status, kExitSuccess);
  const GenRun help = RunOn(files, environment, {"--help"});
  // Compares the help only up to its first blank line, which is the usage; the list of options
  // below it can change without touching this test.
  EXPECT_EQ(help.out.substr(0, help.out.find("\n\n")),
            "usage: radeziz-gen [OPTIONS] PALETTE\n"
            "       radeziz-gen --tranmap PCT [OPTIONS] PALETTE");
  EXPECT_EQ(help.status, kExitSuccess);
  // Neither option needs a PALETTE, and neither creates a file: the file system was empty and
  // stays so.
  EXPECT_EQ(Files(files).size(), 0u);
}

}  // namespace
}  // namespace radeziz::gen
