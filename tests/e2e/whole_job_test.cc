// Whole jobs of the built tool: sources, rules and the archive it writes, compared byte for
// byte with the console transcript and the files left in the folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/location_mask.h"
#include "support/scratch_directory.h"
#include "support/wad_builder.h"

namespace radeziz {
namespace {

using testing::ChildResult;
using testing::ChildSetup;
using testing::ColormapFrom;
using testing::ExpectedOutputArchive;
using testing::IdentityColormap;
using testing::kCannotSwitchUser;
using testing::MaskLocations;
using testing::PatternColormap;
using testing::RunChild;
using testing::ScratchDirectory;
using testing::WadBuilder;

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// Runs whole jobs of the built tool and checks the transcript, the exit status, the archive and
// the files left in the folder. Two tables of cases, one of jobs that end early and one of jobs
// that complete, drive parameterized tests; the tests after them cover how an existing archive is
// replaced or kept. Most runs go through RunJob, which writes the script as JOB.HB, starts the
// tool and masks the location in its output. Expected maps are built apart from the tool, by
// copying cells between known patterns with Take in the order of the script's rules.
constexpr char kArchive[] = "RadEZIz.WAD";
const std::string kBannerLine = "Zidiradoduderizodiz COLORMAP editor 1.0\r\n";
// The end of a successful transcript. It prints the archive's name in capitals, while the file on
// disk is spelled as in kArchive.
const std::string kComposed = "Reading COLORMAP data...Done.\r\nSaving WAD file RADEZIZ.WAD\r\n";

// Each text followed by CR LF.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  // An empty string gives an empty line, which the cases use both for blank output lines and for
  // blank script lines.
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The failure report as it ends a transcript; the location of the call site is masked.
std::string Report(const std::string& message) {
  // The leading CR LF shows as a blank line when the output stands at the start of a line, and
  // merely ends the line when it does not, as after "Reading COLORMAP data...".
  return "\r\n" + message + " in module RADEZIZ  at address HHHH:HHHH\r\n";
}

// Cells (table, colour) of `tables` and `colours` of `map` taken from `from`.
void Take(Bytes& map, const Bytes& from, int first_table, int last_table, int first_colour,
          int last_colour) {
  // Both ends of each range are included, and a cell lies at table * 256 + colour, so table 32
  // begins at byte 8192. A range whose first is greater than its last copies nothing. The caller
  // keeps tables within 0 to 33, the 8704 bytes of a map.
  for (int t = first_table; t <= last_table; ++t) {
    for (int c = first_colour; c <= last_colour; ++c) map[t * 256 + c] = from[t * 256 + c];
  }
}

// BASE.WAD has its COLORMAP after a big first lump, at 103328; NIGHT.WAD has it first.
Bytes BaseWad() {
  // The header takes 12 bytes, and 12 + 103316 = 103328 is the offset that the transcripts expect.
  // It puts the map well away from the start of the file.
  return WadBuilder()
      .Lump("TEXTURE1", Bytes(103316, 0x5A))
      .Lump("COLORMAP", PatternColormap(1))
      .Lump("ENDOOM", Bytes(4000, 0x07))
      .Build();
}
// Its pattern starts from 100 where BASE.WAD's starts from 1, so a cell taken from the wrong
// source shows up in the comparison.
Bytes NightWad() { return WadBuilder().Lump("COLORMAP", PatternColormap(100)).Build(); }

// The typical job's map: everything from BASE.WAD, table 32 from NIGHT.WAD.
Bytes TypicalMap() {
  // Follows the order of kTypicalRules: the whole map first, then table 32 laid over it.
  Bytes map = PatternColormap(1);
  Take(map, PatternColormap(100), 32, 32, 0, 255);
  return map;
}

// Runs the tool on `script` as JOB.HB in `directory`, with the limits and user of `setup`.
ChildResult RunJob(const ScratchDirectory& directory, const std::string& script,
                   ChildSetup setup = {}) {
  directory.Write("JOB.HB", script);
  // The folder and arguments are overwritten whatever the caller put in `setup`; its other fields,
  // such as limits and user, are kept.
  setup.directory = directory.path();
  setup.arguments = {"JOB.HB"};
  ChildResult result = RunChild(setup);
  // Only standard output is masked. Callers compare it with text from Report and must not look for
  // a real location in it.
  result.output = MaskLocations(result.output);
  return result;
}

// Two rules of five numbers each: first and last table, first and last colour, source. The second
// covers table 32 alone and names source 2, so it needs a script that lists two sources.
const std::string kTypicalRules = Lines({"0", "33", "0", "255", "1", "32", "32", "0", "255", "2"});

TEST(WholeJobTest, TypicalJob) {
  ScratchDirectory directory;
  directory.Write("BASE.WAD", BaseWad());
  directory.Write("NIGHT.WAD", NightWad());
  ChildResult result = RunJob(directory, Lines({"2", "BASE.WAD", "NIGHT.WAD"}) + kTypicalRules);
  EXPECT_EQ(result.output,
            kBannerLine +
                Lines({"WADs to open:  2 ", "COLORMAP found in BASE.WAD at 103328 ",
                       "COLORMAP found in NIGHT.WAD at 12 ", "",
                       "Mapping colours 0 - 255  of table(s) 0 - 33 to COLORMAP in BASE.WAD",
                       "Mapping colours 0 - 255  of table(s) 32 - 32 to COLORMAP in NIGHT.WAD"}) +
                kComposed);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(directory.Read(kArchive), ExpectedOutputArchive(TypicalMap()));
  // The names are expected in byte order, where capitals come before small letters. The exact list
  // also shows that no temporary file stays behind.
  EXPECT_EQ(directory.Entries(),
            (std::vector<std::string>{"BASE.WAD", "JOB.HB", "NIGHT.WAD", kArchive}));
  // The sources must come through unchanged. BaseWad and NightWad build the same bytes on every
  // call, so a fresh build serves as the reference.
  EXPECT_EQ(directory.Read("BASE.WAD"), BaseWad());
  EXPECT_EQ(directory.Read("NIGHT.WAD"), NightWad());
}

// With this name the second echo would be 60 + 35 = 95 characters long, so it is broken before "to
// COLORMAP in". The echo for BASE.WAD takes 67 and stays on one line.
TEST(WholeJobTest, LongNameMovesTheEchoToTheNextLine) {
  const std::string night = "ARCHIVES\\EXTRAS\\LEVELS\\NIGHT_12.WAD";
  // Guards the premise of the test: a shorter name might fit on the line and prove nothing.
  ASSERT_EQ(night.size(), 35u);
  ScratchDirectory directory;
  directory.Write("BASE.WAD", BaseWad());
  // Written with slashes although the script uses backslashes. The tool must find the file all the
  // same and echo the name as the script spells it.
  directory.Write("ARCHIVES/EXTRAS/LEVELS/NIGHT_12.WAD", NightWad());
  ChildResult result = RunJob(directory, Lines({"2", "BASE.WAD", night}) + kTypicalRules);
  EXPECT_EQ(result.output, kBannerLine +
                               Lines({"WADs to open:  2 ", "COLORMAP found in BASE.WAD at 103328 ",
                                      "COLORMAP found in " + night + " at 12 ", "",
                                      "Mapping colours 0 - 255  of table(s) 0 - 33 to COLORMAP in "
                                      "BASE.WAD",
                                      "Mapping colours 0 - 255  of table(s) 32 - 32 ",
                                      "to COLORMAP in " + night}) +
                               kComposed);
  EXPECT_EQ(result.status, 0);
  // The break changes the transcript only; the archive is the same as that of the typical job.
  EXPECT_EQ(directory.Read(kArchive), ExpectedOutputArchive(TypicalMap()));
}

// Jobs that end early: refused (status 1) or failed (255), never with an archive. Standard
// error holds one line that says why; DIR stands for the job's folder.
struct EarlyEndCase {
  // Also becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits or underscores.
  std::string name;
  // Planted before the run and compared again after it, so an earlier archive listed here must
  // survive.
  std::vector<std::pair<std::string, Bytes>> files;
  std::string script;
  std::string output;  // after the banner
  int status;
  // The exact text, with the scratch folder's path replaced by DIR.
  std::string error_output;
};

// GoogleTest finds this by the type's namespace and prints the case by name; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const EarlyEndCase& test_case, std::ostream* out) { *out << test_case.name; }

// Takes the characters alone, with no terminating zero, so Text("PWA") is a file of exactly three
// bytes.
Bytes Text(const std::string& text) { return {text.begin(), text.end()}; }

// Each case spoils one thing in an otherwise plausible job, so the expected message can come from
// that one cause. Status 1 goes with a plain sentence about the source and status 255 with a
// failure report.
std::vector<EarlyEndCase> EarlyEndCases() {
  // A complete and valid rule. It keeps a case from ending early merely because its script is too
  // short.
  const std::string typical_tail = Lines({"0", "33", "0", "255", "1"});
  Bytes cut = NightWad();
  // Leaves just the 12 bytes of the header, so the directory it points to lies past the end of the
  // file. That must read as "COLORMAP not found" with status 1, not as a failed read.
  cut.resize(12);
  return {
      {"MissingSource",
       {{kArchive, Text("an earlier archive")}},
       Lines({"1", "MISSING.WAD"}) + typical_tail,
       Lines({"WADs to open:  1 ", "File MISSING.WAD is not a WAD file."}),
       1,
       "radeziz: JOB.HB:2: source 1 'MISSING.WAD' (DIR/MISSING.WAD) does not exist, not even in "
       "another letter case; nothing was written\n"},
      {"MisspelledSource",
       {{"freedoom1.wad", Text("not even a WAD")}, {"freedoom2.wad", Text("nor this")}},
       Lines({"1", "freedom1.wad"}) + typical_tail,
       Lines({"WADs to open:  1 ", "File freedom1.wad is not a WAD file."}),
       1,
       "radeziz: JOB.HB:2: source 1 'freedom1.wad' (DIR/freedom1.wad) does not exist, not even "
       "in another letter case (did you mean 'freedoom1.wad'?); nothing was written\n"},
      {"MisspelledSecondSource",
       {{"BASE.WAD", BaseWad()}, {"Night.wad", NightWad()}, {"NIGHT.WAD", NightWad()}},
       Lines({"2", "BASE.WAD", "# the night", "nigth.wad"}) + typical_tail,
       Lines({"WADs to open:  2 ", "COLORMAP found in BASE.WAD at 103328 ",
              "File nigth.wad is not a WAD file."}),
       1,
       "radeziz: JOB.HB:4: source 2 'nigth.wad' (DIR/nigth.wad) does not exist, not even in "
       "another letter case (did you mean 'NIGHT.WAD' or 'Night.wad'?); nothing was written\n"},
      {"LowerCaseIdentification",
       {{"LOWER.WAD", WadBuilder("pwad").Lump("COLORMAP", PatternColormap(1)).Build()}},
       Lines({"1", "LOWER.WAD"}) + typical_tail,
       Lines({"WADs to open:  1 ", "File LOWER.WAD is not a WAD file."}),
       1,
       "radeziz: JOB.HB:2: source 1 'LOWER.WAD' (DIR/LOWER.WAD) does not begin with IWAD or PWAD, "
       "so it is no WAD archive; nothing was written\n"},
      {"EmptySource",
       {{"EMPTY.WAD", {}}},
       Lines({"1", "EMPTY.WAD"}) + typical_tail,
       Lines({"WADs to open:  1 ", "File EMPTY.WAD is not a WAD file."}),
       1,
       "radeziz: JOB.HB:2: source 1 'EMPTY.WAD' (DIR/EMPTY.WAD) does not begin with IWAD or PWAD, "
       "so it is no WAD archive; nothing was written\n"},
      {"ThreeByteSource",
       {{"PWA.WAD", Text("PWA")}},
       Lines({"1", "PWA.WAD"}) + typical_tail,
       Lines({"WADs to open:  1 ", "File PWA.WAD is not a WAD file."}),
       1,
       "radeziz: JOB.HB:2: source 1 'PWA.WAD' (DIR/PWA.WAD) does not begin with IWAD or PWAD, so "
       "it is no WAD archive; nothing was written\n"},
      {"SourceWithoutColormap",
       {{"NIGHT.WAD", NightWad()},
        {"PLAIN.WAD", WadBuilder().Lump("PLAYPAL", Bytes(768, 3)).Build()}},
       Lines({"2", "NIGHT.WAD", "PLAIN.WAD"}) + typical_tail,
       Lines({"WADs to open:  2 ", "COLORMAP found in NIGHT.WAD at 12 ",
              "COLORMAP not found in PLAIN.WAD"}),
       1,
       "radeziz: JOB.HB:3: source 2 'PLAIN.WAD' (DIR/PLAIN.WAD) has no lump named COLORMAP in its "
       "directory; nothing was written\n"},
      {"DirectoryOnlyAHeader",
       {{"CUT.WAD", cut}},
       Lines({"1", "CUT.WAD"}) + typical_tail,
       Lines({"WADs to open:  1 ", "COLORMAP not found in CUT.WAD"}),
       1,
       "radeziz: JOB.HB:2: source 1 'CUT.WAD' (DIR/CUT.WAD) has no lump named COLORMAP in its "
       "directory; nothing was written\n"},
      {"NegativeDirectoryOffset",
       {{"BAD.WAD", WadBuilder().Lump("COLORMAP", PatternColormap(1)).DirectoryOffset(-1).Build()}},
       Lines({"1", "BAD.WAD"}) + typical_tail,
       Lines({"WADs to open:  1 "}) + Report("Bad record number"),
       255,
       "radeziz: JOB.HB:2: source 1 'BAD.WAD': its directory offset -1 lies before the start of "
       "the file\n"},
      {"LargestDirectoryOffset",
       {{"BAD.WAD",
         WadBuilder().Lump("COLORMAP", PatternColormap(1)).DirectoryOffset(2147483647).Build()}},
       Lines({"1", "BAD.WAD"}) + typical_tail,
       Lines({"WADs to open:  1 "}) + Report("Bad record number"),
       255,
       "radeziz: JOB.HB:2: source 1 'BAD.WAD': its directory offset 2147483647 lies past the "
       "largest file position\n"},
      {"NegativeCount",
       {},
       Lines({"-1"}) + typical_tail,
       Lines({"WADs to open: -1 "}) + Report("Subscript out of range"),
       255,
       "radeziz: JOB.HB:1: the WAD count -1 is outside 0 to 16382\n"},
      {"BlankName",
       {},
       Lines({"1", ""}) + typical_tail,
       Lines({"WADs to open:  1 "}) + Report("Bad file name or number"),
       255,
       "radeziz: JOB.HB:2: source 1 '': the name is empty\n"},
      {"ScriptEndsInsideARule",
       {{"NIGHT.WAD", NightWad()}, {kArchive, Text("an earlier archive")}},
       Lines({"1", "NIGHT.WAD"}) + typical_tail + Lines({"32", "32"}),
       Lines({"WADs to open:  1 ", "COLORMAP found in NIGHT.WAD at 12 ", "",
              "Mapping colours 0 - 255  of table(s) 0 - 33 to COLORMAP in NIGHT.WAD"}) +
           Report("Input past end of file"),
       255,
       "radeziz: JOB.HB:10: the script ends inside rule 2, after 2 of its 5 numbers (a blank line "
       "counts as a number, so one after the last rule starts another rule)\n"},
      {"BlankLineAfterTheLastRule",
       {{"NIGHT.WAD", NightWad()}},
       Lines({"1", "NIGHT.WAD"}) + typical_tail + Lines({""}),
       Lines({"WADs to open:  1 ", "COLORMAP found in NIGHT.WAD at 12 ", "",
              "Mapping colours 0 - 255  of table(s) 0 - 33 to COLORMAP in NIGHT.WAD"}) +
           Report("Input past end of file"),
       255,
       "radeziz: JOB.HB:9: the script ends inside rule 2, after 1 of its 5 numbers (a blank line "
       "counts as a number, so one after the last rule starts another rule)\n"},
      {"SourceNumberBeyondTheList",
       {{"NIGHT.WAD", NightWad()}},
       Lines({"1", "NIGHT.WAD", "0", "33", "0", "255", "2"}),
       Lines({"WADs to open:  1 ", "COLORMAP found in NIGHT.WAD at 12 ", ""}) +
           "Mapping colours 0 - 255  of table(s) 0 - 33 " + Report("Subscript out of range"),
       255,
       "radeziz: JOB.HB:7: the rule's source 2 is outside 0 to 1 (0 is the built-in table, 1 to N "
       "the WADs opened)\n"},
      {"RuleOutsideTheGrid",
       {{"NIGHT.WAD", NightWad()}},
       Lines({"1", "NIGHT.WAD", "0", "35", "0", "255", "1"}),
       Lines({"WADs to open:  1 ", "COLORMAP found in NIGHT.WAD at 12 ", "",
              "Mapping colours 0 - 255  of table(s) 0 - 35 to COLORMAP in NIGHT.WAD"}) +
           Report("Subscript out of range"),
       255,
       "radeziz: JOB.HB:3: the rule reaches outside the map: tables 0 to 35, colours 0 to 255 "
       "(tables 0 to 34 and colours 0 to 256 at most)\n"},
      {"CountDoesNotFit",
       {},
       Lines({"# a count too large", "40000"}) + typical_tail,
       Report("Overflow"),
       255,
       "radeziz: JOB.HB:2: '40000' does not fit in -32768 to 32767\n"},
      {"TypeMarkNotSatisfied",
       {{"NIGHT.WAD", NightWad()}},
       Lines({"1", "NIGHT.WAD", "0", "40000%", "0", "255", "1"}),
       Lines({"WADs to open:  1 ", "COLORMAP found in NIGHT.WAD at 12 ", ""}) +
           Report("Type mismatch"),
       255,
       "radeziz: JOB.HB:4: '40000%' does not fit the range that its type mark asks for\n"},
      {"UnixLineEnds",
       {{"NIGHT.WAD", NightWad()}},
       "1\nNIGHT.WAD\n0\n33\n0\n255\n1\n",
       Lines({"WADs to open:  1 "}) + Report("Input past end of file"),
       255,
       "radeziz: JOB.HB:8: the script ends before WAD name 1 of 1\n"
       "radeziz: JOB.HB: note: the script has Unix line ends (line feeds without carriage "
       "returns), so it reads as one line; convert it with: sed -i 's/\\r*$/\\r/' JOB.HB\n"},
      {"NameWithAWildcard",
       {},
       Lines({"1", "night*.wad"}) + typical_tail,
       Lines({"WADs to open:  1 "}) + Report("Bad file name"),
       255,
       "radeziz: JOB.HB:2: source 1 'night*.wad': a name may not hold '*'\n"},
      {"NegativeColormapOffset",
       {{"NEG.WAD", WadBuilder().Lump("COLORMAP", PatternColormap(1)).EntryOffset(0, -5).Build()}},
       Lines({"1", "NEG.WAD"}) + typical_tail,
       Lines({"WADs to open:  1 ", "COLORMAP found in NEG.WAD at-5 ", "",
              "Mapping colours 0 - 255  of table(s) 0 - 33 to COLORMAP in NEG.WAD"}) +
           "Reading COLORMAP data..." + Report("Bad record number"),
       255,
       "radeziz: JOB.HB:2: source 1 'NEG.WAD': its COLORMAP offset -5 puts cells outside the file "
       "positions "
       "1 to 2147483647\n"},
  };
}

// Carries nothing but the parameter. A test is then listed as, for example,
// Jobs/EarlyEndTest.WritesNoArchive/MissingSource.
class EarlyEndTest : public ::testing::TestWithParam<EarlyEndCase> {};

TEST_P(EarlyEndTest, WritesNoArchive) {
  const EarlyEndCase& test_case = GetParam();
  ScratchDirectory directory;
  // RunJob adds the script itself, so it is expected in every case, even when no files are
  // planted.
  std::vector<std::string> entries = {"JOB.HB"};
  for (const auto& [name, bytes] : test_case.files) {
    directory.Write(name, bytes);
    entries.push_back(name);
  }
  // The cases list their files in any order, while the directory listing is compared in byte
  // order.
  std::sort(entries.begin(), entries.end());
  ChildResult result = RunJob(directory, test_case.script);
  EXPECT_EQ(result.output, kBannerLine + test_case.output);
  EXPECT_EQ(result.status, test_case.status);
  // The scratch folder has another path in each run, so it is replaced before the comparison.
  EXPECT_EQ(std::regex_replace(result.error, std::regex(directory.path().string()), "DIR"),
            test_case.error_output);
  // Nothing is created: no archive, no temporary file, no file for a missing source.
  EXPECT_EQ(directory.Entries(), entries);
  // The listing above compares names only; this shows that the contents were not touched either.
  for (const auto& [name, bytes] : test_case.files) EXPECT_EQ(directory.Read(name), bytes);
}

INSTANTIATE_TEST_SUITE_P(Jobs, EarlyEndTest, ::testing::ValuesIn(EarlyEndCases()),
                         [](const auto& info) { return info.param.name; });

// Complete jobs: the transcript and the archive, byte for byte.
struct CompleteCase {
  std::string name;
  std::vector<std::pair<std::string, Bytes>> files;
  std::string script;
  // The test itself adds the banner before this and kComposed after it, so a case gives just the
  // lines that depend on its script.
  std::string output;  // between the banner and "Reading COLORMAP data..."
  // The expected map alone; ExpectedOutputArchive wraps it into the bytes of the whole file.
  Bytes map;
  // The default lets the cases without a warning leave it out, and they then require standard
  // error to be empty. ShortLumpAndCutFile is the case that sets it.
  std::string error_output = {};  // nothing, but for warnings
};

void PrintTo(const CompleteCase& test_case, std::ostream* out) { *out << test_case.name; }

// The expected maps are worked out first, by the same steps as the rules of the cases that use
// them. When a rule in a script changes, the matching Take must change with it.
std::vector<CompleteCase> CompleteCases() {
  // A COLORMAP of 1000 bytes followed by another lump: the map goes on into that lump.
  Bytes short_lump = WadBuilder()
                         .Lump("COLORMAP", Bytes(1000, 0xC8))
                         .Lump("DEMO1", PatternColormap(50, 3000))
                         .Build();
  // A file that ends inside its COLORMAP: the rest of the map is zero.
  std::int32_t cut_offset = 12 + 8704 + 16 - 2000;
  // The offset is 8732 - 2000 = 6732, where 8732 is the header, the map and one directory entry.
  // Only 2000 bytes follow it, so cells from 2000 on are past the end of the file. The entry still
  // claims a full lump, which is why no warning is expected for this source.
  Bytes cut_file =
      WadBuilder().Lump("COLORMAP", PatternColormap(9)).EntryOffset(0, cut_offset).Build();

  // Starts from the identity map because that is what cells have when no rule touches them.
  Bytes overlapping = IdentityColormap();
  Take(overlapping, PatternColormap(1), 0, 33, 0, 255);
  // Later rules win: this one replaces part of what BASE.WAD gave, and the next replaces part of
  // this. Table 15, colour 150 thus ends with the built-in value, while table 15, colour 149 keeps
  // the one from NIGHT.WAD.
  Take(overlapping, PatternColormap(100), 10, 20, 100, 200);
  // Source 0 in the script is the built-in table, which equals the identity map.
  Take(overlapping, IdentityColormap(), 15, 25, 150, 255);
  // A single cell, since both ranges run from 0 to 0. The script's fifth rule, tables 30 to 20, is
  // echoed but copies nothing, so it has no step here.
  Take(overlapping, PatternColormap(100), 0, 0, 0, 0);

  Bytes dotted = PatternColormap(1);
  // One step for two rules: tables 0 and 1 come from two differently named files with the same
  // contents.
  Take(dotted, PatternColormap(100), 0, 1, 0, 255);

  // Reads a full map from offset 12 although the lump has just 1000 bytes, so the cells after them
  // come from DEMO1.
  Bytes short_map = ColormapFrom(short_lump, 12);
  Bytes cut_map = ColormapFrom(cut_file, static_cast<std::size_t>(cut_offset));
  Bytes both = IdentityColormap();
  // Tables 0 to 9 are 2560 cells: 1000 from the short lump and 1560 from the lump behind it.
  Take(both, short_map, 0, 9, 0, 255);
  // Table 20 begins at cell 5120, beyond the 2000 bytes left in the cut file, so all the cells
  // taken here are zero. Tables 10 to 19 stay as in the identity map.
  Take(both, cut_map, 20, 33, 0, 255);

  // Rules may give their five numbers on separate lines or on one line with commas; both forms
  // appear here. In SixEmptyLines each empty line reads as 0: a count of no sources, then one rule
  // that copies cell 0 of table 0 from the built-in table, which changes nothing. In
  // EndOfFileMarkEndsTheScript the byte 0x1A ends the script, so the lines after it do not start a
  // second rule that would fail for want of numbers. Names are echoed as the script spells them,
  // even when the file was found under another letter case.
  return {
      {"NoSources",
       {},
       Lines({"0", "0", "33", "0", "255", "0"}),
       Lines({"WADs to open:  0 ", "",
              "Mapping colours 0 - 255  of table(s) 0 - 33 to COLORMAP in built."}),
       IdentityColormap()},
      {"EndOfFileMarkEndsTheScript",
       {},
       Lines({"0", "0", "33", "0", "255", "0"}) + "\x1a" + Lines({"", "1"}),
       Lines({"WADs to open:  0 ", "",
              "Mapping colours 0 - 255  of table(s) 0 - 33 to COLORMAP in built."}),
       IdentityColormap()},
      {"SixEmptyLines",
       {},
       Lines({"", "", "", "", "", ""}),
       Lines({"WADs to open:  0 ", "",
              "Mapping colours 0 - 0  of table(s) 0 - 0 to COLORMAP in built."}),
       IdentityColormap()},
      {"OverlappingRules",
       {{"BASE.WAD", BaseWad()}, {"NIGHT.WAD", NightWad()}},
       Lines({"2", "BASE.WAD", "NIGHT.WAD", "0, 33, 0, 255, 1", "10, 20, 100, 200, 2",
              "15, 25, 150, 255, 0", "0, 0, 0, 0, 2", "30, 20, 0, 255, 2"}),
       Lines({"WADs to open:  2 ", "COLORMAP found in BASE.WAD at 103328 ",
              "COLORMAP found in NIGHT.WAD at 12 ", "",
              "Mapping colours 0 - 255  of table(s) 0 - 33 to COLORMAP in BASE.WAD",
              "Mapping colours 100 - 200  of table(s) 10 - 20 to COLORMAP in NIGHT.WAD",
              "Mapping colours 150 - 255  of table(s) 15 - 25 to COLORMAP in built.",
              "Mapping colours 0 - 0  of table(s) 0 - 0 to COLORMAP in NIGHT.WAD",
              "Mapping colours 0 - 255  of table(s) 30 - 20 to COLORMAP in NIGHT.WAD"}),
       overlapping},
      {"ShortLumpAndCutFile",
       {{"SHORT.WAD", short_lump}, {"CUT.WAD", cut_file}},
       Lines({"2", "SHORT.WAD", "CUT.WAD", "0", "9", "0", "255", "1", "20", "33", "0", "255", "2"}),
       Lines({"WADs to open:  2 ", "COLORMAP found in SHORT.WAD at 12 ",
              "COLORMAP found in CUT.WAD at " + std::to_string(cut_offset) + " ", "",
              "Mapping colours 0 - 255  of table(s) 0 - 9 to COLORMAP in SHORT.WAD",
              "Mapping colours 0 - 255  of table(s) 20 - 33 to COLORMAP in CUT.WAD"}),
       both,
       "radeziz: JOB.HB:2: warning: the COLORMAP lump of source 1 'SHORT.WAD' has 1000 of 8704 "
       "bytes; "
       "cells beyond it are read from the bytes that follow it\n"},
      {"SameSourceTwice",
       {{"NIGHT.WAD", NightWad()}},
       Lines({"2", "NIGHT.WAD", "NIGHT.WAD", "0", "16", "0", "255", "1", "17", "33", "0", "255",
              "2"}),
       Lines({"WADs to open:  2 ", "COLORMAP found in NIGHT.WAD at 12 ",
              "COLORMAP found in NIGHT.WAD at 12 ", "",
              "Mapping colours 0 - 255  of table(s) 0 - 16 to COLORMAP in NIGHT.WAD",
              "Mapping colours 0 - 255  of table(s) 17 - 33 to COLORMAP in NIGHT.WAD"}),
       PatternColormap(100)},
      {"NameInOtherLetterCase",
       {{"base.wad", BaseWad()}},
       Lines({"1", "BASE.WAD", "0", "33", "0", "255", "1"}),
       Lines({"WADs to open:  1 ", "COLORMAP found in BASE.WAD at 103328 ", "",
              "Mapping colours 0 - 255  of table(s) 0 - 33 to COLORMAP in BASE.WAD"}),
       PatternColormap(1)},
      {"NameWithBackslash",
       {{"sub/base.wad", BaseWad()}},
       Lines({"1", "sub\\base.wad", "0", "33", "0", "255", "1"}),
       Lines({"WADs to open:  1 ", "COLORMAP found in sub\\base.wad at 103328 ", "",
              "Mapping colours 0 - 255  of table(s) 0 - 33 to COLORMAP in sub\\base.wad"}),
       PatternColormap(1)},
      {"NameWithBackslashInOtherLetterCase",
       {{"sub/base.wad", BaseWad()}},
       Lines({"1", "SUB\\Base.Wad", "0", "33", "0", "255", "1"}),
       Lines({"WADs to open:  1 ", "COLORMAP found in SUB\\Base.Wad at 103328 ", "",
              "Mapping colours 0 - 255  of table(s) 0 - 33 to COLORMAP in SUB\\Base.Wad"}),
       PatternColormap(1)},
      // Linux names: a part may begin with a dot and hold any number of dots.
      {"DottedNames",
       {{".local/share/doom/base.wad", BaseWad()},
        {"freedoom-0.12.1.wad", NightWad()},
        {"...", NightWad()}},
       Lines({"3", ".local/share/doom/base.wad", "freedoom-0.12.1.wad", "...", "0", "33", "0",
              "255", "1", "0", "0", "0", "255", "2", "1", "1", "0", "255", "3"}),
       Lines({"WADs to open:  3 ", "COLORMAP found in .local/share/doom/base.wad at 103328 ",
              "COLORMAP found in freedoom-0.12.1.wad at 12 ", "COLORMAP found in ... at 12 ", "",
              // A long name starts a line of its own, as the fit rule says.
              "Mapping colours 0 - 255  of table(s) 0 - 33 ",
              "to COLORMAP in .local/share/doom/base.wad",
              "Mapping colours 0 - 255  of table(s) 0 - 0 to COLORMAP in freedoom-0.12.1.wad",
              "Mapping colours 0 - 255  of table(s) 1 - 1 to COLORMAP in ..."}),
       dotted},
  };
}

class CompleteJobTest : public ::testing::TestWithParam<CompleteCase> {};

// Standard error is compared as it stands, with no path replaced, because the one warning expected
// names the source but not its folder.
TEST_P(CompleteJobTest, WritesTheMixedArchive) {
  const CompleteCase& test_case = GetParam();
  ScratchDirectory directory;
  for (const auto& [name, bytes] : test_case.files) directory.Write(name, bytes);
  ChildResult result = RunJob(directory, test_case.script);
  EXPECT_EQ(result.output, kBannerLine + test_case.output + kComposed);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.error, test_case.error_output);
  EXPECT_EQ(directory.Read(kArchive), ExpectedOutputArchive(test_case.map));
  // The sources must be left as they were. None of the cases plants a file under the archive's
  // name, so this does not clash with the new archive.
  for (const auto& [name, bytes] : test_case.files) EXPECT_EQ(directory.Read(name), bytes);
}

// The prefix Jobs is used for both tables; the fixture's name keeps the two sets of tests apart.
INSTANTIATE_TEST_SUITE_P(Jobs, CompleteJobTest, ::testing::ValuesIn(CompleteCases()),
                         [](const auto& info) { return info.param.name; });

// One rule that copies the whole map, so the expected archive is simply NIGHT.WAD's pattern and a
// test can look at how the file is written.
const std::string kNightJob = Lines({"1", "NIGHT.WAD", "0", "33", "0", "255", "1"});
// Built from kBannerLine and kComposed when the program starts, so it must stay below them in this
// file. It ends with the "Saving" line, which is printed before the write can fail; tests of
// failed writes therefore append a report to it.
const std::string kNightOutput =
    kBannerLine +
    Lines({"WADs to open:  1 ", "COLORMAP found in NIGHT.WAD at 12 ", "",
           "Mapping colours 0 - 255  of table(s) 0 - 33 to COLORMAP in NIGHT.WAD"}) +
    kComposed;

// Source and target are the same file, so its map has to be read before the old contents are
// replaced.
TEST(WholeJobTest, ArchiveAsItsOwnSource) {
  // The old archive has more after its directory; only its map carries over.
  Bytes old = WadBuilder().Lump("COLORMAP", PatternColormap(77)).Trailer(Bytes(500, 9)).Build();
  ScratchDirectory directory;
  directory.Write(kArchive, old);
  ChildResult result = RunJob(directory, Lines({"1", kArchive, "0", "33", "0", "255", "1"}));
  EXPECT_EQ(result.output,
            kBannerLine +
                Lines({"WADs to open:  1 ", "COLORMAP found in RadEZIz.WAD at 12 ", "",
                       "Mapping colours 0 - 255  of table(s) 0 - 33 to COLORMAP in RadEZIz.WAD"}) +
                kComposed);
  EXPECT_EQ(result.status, 0);
  // The expected archive is built from the map alone, so the 500 trailing bytes must be gone.
  EXPECT_EQ(directory.Read(kArchive), ExpectedOutputArchive(PatternColormap(77)));
  EXPECT_EQ(directory.Entries(), (std::vector<std::string>{"JOB.HB", kArchive}));
}

TEST(WholeJobTest, LongerOldArchiveIsReplacedWhole) {
  ScratchDirectory directory;
  directory.Write("NIGHT.WAD", NightWad());
  // Longer than the 8796 bytes of a finished archive, so any old bytes left at the end would break
  // the comparison.
  directory.Write(kArchive, Bytes(20000, 0xEE));
  // Differs from the 0644 that a new file gets under the common mask 022, so the check below can
  // tell kept permissions from fresh ones.
  fs::permissions(directory.path() / kArchive, fs::perms(0640));
  ChildResult result = RunJob(directory, kNightJob);
  EXPECT_EQ(result.output, kNightOutput);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(directory.Read(kArchive), ExpectedOutputArchive(PatternColormap(100)));
  EXPECT_EQ(fs::status(directory.path() / kArchive).permissions() & fs::perms::all,
            fs::perms(0640));
  EXPECT_EQ(directory.Entries(), (std::vector<std::string>{"JOB.HB", "NIGHT.WAD", kArchive}));
}

TEST(WholeJobTest, NewArchiveHasTheOrdinaryPermissions) {
  // The mask can be read only by setting it, so the next line puts the old value back at once,
  // before any file is created or the child inherits it.
  mode_t mask = ::umask(022);
  ::umask(mask);
  ScratchDirectory directory;
  directory.Write("NIGHT.WAD", NightWad());
  ChildResult result = RunJob(directory, kNightJob);
  EXPECT_EQ(result.output, kNightOutput);
  // What an ordinary newly created file gets: with a mask of 022 this is 0644. An archive left
  // with the narrow mode of a private temporary file would fail here.
  EXPECT_EQ(fs::status(directory.path() / kArchive).permissions() & fs::perms::all,
            fs::perms(0666 & ~mask));
}

TEST(WholeJobTest, SymbolicLinkIsReplacedAndItsTargetLeft) {
  ScratchDirectory directory;
  directory.Write("NIGHT.WAD", NightWad());
  directory.Write("TARGET.BIN", Text("not to be written"));
  // The target is relative, so it resolves against the folder that holds the link and names the
  // file planted just above.
  fs::create_symlink("TARGET.BIN", directory.path() / kArchive);
  ChildResult result = RunJob(directory, kNightJob);
  EXPECT_EQ(result.output, kNightOutput);
  EXPECT_EQ(result.status, 0);
  // symlink_status looks at the entry itself; plain status would follow a link and could never
  // report one.
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(directory.path() / kArchive)));
  EXPECT_EQ(directory.Read(kArchive), ExpectedOutputArchive(PatternColormap(100)));
  // Writing through the link would have changed this file and left the link in place.
  EXPECT_EQ(directory.Read("TARGET.BIN"), Text("not to be written"));
  EXPECT_EQ(directory.Entries(),
            (std::vector<std::string>{"JOB.HB", "NIGHT.WAD", kArchive, "TARGET.BIN"}));
}

TEST(WholeJobTest, DirectoryOfTheArchiveNameFails) {
  ScratchDirectory directory;
  directory.Write("NIGHT.WAD", NightWad());
  fs::create_directory(directory.path() / kArchive);
  ChildResult result = RunJob(directory, kNightJob);
  // The job gets as far as the "Saving" line, since nothing looks wrong until the archive has to
  // take the directory's place.
  EXPECT_EQ(result.output, kNightOutput + Report("Path/File access error"));
  EXPECT_EQ(result.status, 255);
  // The directory must still be there, with no half-finished file left inside it.
  EXPECT_TRUE(fs::is_empty(directory.path() / kArchive));
  EXPECT_EQ(directory.Entries(), (std::vector<std::string>{"JOB.HB", "NIGHT.WAD", kArchive}));
}

TEST(WholeJobTest, FullDiskLeavesTheEarlierArchive) {
  ScratchDirectory directory;
  directory.Write("NIGHT.WAD", NightWad());
  Bytes earlier = ExpectedOutputArchive(IdentityColormap());
  earlier.resize(3000);  // within the limit, so it could have been written under it
  directory.Write(kArchive, earlier);
  // The limit of 4096 bytes is less than the 8796 that the archive needs, so the write fails
  // partway. It lets the test meet "Disk full" without filling a disk.
  ChildResult result = RunJob(directory, kNightJob, {.file_size_limit = 4096});
  EXPECT_EQ(result.output, kNightOutput + Report("Disk full"));
  EXPECT_EQ(result.status, 255);
  // The temporary name holds a number that differs between runs, so it is replaced by TEMP. The
  // message shows that the write went to a temporary file beside the archive and not to the
  // archive itself.
  EXPECT_EQ(
      std::regex_replace(result.error, std::regex("RadEZIz.WAD.tmp[0-9]+-0"), "TEMP"),
      "radeziz: cannot write '" + directory.path().string() + "/TEMP': No space left on device\n");
  EXPECT_EQ(directory.Read(kArchive), earlier);
  // The temporary file must be removed after the failure.
  EXPECT_EQ(directory.Entries(), (std::vector<std::string>{"JOB.HB", "NIGHT.WAD", kArchive}));
}

// Runs as an ordinary user: the test's own when it is one, else "nobody" in a folder open to
// everyone.
ChildSetup AsOrdinaryUser(const ScratchDirectory& directory) {
  ChildSetup setup;
  // Root passes over permission bits, so the refusals these tests expect would not happen for it.
  if (::geteuid() == 0) {
    setup.run_as_uid = testing::kNobody;
    // Lets the other user create files in the folder. Call this before setting any narrower mode
    // on the folder, since it would undo it.
    fs::permissions(directory.path(), fs::perms(0777));
  }
  return setup;
}

// The folder is writable, so a rename over the archive would succeed whatever the archive's own
// mode. The tool must honour that mode and refuse.
TEST(WholeJobTest, ArchiveTheUserMayNotWriteIsRefused) {
  ScratchDirectory directory;
  ChildSetup as_user = AsOrdinaryUser(directory);
  directory.Write("NIGHT.WAD", NightWad());
  Bytes earlier = Bytes(9000, 0x11);
  directory.Write(kArchive, earlier);
  fs::permissions(directory.path() / kArchive, fs::perms(0444));
  ChildResult result = RunJob(directory, kNightJob, as_user);
  // This status comes from a child that could not change its user, so the tool never ran and the
  // checks below would mean nothing.
  if (result.status == kCannotSwitchUser)
    GTEST_SKIP() << "cannot switch to an unprivileged user here";
  EXPECT_EQ(result.output, kNightOutput + Report("Path/File access error"));
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(directory.Read(kArchive), earlier);
  EXPECT_EQ(directory.Entries(), (std::vector<std::string>{"JOB.HB", "NIGHT.WAD", kArchive}));
}

// The reverse of the test before: the archive may be written but no file can be created beside it,
// so the tool has to write into the existing file.
TEST(WholeJobTest, ArchiveInAClosedFolderIsRewrittenInPlace) {
  ScratchDirectory directory;
  ChildSetup as_user = AsOrdinaryUser(directory);
  // Set by hand because RunJob writes the script just before the run, when the folder is already
  // closed to an ordinary user.
  as_user.directory = directory.path();
  as_user.arguments = {"JOB.HB"};
  directory.Write("NIGHT.WAD", NightWad());
  directory.Write("JOB.HB", kNightJob);
  // Longer than the new archive, so writing in place must also cut off the old end.
  directory.Write(kArchive, Bytes(20000, 0x22));
  fs::permissions(directory.path() / kArchive, fs::perms(0666));
  // Has to come after all the files are in place, since nothing can be created here from now on.
  fs::permissions(directory.path(), fs::perms(0555));
  ChildResult result = RunChild(as_user);
  // Opened again before any check or skip can leave the test, so that the files in the folder can
  // be removed.
  fs::permissions(directory.path(), fs::perms(0777));
  if (result.status == kCannotSwitchUser)
    GTEST_SKIP() << "cannot switch to an unprivileged user here";
  EXPECT_EQ(result.output, kNightOutput);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(directory.Read(kArchive), ExpectedOutputArchive(PatternColormap(100)));
  EXPECT_EQ(directory.Entries(), (std::vector<std::string>{"JOB.HB", "NIGHT.WAD", kArchive}));
}

}  // namespace
}  // namespace radeziz
