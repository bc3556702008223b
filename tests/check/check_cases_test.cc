// One script per trap, flag and refusal or failure that radeziz-check reports, each checked
// against the whole report it must print (tests/check/expected/NAME.txt). The sources live in
// the fake file system's /work, the script is /work/job.hb.
//
// After a deliberate change of the report, RADEZIZ_WRITE_EXPECTED=1 writes the texts anew;
// read every changed line of the diff before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/sha256.h"
#include "check/check.h"
#include "check/text_report.h"
#include "support/fake_platform.h"
#include "support/wad_builder.h"

namespace radeziz::check {
namespace {

using radeziz::testing::FakeFileSystem;
using radeziz::testing::PatternColormap;
using radeziz::testing::WadBuilder;
using Bytes = std::vector<std::uint8_t>;

struct CheckCase {
  std::string name;
  std::string script;
  std::vector<std::pair<std::string, Bytes>> files;  // names in /work, or from the root
  int exit_status;
};

void PrintTo(const CheckCase& test_case, std::ostream* out) { *out << test_case.name; }

Bytes BaseWad() {
  return WadBuilder("IWAD")
      .Lump("PLAYPAL", Bytes(768, 1))
      .Lump("COLORMAP", PatternColormap(1))
      .Build();
}
// An archive whose palette is the base's up to colour `differs_from`.
Bytes PaletteWad(int differs_from) {
  Bytes palette(768, 1);
  for (std::size_t i = static_cast<std::size_t>(differs_from) * 3; i < palette.size(); ++i) {
    palette[i] = static_cast<std::uint8_t>(i % 251);
  }
  return WadBuilder().Lump("PLAYPAL", palette).Lump("COLORMAP", PatternColormap(3)).Build();
}
Bytes NightWad() { return WadBuilder().Lump("COLORMAP", PatternColormap(2)).Build(); }

// An archive as radeziz-gen writes it: a COLORMAP and the record of the palette it was made
// for, no PLAYPAL unless `own` is given (a mod it was put into).
Bytes GeneratedWad(const Bytes& palette, const Bytes& own = {}) {
  const std::string record =
      "# radeziz-gen: the palette (SHA-256) each colour map of this "
      "archive was made for\nCOLORMAP " +
      Sha256Hex(palette) + " radeziz-gen palette.lmp\n";
  WadBuilder builder;
  if (!own.empty()) builder.Lump("PLAYPAL", own);
  return builder.Lump("COLORMAP", PatternColormap(5))
      .Lump("MAPMADE", Bytes(record.begin(), record.end()))
      .Build();
}

const std::pair<std::string, Bytes> kBase{"base.wad", BaseWad()};
const std::pair<std::string, Bytes> kNight{"night.wad", NightWad()};

const std::string kTwoSources = "2\r\nbase.wad\r\nnight.wad\r\n";
const std::string kRule = "0, 33, 0, 255, 1\r\n";

std::vector<CheckCase> Cases() {
  Bytes short_lump = WadBuilder()
                         .Lump("COLORMAP", PatternColormap(3, 4000))
                         .Lump("ENDOOM", Bytes(4000, 7))
                         .Build();
  Bytes ends_inside = WadBuilder().Lump("COLORMAP", PatternColormap(4)).EntryOffset(0, 100).Build();
  return {
      // A complete run without findings, with the picture of a real mix.
      {"Clean",
       kTwoSources + "# everything from base.wad and the bright tables from night.wad\r\n"
                     "0, 33, 0, 255, 1\r\n0, 15, 0, 127, 2\r\n32, 32, 0, 255, 2\r\n",
       {kBase, kNight},
       kCheckClean},
      // Traps of the script format.
      {"LineFeedsOnly", "1\nbase.wad\n0, 33, 0, 255, 1\n", {kBase}, kCheckRunEnds},
      // The line feed joins 4000 and 0 into a number too large: its finding stands before the
      // feed in the file, and after it in the list.
      {"LineFeedInARule", "1\r\nbase.wad\r\n0, 33, 0, 4000\n0, 1\r\n", {kBase}, kCheckRunEnds},
      // The lines before the feed read as meant: their finding stands on its own.
      {"LineFeedAfterAFinding",
       "1\r\nbase.wad\r\n0, 33, 0, 0xFF, 1\r\n5, 4, 0\n255, 0\r\n",
       {kBase},
       kCheckRunEnds},
      {"ByteOrderMark",
       "\xEF\xBB\xBF"
       "1\r\nbase.wad\r\n" +
           kRule,
       {kBase},
       kCheckRunEnds},
      {"CommaInComment", "1\r\nbase.wad\r\n# tables, colours\r\n" + kRule, {kBase}, kCheckRunEnds},
      {"CommaInCommentMakesARule",
       "1\r\nbase.wad\r\n" + kRule +
           "# fields, first table, last table, first colour, last colour, source\r\n" +
           "0, 15, 0, 255, 1\r\n",
       {kBase},
       kCheckWarnings},
      {"BlankLineAfterTheLastRule", "1\r\nbase.wad\r\n" + kRule + "\r\n", {kBase}, kCheckRunEnds},
      {"CommentAfterTheLastRule",
       "1\r\nbase.wad\r\n" + kRule + "# the end\r\n",
       {kBase},
       kCheckRunEnds},
      {"IncompleteRule", "1\r\nbase.wad\r\n" + kRule + "32\r\n32\r\n", {kBase}, kCheckRunEnds},
      {"IgnoredText",
       "1\r\nbase.wad\r\n0\r\n33 tables\r\n0\r\n0xFF\r\n1\r\n",
       {kBase},
       kCheckWarnings},
      {"UnclosedQuote", "1\r\n\"base.wad\r\n" + kRule, {kBase}, kCheckRunEnds},
      {"TabInName", "1\r\nbase.wad\t\r\n" + kRule, {kBase}, kCheckRunEnds},
      {"BlankInName",
       "1\r\nmaps /base.wad\r\n" + kRule,
       {{"maps/base.wad", BaseWad()}},
       kCheckRunEnds},
      {"EmptyLineInARule", "1\r\nbase.wad\r\n0\r\n33\r\n\r\n255\r\n1\r\n", {kBase}, kCheckWarnings},
      {"NoDigits", "1\r\nbase.wad\r\n0, 33, all, 255, 1\r\n", {kBase}, kCheckWarnings},
      {"AfterEndMark",
       "1\r\nbase.wad\r\n" + kRule +
           "\x1A"
           "0, 15, 0, 255, 0\r\n",
       {kBase},
       kCheckClean},
      // Flags of the rules.
      {"EmptyRule", "0\r\n5, 4, 0, 255, 0\r\n", {}, kCheckWarnings},
      {"PartlyOutside", "1\r\nbase.wad\r\n0, 34, 0, 256, 1\r\n", {kBase}, kCheckWarnings},
      {"WhollyOutside",
       "1\r\nbase.wad\r\n" + kRule + "34, 34, 0, 255, 0\r\n",
       {kBase},
       kCheckWarnings},
      {"HiddenRule",
       kTwoSources + "0, 15, 0, 255, 2\r\n" + kRule + "16, 33, 0, 255, 2\r\n",
       {kBase, kNight},
       kCheckWarnings},
      // Tables 32-33 (or 33 alone) left to the identity.
      {"InvulnerabilityTablesLeft",
       "1\r\nbase.wad\r\n0, 31, 0, 255, 1\r\n",
       {kBase},
       kCheckWarnings},
      {"BlackTableLeft", "1\r\nbase.wad\r\n0, 32, 0, 255, 1\r\n", {kBase}, kCheckWarnings},
      {"IdentityAskedFor",
       "1\r\nbase.wad\r\n0, 31, 0, 255, 1\r\n32, 33, 0, 255, 0\r\n",
       {kBase},
       kCheckClean},
      // Findings about the sources.
      {"ShortColormap", "1\r\nshort.wad\r\n" + kRule, {{"short.wad", short_lump}}, kCheckWarnings},
      {"FileEndsInColormap",
       "1\r\nends.wad\r\n" + kRule,
       {{"ends.wad", ends_inside}},
       kCheckWarnings},
      {"LetterCase", "1\r\nBASE.WAD\r\n" + kRule, {kBase}, kCheckClean},
      {"UnusedSource", kTwoSources + kRule, {kBase, kNight}, kCheckClean},
      // Refusals and failures.
      {"MissingScript", "", {}, kCheckRunEnds},
      {"EmptyScript", "", {}, kCheckRunEnds},
      {"MissingSource", kTwoSources + kRule, {kBase}, kCheckRunEnds},
      // A missing source's nearest names, as radeziz offers them: in its folder, and for a
      // name without a folder in the folders where Doom engines look for their IWADs.
      {"MisspelledSource", "1\r\nbsae.wad\r\n" + kRule, {kBase}, kCheckRunEnds},
      {"SourceInTheIwadFolder",
       "1\r\ndoom2.wad\r\n" + kRule,
       {kBase, {"/usr/share/games/doom/doom2.wad", BaseWad()}},
       kCheckRunEnds},
      {"NotAWadFile",
       "1\r\nbase.wad\r\n" + kRule,
       {{"base.wad", Bytes{'P', 'W', 'A'}}},
       kCheckRunEnds},
      {"NoColormap",
       "1\r\nbase.wad\r\n" + kRule,
       {{"base.wad", WadBuilder().Lump("PLAYPAL", Bytes(768, 1)).Build()}},
       kCheckRunEnds},
      // Boom's colour maps, which radeziz does not read as a source's.
      {"BoomColormapsOnly",
       "1\r\nfog.wad\r\n" + kRule,
       {{"fog.wad", WadBuilder()
                        .Lump("PLAYPAL", Bytes(768, 1))
                        .Lump("C_START", {})
                        .Lump("FOGMAP", PatternColormap(2))
                        .Lump("WATERMAP", PatternColormap(3))
                        .Lump("C_END", {})
                        .Build()}},
       kCheckRunEnds},
      {"SourceUnopenable", "1\r\nbase*.wad\r\n" + kRule, {kBase}, kCheckRunEnds},
      {"BadDirectory",
       "1\r\nbad.wad\r\n" + kRule,
       {{"bad.wad", WadBuilder().Lump("COLORMAP", PatternColormap(1)).DirectoryOffset(-1).Build()}},
       kCheckRunEnds},
      {"BadColormapStart",
       "1\r\nbad.wad\r\n" + kRule,
       {{"bad.wad",
         WadBuilder().Lump("COLORMAP", PatternColormap(1)).EntryOffset(0, -100).Build()}},
       kCheckRunEnds},
      {"CountOutOfRange", "-1\r\n" + kRule, {}, kCheckRunEnds},
      {"NumberFails", "1\r\nbase.wad\r\n0, 40000, 0, 255, 1\r\n", {kBase}, kCheckRunEnds},
      {"RuleOutsideGrid", "1\r\nbase.wad\r\n0, 35, 0, 255, 1\r\n", {kBase}, kCheckRunEnds},
      {"NoSuchSource", "1\r\nbase.wad\r\n0, 33, 0, 255, 2\r\n", {kBase}, kCheckRunEnds},
      {"LineTooLong", "1\r\n" + std::string(40000, 'a') + "\r\n" + kRule, {}, kCheckRunEnds},
      // Findings that name the cause, not a knock-on effect of it.
      {"CommaAfterTheLastRule", "1\r\nbase.wad\r\n0,33,0,255,1,\r\n", {kBase}, kCheckRunEnds},
      {"ZeroByteAfterAQuote",
       "1\r\n\"night.wad\"" + std::string(1, '\0') + "\r\n0,33,0,255,1\r\n",
       {kNight},
       kCheckRunEnds},
      {"TextAfterAQuote", "1\r\n\"night.wad\"\"33\"\r\n0,33,0,255,1\r\n", {kNight}, kCheckRunEnds},
      {"LineFeedsBeforeAName", "1\nnight.wad\n", {kNight}, kCheckRunEnds},
      {"ColormapOutsideTheFileNeverRead",
       "1\r\nfar.wad\r\n33,33,200,255,1\r\n",
       {{"far.wad",
         WadBuilder().Lump("COLORMAP", PatternColormap(1)).EntryOffset(0, 2147475047).Build()}},
       kCheckRunEnds},
      {"ByteOrderMarkBeforeAComment",
       "\xEF\xBB\xBF"
       "# night vision\r\n1\r\nbase.wad\r\n" +
           kRule,
       {kBase},
       kCheckRunEnds},
      // The save, foreseen: a folder holds the archive's name.
      {"ArchiveNameIsAFolder",
       "1\r\nbase.wad\r\n" + kRule,
       {kBase, {"RadEZIz.WAD/old.wad", NightWad()}},
       kCheckRunEnds},
      // Sources of other palettes: two of one palette and one of another, which differs from
      // colour 5 on; a source with two COLORMAP lumps; one without PLAYPAL (night.wad).
      {"OtherPalette",
       "3\r\nbase.wad\r\nalso.wad\r\nother.wad\r\n0, 33, 0, 255, 1\r\n0, 15, 0, 255, 2\r\n"
       "16, 31, 0, 255, 3\r\n",
       {kBase, {"also.wad", BaseWad()}, {"other.wad", PaletteWad(5)}},
       kCheckWarnings},
      // Colour maps of radeziz-gen, known by the palette their record names: one made for the
      // base's palette, one for another, and one for another than the PLAYPAL beside it.
      {"GeneratedForAnotherPalette",
       "4\r\nbase.wad\r\nsame.wad\r\nother.wad\r\nmod.wad\r\n0, 33, 0, 255, 1\r\n"
       "0, 15, 0, 255, 2\r\n16, 31, 0, 255, 3\r\n0, 31, 0, 15, 4\r\n",
       {kBase,
        {"same.wad", GeneratedWad(Bytes(768, 1))},
        {"other.wad", GeneratedWad(Bytes(768, 2))},
        {"mod.wad", GeneratedWad(Bytes(768, 2), Bytes(768, 1))}},
       kCheckWarnings},
      {"TwoColormaps",
       kTwoSources + kRule + "0, 15, 0, 255, 2\r\n",
       {kBase,
        {"night.wad", WadBuilder()
                          .Lump("COLORMAP", PatternColormap(2))
                          .Lump("COLORMAP", PatternColormap(3))
                          .Build()}},
       kCheckWarnings},
  };
}

std::string ExpectedPath(const std::string& name) {
  return std::string(RADEZIZ_SOURCE_DIR) + "/tests/check/expected/" + name + ".txt";
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class CheckCaseTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckCaseTest, ReportsTheWholeExpectedText) {
  const CheckCase& c = GetParam();
  FakeFileSystem files;
  if (c.name != "MissingScript") files.AddFile("/work/job.hb", c.script);
  for (const auto& [name, bytes] : c.files) {
    files.AddFile(name.front() == '/' ? name : "/work/" + name, bytes);
  }
  CheckReport report = CheckScript(files, "job.hb");
  std::string text = TextReport(report);
  if (std::getenv("RADEZIZ_WRITE_EXPECTED") != nullptr) {
    std::ofstream(ExpectedPath(c.name), std::ios::binary) << text;
  }
  EXPECT_EQ(text, ReadText(ExpectedPath(c.name)));
  EXPECT_EQ(report.exit_status, c.exit_status);
  // The checker only reads.
  EXPECT_EQ(files.CountCalls(radeziz::testing::FileCall::kCreateNew), 0u);
  EXPECT_EQ(files.CountCalls(radeziz::testing::FileCall::kWriteAt), 0u);
  EXPECT_EQ(files.OpenHandleCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Scripts, CheckCaseTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace radeziz::check
