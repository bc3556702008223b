/*
 * Tests ExplainColormap, which takes a palette and a colour map and names the rule behind each
 * table of the map. The maps explained come from installed Freedoom archives, from
 * GenerateColormap run on a known rule, or from such maps with some cells altered. Helpers flatten
 * an explanation into short lines of text, so that a whole result is compared with one string. The
 * round-trip tests go further: RuleNamed turns the explanation back into a MapRule, and the map
 * generated from that rule is compared cell by cell with the one explained. Tests that read an
 * archive skip when it is absent; the last two build their own input.
 */
#include "colour/colormap_explanation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "colour/map_generator.h"
#include "support/direct_rendering.h"
#include "support/game_lumps.h"
#include "wad/wad_records.h"

namespace radeziz::colour {
namespace {

// The closing slash matters, as the archive's name is appended to this directly.
constexpr char kGameData[] = "/usr/share/games/doom/";

struct Game {
  Palette palette{};
  Colormap map{};
};

// The palette and the colour map of the game archive `iwad`; nothing when it is not installed.
std::optional<Game> ReadGame(const std::string& iwad) {
  const auto palette = ReadGameLump(kGameData + iwad, "PLAYPAL", kPaletteSize);
  const auto map = ReadGameLump(kGameData + iwad, "COLORMAP", kColormapSize);
  // A lump without a value and an empty lump are different outcomes: the first means there is
  // nothing to test and returns quietly, the second fails the expectation below.
  if (!palette || !map) return std::nullopt;
  EXPECT_FALSE(palette->empty() || map->empty()) << iwad << " lacks its PLAYPAL or COLORMAP";
  // EXPECT_FALSE records a failure but does not leave the function, so this return is still
  // needed. The caller then sees no game and skips, with the failure already on record.
  if (palette->empty() || map->empty()) return std::nullopt;
  Game game;
  // The length copied is that of the lump, not of the array, so a lump must be no longer than the
  // size passed to ReadGameLump above.
  std::copy(palette->begin(), palette->end(), game.palette.begin());
  std::copy(map->begin(), map->end(), game.map.begin());
  return game;
}

// GTEST_SKIP returns from the function it stands in, so this has to be a macro, used directly in
// the body of a test; in a helper function it would leave only the helper. Inside a loop over
// archives it ends the whole test at the first one missing, and the archives after that are not
// looked at.
#define SKIP_WITHOUT(game, iwad)                                                          \
  if (!(game)) {                                                                          \
    GTEST_SKIP() << "no " << kGameData << (iwad) << " (apt-get install freedoom freedm)"; \
  }

std::string RgbHex(const Rgb& colour) {
  // Six hex digits and the closing zero take 7 of the 8 bytes, as long as each channel is at most
  // 255. {32, 48, 64} gives "203040".
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", colour.r, colour.g, colour.b);
  return text;
}

// A rule's rounding where it is not the reference's: " rounding=trunc".
std::string Rounding(LightRounding rounding) {
  // The usual rounding adds nothing, so the expected strings mention a rounding only where a case
  // sets another one. The leading space lets the result be appended straight to a form's text.
  return rounding == LightRounding::kExact
             ? ""
             : " rounding=" + std::string(LightRoundingName(rounding));
}
std::string Rounding(const LumaRule& luma) {
  return luma.rounding == LumaRounding::kRound
             ? ""
             : " rounding=" + std::string(LumaRoundingName(luma.rounding));
}

// A form's kind and parameters: "fade fade=203040", "ramp ramp=000040-F0FF00 luma=bt709".
std::string FormText(const TableForm& form) {
  // The text starts with the kind's name, and each case appends just the parameters that have a
  // meaning for that kind. Two forms that differ in a field not printed for their kind therefore
  // give the same text.
  std::string text(TableKindName(form.kind));
  switch (form.kind) {
    case TableKind::kSolid:
      return text + " index=" + std::to_string(form.index);
    case TableKind::kCopy:
      return text + " copy_of=" + std::to_string(form.copy_of);
    case TableKind::kFade:
      return text + " fade=" + RgbHex(form.fade) + Rounding(form.rounding);
    case TableKind::kReversed:
      return text + " fade=" + RgbHex(form.fade) + Rounding(form.rounding);
    case TableKind::kTint:
      // The percentage follows the colour after a colon. The brightness is printed in whole
      // tenths, 0.6 as "bright=6", and only for the intensity rule. The fade is printed even when
      // it is black. A tint of {0, 64, 96} at 40 percent with a fade of {0, 16, 32} gives "tint
      // tint=004060:40 plain fade=001020".
      return text + " tint=" + RgbHex(form.tint) + ":" +
             std::to_string(static_cast<int>(form.tint_percent)) + " " +
             std::string(TintRuleName(form.tint_rule)) +
             (form.tint_rule == TintRule::kIntensity
                  ? " bright=" + std::to_string(static_cast<int>(form.tint_bright * 10))
                  : "") +
             " fade=" + RgbHex(form.fade);
    case TableKind::kInvuln:
      return text + " luma=" + std::string(LumaName(form.luma.weights)) + Rounding(form.luma);
    case TableKind::kRamp:
      return text + " ramp=" + RgbHex(form.ramp_from) + "-" + RgbHex(form.ramp_to) +
             " luma=" + std::string(LumaName(form.luma.weights)) + Rounding(form.luma);
    case TableKind::kStandard:
      return text + Rounding(form.rounding);
    // These two have no parameters to show, so the bare name of the kind is returned. For a custom
    // table the useful detail is in its nearest form, which TableLines prints in its place.
    case TableKind::kIdentity:
    case TableKind::kCustom:
      break;
  }
  return text;
}

// Each table as "TABLE kind cells_off nearest", the nearest kind with its parameters (for a
// custom table, the kind it is nearest to), one line each.
std::string TableLines(const ColormapExplanation& explanation) {
  std::string text;
  for (const TableExplanation& table : explanation.tables) {
    // The kind comes from the form, but the closing text comes from the nearest form where there
    // is one. A custom table 20 with 60 cells unlike the standard table, its nearest, reads "20
    // custom 60 standard"; an exact one reads "20 standard 0 standard".
    text += std::to_string(table.table) + " " + std::string(TableKindName(table.form.kind)) + " " +
            std::to_string(table.form.cells_off) + " " +
            FormText(table.nearest ? *table.nearest : table.form) + "\n";
  }
  return text;
}

// The runs of tables that depart from the map as a whole, as "TABLES kind LEAST-MOST
// parameters", one line each.
std::string Departures(const ColormapExplanation& explanation) {
  std::string text;
  for (const TableRun& run : explanation.runs) {
    // Departing is not the same as being inexact. A table made exactly by a rule other than the
    // map's own is listed with "off 0-0", as "32 invuln luma=bt601 off 0-0" is. An empty result
    // means that the map follows one rule throughout.
    if (!run.departs) continue;
    // A run of one table is written as a single number, "5", and a longer one as a range, "16-31".
    text += std::to_string(run.first) +
            (run.last > run.first ? "-" + std::to_string(run.last) : "") + " " +
            FormText(run.form) + " off " + std::to_string(run.least_off) + "-" +
            std::to_string(run.most_off) + "\n";
  }
  return text;
}

// TableLines for a map whose tables 0 to 31 are `light`, 32 `invuln` and 33 `last`.
std::string ExpectedLines(const std::string& light, const std::string& invuln,
                          const std::string& last) {
  // Table 0 is expected to be standard whatever `light` says, since the explanation calls it so
  // even in the map of a fog. The arguments hold what follows the table's number, such as "fade 0
  // fade fade=203040".
  std::string text;
  for (int table = 0; table < kLightTableCount; ++table) {
    text += std::to_string(table) + " " + (table == 0 ? "standard 0 standard" : light) + "\n";
  }
  return text + "32 " + invuln + "\n33 " + last + "\n";
}

// Makes each colour of one table map to itself. The map holds its tables one after another, a cell
// for each colour, so the cell of colour c in table t is at t * kColourCount + c.
void SetIdentity(Colormap& map, int table) {
  for (int colour = 0; colour < kColourCount; ++colour) {
    map[static_cast<std::size_t>(table * kColourCount + colour)] =
        static_cast<std::uint8_t>(colour);
  }
}

// The baseline for the tests that alter Freedoom's map: it has to be explained as standard with no
// cell off, or the counts of changed cells they expect would not hold.
TEST(ColormapExplanationTest, FreedoomsMapsAreTheStandardMapOfTheirPalettes) {
  for (const char* iwad : {"freedoom1.wad", "freedoom2.wad", "freedm.wad"}) {
    const std::optional<Game> game = ReadGame(iwad);
    SKIP_WITHOUT(game, iwad);
    const ColormapExplanation explanation = ExplainColormap(game->palette, game->map);
    EXPECT_EQ(explanation.kind, MapKind::kStandard) << iwad;
    EXPECT_EQ(Departures(explanation), "") << iwad;
    EXPECT_EQ(
        TableLines(explanation),
        ExpectedLines("standard 0 standard", "invuln 0 invuln luma=bt709", "solid 0 solid index=0"))
        << iwad;
    // Fullbright and kept are separate findings. Colour 0 maps to itself in each light table,
    // which makes it fullbright, but no rule had to hold it there, so the kept set stays empty.
    EXPECT_EQ(explanation.fullbright, std::vector<int>{0}) << iwad;
    EXPECT_TRUE(explanation.kept.none()) << iwad;
    EXPECT_TRUE(explanation.unfaded_tables.empty()) << iwad;
    EXPECT_FALSE(explanation.invulnerability_rebuilt) << iwad;
    // As measured of the shipped map by the map rule's own measure.
    EXPECT_NEAR(explanation.mean_de2000, 3.723, 0.0005) << iwad;
    // The tolerance of 0.0005 pins these measures to three decimals, so a change in how the colour
    // difference is computed shows up here even if the kinds stay the same.
    EXPECT_NEAR(explanation.max_de2000, 27.697, 0.0005) << iwad;
    EXPECT_EQ(explanation.lightness_rises.size(), 35u) << iwad;
  }
}

// One rule and what its map should be explained as. The name is used only in failure messages.
struct GeneratedCase {
  std::string name;
  MapRule rule;
  MapKind kind;
  std::string departures;  // Departures
  std::string lines;       // ExpectedLines
};

// This and the next three helpers start from a default MapRule and change one aspect of it, so a
// case built with them differs from the standard map in that aspect alone.
MapRule Fade(RgbValue fade) {
  MapRule rule;
  rule.fade = fade;
  return rule;
}

MapRule Luma(LumaWeights luma) {
  MapRule rule;
  rule.luma = luma;
  return rule;
}

MapRule Ramp(RgbValue from, RgbValue to) {
  MapRule rule;
  rule.invulnerability = InvulnerabilityRamp{from, to};
  return rule;
}

MapRule Keep(bool from_the_rest) {
  MapRule rule;
  // Keeps two blocks of 16 colours, 176 to 191 and 208 to 223.
  for (int i = 176; i < 192; ++i) rule.keep.set(static_cast<std::size_t>(i));
  for (int i = 208; i < 224; ++i) rule.keep.set(static_cast<std::size_t>(i));
  // The candidates become the exact complement of the kept colours. Otherwise they stay at their
  // default, and the test tells the two apart by kept_not_candidates.
  if (from_the_rest) rule.candidates = ~rule.keep;
  return rule;
}

// Every rule of radeziz-gen (its options but --tint and --match) recognised in its own output
// for Freedoom's palette.
TEST(ColormapExplanationTest, EveryRuleOfTheGeneratorIsRecognisedInItsOwnMap) {
  const std::optional<Game> game = ReadGame("freedoom2.wad");
  SKIP_WITHOUT(game, "freedoom2.wad");
  const std::string bt709 = "invuln 0 invuln luma=bt709";
  // A fog alters the light tables and the index of table 33, here 109 in place of 0, but none of
  // that departs, because the fog is the map's own rule. Another luma or a ramp touches table 32
  // only: the map stays standard and table 32 is listed as departing with no cell off.
  const std::vector<GeneratedCase> cases = {
      {"fog", Fade({32, 48, 64}), MapKind::kFade, "",
       ExpectedLines("fade 0 fade fade=203040", bt709, "solid 0 solid index=109")},
      {"bt601", Luma(LumaWeights::kBt601), MapKind::kStandard, "32 invuln luma=bt601 off 0-0\n",
       ExpectedLines("standard 0 standard", "invuln 0 invuln luma=bt601", "solid 0 solid index=0")},
      {"typo", Luma(LumaWeights::kClassic), MapKind::kStandard, "32 invuln luma=typo off 0-0\n",
       ExpectedLines("standard 0 standard", "invuln 0 invuln luma=typo", "solid 0 solid index=0")},
      {"ramp", Ramp({0, 0, 0}, {255, 128, 0}), MapKind::kStandard,
       "32 ramp ramp=000000-FF8000 luma=bt709 off 0-0\n",
       ExpectedLines("standard 0 standard", "ramp 0 ramp ramp=000000-FF8000 luma=bt709",
                     "solid 0 solid index=0")},
      {"keep", Keep(false), MapKind::kStandard, "",
       ExpectedLines("standard 0 standard", bt709, "solid 0 solid index=0")},
      {"keep, from the rest", Keep(true), MapKind::kStandard, "",
       ExpectedLines("standard 0 standard", bt709, "solid 0 solid index=0")},
  };
  for (const GeneratedCase& c : cases) {
    const Colormap map = GenerateColormap(game->palette, c.rule);
    const ColormapExplanation explanation = ExplainColormap(game->palette, map);
    EXPECT_EQ(explanation.kind, c.kind) << c.name;
    EXPECT_EQ(Departures(explanation), c.departures) << c.name;
    EXPECT_EQ(TableLines(explanation), c.lines) << c.name;
    // The kept set must come back exactly, with no colour added for merely happening to map to
    // itself.
    EXPECT_EQ(explanation.kept, c.rule.keep) << c.name;
    // Kept colours can be left out of the candidates or not, and the table lines expected are the
    // same for both, so this flag is what separates the two "keep" cases.
    EXPECT_EQ(explanation.kept_not_candidates, c.rule.candidates != AllIndices()) << c.name;
  }
}

TEST(ColormapExplanationTest, TheIdentityMixedIntoFreedoomsMapIsNamedAndLostToTrueColour) {
  const std::optional<Game> game = ReadGame("freedoom2.wad");
  SKIP_WITHOUT(game, "freedoom2.wad");
  Colormap map = game->map;
  // Replaces the darker half of the light tables. The map then counts as standard although only 16
  // of its 32 light tables are, and the other half is reported as a single run.
  for (int table = 16; table < kLightTableCount; ++table) SetIdentity(map, table);
  const ColormapExplanation explanation = ExplainColormap(game->palette, map);
  EXPECT_EQ(explanation.kind, MapKind::kStandard);
  EXPECT_EQ(Departures(explanation), "16-31 identity off 0-0\n");
  // Colours 8 and 246 map to themselves in Freedoom's tables 0 to 15 already: fullbright now,
  // but not kept by any rule.
  EXPECT_EQ(explanation.fullbright, (std::vector<int>{0, 8, 246}));
  EXPECT_TRUE(explanation.kept.none());
  std::vector<int> unfaded;
  // The loop stops before table 31, so the expected list ends at 30 although table 31 was made an
  // identity as well.
  for (int table = 16; table < 31; ++table) unfaded.push_back(table);
  EXPECT_EQ(explanation.unfaded_tables, unfaded);
}

TEST(ColormapExplanationTest, OneCellChangedIsStandardOneCellOff) {
  const std::optional<Game> game = ReadGame("freedoom2.wad");
  SKIP_WITHOUT(game, "freedoom2.wad");
  Colormap map = game->map;
  // Flipping the lowest bit always changes a cell and keeps it within a byte, so exactly one cell
  // differs, that of colour 100 in table 5.
  map[5 * kColourCount + 100] ^= 1;
  const ColormapExplanation explanation = ExplainColormap(game->palette, map);
  EXPECT_EQ(explanation.kind, MapKind::kStandard);
  // A table of the map's own kind still departs when it is not exact, so even one changed cell is
  // reported and not absorbed into the standard run.
  EXPECT_EQ(Departures(explanation), "5 standard off 1-1\n");
  EXPECT_EQ(explanation.tables[5].form.kind, TableKind::kStandard);
  EXPECT_EQ(explanation.tables[5].form.cells_off, 1);
}

// The rule that the explanation names: its light rule (fade, rounding, order), kept colours,
// table 32's luma and ramp, table 33's index.
MapRule RuleNamed(const ColormapExplanation& explanation) {
  // Fields the explanation does not settle keep the defaults of MapRule, so the result matches the
  // map only if those defaults are what the map was made with.
  MapRule rule;
  // The explanation holds whole channels and the rule holds doubles. Braces refuse to narrow an
  // integer variable to a double, hence the casts.
  rule.fade = {static_cast<double>(explanation.light.fade.r),
               static_cast<double>(explanation.light.fade.g),
               static_cast<double>(explanation.light.fade.b)};
  rule.light_rounding = explanation.light.rounding;
  rule.reversed = explanation.light.kind == TableKind::kReversed;
  if (explanation.light.kind == TableKind::kTint) {
    // The brightness is taken from the explanation only for the intensity rule; a plain tint gets
    // 0.5, the value its case below was built with.
    rule.tint = Tint{
        {static_cast<double>(explanation.light.tint.r),
         static_cast<double>(explanation.light.tint.g),
         static_cast<double>(explanation.light.tint.b)},
        explanation.light.tint_percent,
        explanation.light.tint_rule,
        explanation.light.tint_rule == TintRule::kIntensity ? explanation.light.tint_bright : 0.5};
  }
  rule.keep = explanation.kept;
  if (explanation.kept_not_candidates) rule.candidates = ~explanation.kept;
  const TableForm& invuln = explanation.tables[kInvulnerabilityTable].form;
  // Taken whatever the kind of table 32, since both the plain invulnerability table and a ramp
  // start from a luma.
  rule.luma = invuln.luma;
  if (invuln.kind == TableKind::kRamp) {
    rule.invulnerability = InvulnerabilityRamp{
        {static_cast<double>(invuln.ramp_from.r), static_cast<double>(invuln.ramp_from.g),
         static_cast<double>(invuln.ramp_from.b)},
        {static_cast<double>(invuln.ramp_to.r), static_cast<double>(invuln.ramp_to.g),
         static_cast<double>(invuln.ramp_to.b)}};
  } else if (invuln.kind == TableKind::kIdentity) {
    // A rule with no invulnerability colours makes table 32 the identity, so an identity found
    // there is turned back into an empty optional. For the kinds not handled here the default
    // stands.
    rule.invulnerability.reset();
  }
  const TableForm& last = explanation.tables[kFadeTable].form;
  // Only an index is ever restored. A rule that gave table 33 a colour comes back as the index
  // that colour led to, which fills the table with the same cells.
  if (last.kind == TableKind::kSolid) rule.last_index = last.index;
  return rule;
}

// Sums the cells that the explanation itself admits are unlike the forms it names. Compared with
// CellsDiffering, this shows whether the explanation is honest about its own error.
int CellsClaimed(const ColormapExplanation& explanation) {
  int off = 0;
  for (const TableExplanation& table : explanation.tables) off += table.form.cells_off;
  return off;
}

int CellsDiffering(const Colormap& x, const Colormap& y) {
  int off = 0;
  // The comparison adds 1 for each cell that differs and 0 for the others.
  for (std::size_t i = 0; i < x.size(); ++i) off += x[i] != y[i];
  return off;
}

// `set` changes a default rule in place, so a case states only what is special about it.
struct NamedRuleCase {
  std::string name;
  std::function<void(MapRule&)> set;
  // Only the light tables are described here, so cases that alter table 32 or 33 expect a plain
  // "standard". What they alter is checked by making the map again.
  std::string summary_kind;  // the light form's kind, with its fade where it has one
};

// Every rule radeziz-gen can make, for Freedoom's palette: the map is explained as that rule
// (every light table of it, none said to depart where the rule makes it), and the rule the
// explanation names makes the map again byte for byte.
TEST(ColormapExplanationTest, EveryNamedRuleMakesItsMapAgain) {
  const std::optional<Game> game = ReadGame("freedoom2.wad");
  SKIP_WITHOUT(game, "freedoom2.wad");
  // Builds a setter for one fade colour. The inner lambda has to capture the colour by value,
  // because it is called long after the parameter has gone.
  const auto fade = [](RgbValue colour) { return [colour](MapRule& r) { r.fade = colour; }; };
  const std::vector<NamedRuleCase> cases = {
      {"green fog", fade({0, 255, 0}), "fade fade=00FF00"},
      {"40FF00", fade({64, 255, 0}), "fade fade=40FF00"},
      {"7CF212", fade({124, 242, 18}), "fade fade=7CF212"},
      {"white", fade({255, 255, 255}), "fade fade=FFFFFF"},
      {"red", fade({255, 0, 0}), "fade fade=FF0000"},
      {"blue", fade({0, 0, 255}), "fade fade=0000FF"},
      {"C08040", fade({192, 128, 64}), "fade fade=C08040"},
      {"magenta", fade({255, 0, 255}), "fade fade=FF00FF"},
      {"rounded targets", [](MapRule& r) { r.light_rounding = LightRounding::kRound; },
       "standard rounding=round"},
      {"truncated targets, a fog",
       [](MapRule& r) {
         r.light_rounding = LightRounding::kTrunc;
         r.fade = {32, 48, 64};
       },
       "fade fade=203040 rounding=trunc"},
      {"reversed",
       [](MapRule& r) {
         r.reversed = true;
         r.fade = {32, 48, 64};
       },
       "reversed fade=203040"},
      {"reversed, truncated",
       [](MapRule& r) {
         r.reversed = true;
         r.light_rounding = LightRounding::kTrunc;
         r.fade = {64, 96, 128};
       },
       "reversed fade=406080 rounding=trunc"},
      {"mean grey", [](MapRule& r) { r.luma = LumaWeights::kMean; }, "standard"},
      {"mean grey, truncated",
       [](MapRule& r) { r.luma = LumaRule(LumaWeights::kMean, LumaRounding::kTrunc); }, "standard"},
      {"the editor's luma",
       [](MapRule& r) { r.luma = LumaRule(LumaWeights::kBt601, LumaRounding::kScale256); },
       "standard"},
      {"gold ramp",
       [](MapRule& r) {
         r.invulnerability = InvulnerabilityRamp{{0, 0, 0}, {255, 215, 0}};
       },
       "standard"},
      {"no ramp", [](MapRule& r) { r.invulnerability.reset(); }, "standard"},
      {"table 33 solid 45", [](MapRule& r) { r.last_index = 45; }, "standard"},
      {"table 33 nearest to red",
       [](MapRule& r) {
         // RuleNamed never sets a colour for table 33, so this case passes only if the index found
         // gives the same cells as the colour did.
         r.last_colour = RgbValue{255, 0, 0};
       },
       "standard"},
      {"a plain tint under water",
       [](MapRule& r) {
         r.tint = Tint{{0, 64, 96}, 40, TintRule::kPlain, 0.5};
         r.fade = {0, 16, 32};
       },
       "tint tint=004060:40 plain fade=001020"},
      {"an intensity tint",
       [](MapRule& r) {
         r.tint = Tint{{128, 0, 0}, 30, TintRule::kIntensity, 0.6};
         r.fade = {32, 0, 0};
       },
       "tint tint=800000:30 intensity bright=6 fade=200000"},
      {"kept, a fog",
       [](MapRule& r) {
         r.fade = {16, 32, 48};
         // The kept block does not appear in the summary. If the explanation missed it, the cells
         // of colours 224 to 239 would be counted as off or come out differently when the map is
         // made again.
         for (int i = 224; i < 240; ++i) r.keep.set(static_cast<std::size_t>(i));
       },
       "fade fade=102030"},
  };
  for (const NamedRuleCase& c : cases) {
    MapRule rule;
    c.set(rule);
    const Colormap map = GenerateColormap(game->palette, rule);
    const ColormapExplanation explanation = ExplainColormap(game->palette, map);
    EXPECT_EQ(FormText(explanation.light), c.summary_kind) << c.name;
    // Starts at 1 because table 0 is reported as standard under any light rule, a fog included.
    for (int table = 1; table < kLightTableCount; ++table) {
      EXPECT_EQ(explanation.tables[static_cast<std::size_t>(table)].form.kind,
                explanation.light.kind)
          << c.name << ", table " << table;
    }
    EXPECT_EQ(CellsClaimed(explanation), 0) << c.name;
    // Claiming no cell off is not enough by itself: the rule named, run through the generator,
    // must also give the same bytes.
    EXPECT_EQ(CellsDiffering(GenerateColormap(game->palette, RuleNamed(explanation)), map), 0)
        << c.name;
  }
}

// Freedoom's own maps, explained, are made again by the rule the explanation names.
TEST(ColormapExplanationTest, FreedoomsMapsAreMadeAgainByTheRuleNamed) {
  for (const char* iwad : {"freedoom1.wad", "freedoom2.wad", "freedm.wad"}) {
    const std::optional<Game> game = ReadGame(iwad);
    SKIP_WITHOUT(game, iwad);
    const ColormapExplanation explanation = ExplainColormap(game->palette, game->map);
    // The two counts are compared with each other and not with zero, so the test asks that the
    // rule named miss exactly as many cells as the explanation says.
    EXPECT_EQ(CellsDiffering(GenerateColormap(game->palette, RuleNamed(explanation)), game->map),
              CellsClaimed(explanation))
        << iwad;
  }
}

// Tables 0-15 of the standard map and 16-31 of a fog, as radeziz mixes them: the fog's run is
// named with its own fade.
TEST(ColormapExplanationTest, AFogMixedIntoTheStandardMapIsNamedByItsRun) {
  const std::optional<Game> game = ReadGame("freedoom2.wad");
  SKIP_WITHOUT(game, "freedoom2.wad");
  const Colormap fog = GenerateColormap(game->palette, Fade({32, 48, 64}));
  Colormap map = game->map;
  // Copies whole tables, cells 4096 to 8191, so the seam falls exactly between tables 15 and 16.
  std::copy(fog.begin() + 16 * kColourCount, fog.begin() + 32 * kColourCount,
            map.begin() + 16 * kColourCount);
  const ColormapExplanation explanation = ExplainColormap(game->palette, map);
  EXPECT_EQ(explanation.kind, MapKind::kStandard);
  EXPECT_EQ(Departures(explanation), "16-31 fade fade=203040 off 0-0\n");
}

// A palette of colours spread evenly: a cube of 6 x 6 x 7 levels, then four greys.
Palette CubePalette() {
  Palette palette{};
  for (int i = 0; i < kColourCount; ++i) {
    // The first 252 colours are the cube. Red changes fastest, in steps of 51, then green
    // likewise, and blue slowest, in steps of 42 up to 252. Colour 100 has levels 4, 4 and 2,
    // which is (204, 204, 84). Colours 252 to 255 are greys of 50, 100, 150 and 200, so no value
    // overflows a byte.
    const bool cube = i < 252;
    palette[static_cast<std::size_t>(3 * i)] =
        static_cast<std::uint8_t>(cube ? i % 6 * 51 : (i - 251) * 50);
    palette[static_cast<std::size_t>(3 * i + 1)] =
        static_cast<std::uint8_t>(cube ? i / 6 % 6 * 51 : (i - 251) * 50);
    palette[static_cast<std::size_t>(3 * i + 2)] =
        static_cast<std::uint8_t>(cube ? i / 36 * 42 : (i - 251) * 50);
  }
  return palette;
}

// A small map made for a palette of evenly spread colours, one table at a time altered into
// each kind.
struct SyntheticCase {
  // One alteration of the standard map. `alter` may replace the whole map, but only the line of
  // `table` is compared.
  std::string name;
  int table;
  std::function<void(const Palette&, Colormap&)> alter;
  std::string line;  // TableLines' line of `table`
};

TEST(ColormapExplanationTest, EachKindOfTableInASmallMap) {
  const Palette palette = CubePalette();
  const Colormap standard = GenerateColormap(palette, MapRule{});
  // Returns a copy of the table's cells, so a table can be read from a map and written elsewhere
  // in the same map within one call.
  auto table_of = [](const Colormap& map, int table) {
    return std::vector<std::uint8_t>(map.begin() + table * kColourCount,
                                     map.begin() + (table + 1) * kColourCount);
  };
  auto put = [](Colormap& map, int table, const std::vector<std::uint8_t>& cells) {
    std::copy(cells.begin(), cells.end(), map.begin() + table * kColourCount);
  };
  const std::vector<SyntheticCase> cases = {
      {"identity", 20, [](const Palette&, Colormap& map) { SetIdentity(map, 20); },
       "20 identity 0 identity"},
      {"solid, 3 cells off", 20,
       [&](const Palette&, Colormap& map) {
         put(map, 20, std::vector<std::uint8_t>(kColourCount, 7));
         // Cells 1 to 3 get values other than 7, so the table is still named solid, with 3 cells
         // off, and is not taken for custom.
         map[20 * kColourCount + 1] = 1;
         map[20 * kColourCount + 2] = 2;
         map[20 * kColourCount + 3] = 3;
       },
       "20 solid 3 solid index=7"},
      {"copy", 20, [&](const Palette&, Colormap& map) { put(map, 20, table_of(map, 2)); },
       "20 copy 0 copy copy_of=2"},
      {"a copy, 3 cells off", 20,
       [&](const Palette&, Colormap& map) {
         put(map, 20, table_of(map, 2));
         // Flipping a bit makes these three cells differ from table 2 for certain, whatever they
         // held.
         for (int colour : {40, 41, 42}) map[20 * kColourCount + colour] ^= 0x40;
       },
       "20 copy 3 copy copy_of=2"},
      {"standard", 20, [](const Palette&, Colormap&) {}, "20 standard 0 standard"},
      {"standard, 2 cells off", 20,
       [](const Palette&, Colormap& map) {
         map[20 * kColourCount + 30] ^= 1;
         map[20 * kColourCount + 31] ^= 1;
       },
       "20 standard 2 standard"},
      {"fade", 20,
       [](const Palette& p, Colormap& map) {
         // The whole map becomes a fog here, not only table 20, so the fade found is that of the
         // map itself.
         map = GenerateColormap(p, Fade({16, 32, 48}));
       },
       "20 fade 0 fade fade=102030"},
      {"invuln", 32,
       [&](const Palette& p, Colormap& map) {
         put(map, 32, table_of(GenerateColormap(p, Luma(LumaWeights::kBt601)), 32));
       },
       "32 invuln 0 invuln luma=bt601"},
      {"ramp", 32,
       [&](const Palette& p, Colormap& map) {
         put(map, 32, table_of(GenerateColormap(p, Ramp({0, 0, 64}, {240, 255, 0})), 32));
       },
       "32 ramp 0 ramp ramp=000040-F0FF00 luma=bt709"},
      {"custom: 60 cells changed", 20,
       [](const Palette&, Colormap& map) {
         // Changes every fourth cell from 0 to 236, 60 distinct ones. With that many unlike its
         // nearest kind the table is called custom, while the cases above with 2 or 3 cells off
         // keep their kind.
         for (int colour = 0; colour < 60; ++colour) map[20 * kColourCount + colour * 4] ^= 0x80;
       },
       "20 custom 60 standard"},
  };
  for (const SyntheticCase& c : cases) {
    Colormap map = standard;
    c.alter(palette, map);
    const ColormapExplanation explanation = ExplainColormap(palette, map);
    const std::string lines = TableLines(explanation);
    std::string line;
    // Walks the text line by line, counting tables as it goes. It relies on TableLines writing the
    // tables in order and ending each line with a newline, so that the search finds an end each
    // time. If the table's line were absent, `line` would stay empty and the comparison would
    // fail.
    for (std::size_t at = 0, table = 0; at < lines.size(); ++table) {
      const std::size_t end = lines.find('\n', at);
      if (static_cast<int>(table) == c.table) line = lines.substr(at, end - at);
      at = end + 1;
    }
    EXPECT_EQ(line, c.line) << c.name;
  }
}

// Tables alike run together: exact and inexact apart or not, custom ones whatever their
// nearest kinds.
TableForm Form(TableKind kind, int cells_off, int index = 0) {
  // Fields not given here keep their defaults, and the index is printed only for a solid form.
  TableForm form;
  form.kind = kind;
  form.cells_off = cells_off;
  form.index = index;
  return form;
}

TEST(ColormapExplanationTest, RunsOfTablesGroupTablesOfOneForm) {
  std::array<TableExplanation, kTableCount> tables;
  for (int table = 0; table < kTableCount; ++table) {
    tables[static_cast<std::size_t>(table)].table = table;
    tables[static_cast<std::size_t>(table)].form.kind = TableKind::kStandard;
  }
  // Tables 2 and 3 are standard but inexact by different amounts, next to exact neighbours, so the
  // flag passed to RunsOfTables decides whether they join them.
  tables[2].form.cells_off = 2;
  tables[3].form.cells_off = 5;
  tables[4].form.cells_off = 40;
  tables[4].form.kind = TableKind::kCustom;
  tables[4].nearest = Form(TableKind::kStandard, 40);
  tables[5].form.cells_off = 60;
  tables[5].form.kind = TableKind::kCustom;
  // The nearest kinds of tables 4 and 5 differ on purpose, and the two must still make one run.
  tables[5].nearest = Form(TableKind::kSolid, 60, 7);
  tables[32].form = Form(TableKind::kSolid, 0, 7);
  // Solid like table 32 but with another index: parameters count as part of the form, so the two
  // stay apart under either flag.
  tables[33].form = Form(TableKind::kSolid, 1, 9);
  const auto text = [](const std::vector<TableRun>& runs) {
    std::string lines;
    for (const TableRun& run : runs) {
      lines += std::to_string(run.first) + "-" + std::to_string(run.last) + " " +
               FormText(run.form) + " off " + std::to_string(run.least_off) + "-" +
               std::to_string(run.most_off) + (run.departs ? " departs" : "") + "\n";
    }
    return lines;
  };
  // With true, exact and inexact tables are kept apart, so 0-1 and 2-3 are two runs. No line ends
  // in "departs", as runs straight from RunsOfTables do not carry that mark.
  EXPECT_EQ(text(RunsOfTables(tables, true)),
            "0-1 standard off 0-0\n"
            "2-3 standard off 2-5\n"
            "4-5 custom off 40-60\n"
            "6-31 standard off 0-0\n"
            "32-32 solid index=7 off 0-0\n"
            "33-33 solid index=9 off 1-1\n");
  // With false, tables 0 to 3 join and the range of cells off widens to 0-5. The custom run still
  // splits the standard tables, because runs cover adjacent tables only.
  EXPECT_EQ(text(RunsOfTables(tables, false)),
            "0-3 standard off 0-5\n"
            "4-5 custom off 40-60\n"
            "6-31 standard off 0-0\n"
            "32-32 solid index=7 off 0-0\n"
            "33-33 solid index=9 off 1-1\n");
}

}  // namespace
}  // namespace radeziz::colour
