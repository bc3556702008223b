// The translucency tables against the rules read plainly: every candidate scored for every cell,
// on small palettes full of equal colours and on Freedoom's.
#include "colour/translucency_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/direct_rendering.h"
#include "support/sanitized.h"
#include "wad/palette_file.h"

namespace radeziz::colour {
namespace {

constexpr char kFreedoom[] = "/usr/share/games/doom/freedoom2.wad";

// Returns nothing when the archive cannot be opened, which lets the tests that need it skip
// instead of fail.
std::optional<TestPalette> FreedoomPalette() {
  std::ifstream in(kFreedoom, std::ios::binary);
  if (!in) return std::nullopt;
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  MapInput input = MapInput::InMemory(bytes, kFreedoom);
  return ReadPaletteFile(input, 0).palette;
}

// A macro and not a function, because it declares the palette in the test's own scope and
// GTEST_SKIP has to return from the test itself.
#define SKIP_WITHOUT_FREEDOOM(palette)                          \
  const std::optional<TestPalette> palette = FreedoomPalette(); \
  if (!palette) GTEST_SKIP() << "no " << kFreedoom << " (apt-get install freedoom)"

// Eight colours, each repeated 32 times: every cell has 32 equally near candidates.
TestPalette RepeatedPalette() {
  const int colours[8][3] = {{0, 0, 0},     {255, 255, 255}, {200, 30, 30},  {30, 200, 30},
                             {30, 30, 200}, {128, 128, 128}, {250, 200, 20}, {90, 60, 30}};
  TestPalette palette{};
  for (int i = 0; i < kColourCount; ++i) {
    for (int channel = 0; channel < 3; ++channel) {
      // 5 and 8 share no factor, so any eight neighbouring indices hold all eight colours, in the
      // order 0, 5, 2, 7, 4, 1, 6, 3. Equal colours are therefore 8 indices apart, not side by
      // side.
      palette[3 * i + channel] = static_cast<std::uint8_t>(colours[(i * 5) % 8][channel]);
    }
  }
  return palette;
}

int Channel(const TestPalette& palette, int index, int channel) {
  return palette[3 * index + channel];
}

double Encode(double x) {
  double v = x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1 / 2.4) - 0.055;
  v = v < 0 ? 0 : (v > 1 ? 1 : v);
  return static_cast<int>(v * 255 + 0.5);
}

// The inverse curve, from a palette byte to linear light between 0 and 1.
double Decode(int value) {
  const double v = value / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// The rule's target per channel on the palette's scale, as the rule is written.
RgbValue PlainTarget(const TestPalette& palette, const TranslucencyRecipe& recipe, int b, int f) {
  double t[3];
  const int pct = recipe.percent;
  for (int ch = 0; ch < 3; ++ch) {
    const int bv = Channel(palette, b, ch);
    const int fv = Channel(palette, f, ch);
    switch (recipe.rule) {
      case TranslucencyRule::kBoom: {
        // The weight is cut down to a whole number of 4096ths: 66 % gives 270336 / 100 = 2703. The
        // target below keeps its fraction, so 255 over 0 is 2703 * 255 / 4096, about 168.28.
        const int w1 = (pct << 12) / 100;
        t[ch] = (w1 * fv + (4096 - w1) * bv) / 4096.0;
        break;
      }
      case TranslucencyRule::kEditor: {
        // Here the weight is in 255ths and the target is itself rounded to a whole number. At 50 %
        // the weight is 12800 / 100 = 128, and 200 over 30 gives (25600 + 3810 + 127) / 255 = 115.
        const int a = (pct * 255 + 50) / 100;
        t[ch] = (a * fv + (255 - a) * bv + 127) / 255;
        break;
      }
      case TranslucencyRule::kLinear: {
        const double a = pct / 100.0;
        // The mix is made in linear light, so white over black at 50 % comes out as 188, not about
        // 128.
        t[ch] = Encode(a * Decode(fv) + (1 - a) * Decode(bv));
        break;
      }
      case TranslucencyRule::kAdditive:
        // The foreground's full light plus half the background's, capped at full light. The
        // percentage plays no part: black over white gives 188 whatever it is.
        t[ch] = Encode(std::min(Decode(fv) + 0.5 * Decode(bv), 1.0));
        break;
      case TranslucencyRule::kSubtractive:
        // Subtracts the palette bytes themselves, not linear light, and stops at 0. The percentage
        // is not read here either.
        t[ch] = std::max(bv - fv, 0);
        break;
    }
  }
  return {t[0], t[1], t[2]};
}

// Every cell by scoring every allowed candidate: Boom's scan from 255 down with a strictly
// smaller score winning for boom and subtractive, the lowest index of the least squared distance
// (or of the metric's least distance) for the others.
TranslucencyTable PlainTable(const TestPalette& palette, const TranslucencyRecipe& recipe,
                             int row_step = 1) {
  // The space covers all indices because the converge rule also measures colours outside the
  // candidates; the recipe's own restriction is applied in `allowed`.
  const MatchSpace space(palette, recipe.metric, AllIndices());
  TranslucencyTable table{};
  // Rows passed over by the step stay zero, so a comparison has to use the same step.
  for (int b = 0; b < kColourCount; b += row_step) {
    const MatchPoint background = space.PointOf(PaletteRgb(palette, b));
    for (int f = 0; f < kColourCount; ++f) {
      // Keeping a foreground comes before everything else: neither the candidates nor converge can
      // change such a cell.
      if (recipe.keep.test(f)) {
        table[b * 256 + f] = static_cast<std::uint8_t>(f);
        continue;
      }
      // With converge, the background itself is allowed even outside the candidates, so the search
      // has at least one choice. Any other colour must be strictly nearer to the background than
      // the foreground is. That makes each repeated blend move closer and rules out cycles; when f
      // equals b, nothing is nearer and b is the result.
      auto allowed = [&](int c) {
        if (recipe.converge && c == b) return true;
        if (!recipe.candidates.test(c)) return false;
        return !recipe.converge || space.Distance(background, c) < space.Distance(background, f);
      };
      const RgbValue target = PlainTarget(palette, recipe, b, f);
      const MatchPoint point = space.PointOf(target);
      // The downward scan belongs to two rules under the RGB metric alone. With a perceptual
      // metric those rules also give ties to the lowest index.
      const bool highest =
          recipe.metric == Metric::kRgb &&
          (recipe.rule == TranslucencyRule::kBoom || recipe.rule == TranslucencyRule::kSubtractive);
      int best = -1;
      double best_score = 0;
      for (int k = 0; k < 256; ++k) {
        const int c = highest ? 255 - k : k;
        if (!allowed(c)) continue;
        double score = space.Distance(point, c);
        // The integer score is 2048 times the squared distance, less a part that depends on the
        // target alone, so the order is the same and ties are exact. With a target of 1.5 in one
        // channel and 0 in the others, T is 6144: a value of 1 scores 2048 - 6144 = -4096 and a
        // value of 2 scores 8192 - 12288 = -4096.
        if (highest) {
          // 2048 |P[c]|^2 - P[c] . T with T = 4096 * target, in integers.
          long long s = 0;
          const double tt[3] = {target.r, target.g, target.b};
          for (int ch = 0; ch < 3; ++ch) {
            const long long p = Channel(palette, c, ch);
            s += 2048 * p * p - p * std::llround(tt[ch] * 4096);
          }
          score = static_cast<double>(s);
        }
        // A strict comparison keeps the first of equal scores, which makes the scan's direction
        // the tie rule.
        if (best < 0 || score < best_score) {
          best = c;
          best_score = score;
        }
      }
      // The recipe has to allow at least one colour for each cell that is not kept; otherwise
      // `best` would still be -1 here.
      table[b * 256 + f] = static_cast<std::uint8_t>(best);
    }
  }
  // The work above is done with backgrounds as rows. After transposing, the sampled backgrounds
  // are columns.
  if (recipe.orientation == TableOrientation::kForegroundRows) return Transposed(table);
  return table;
}

// The cells where `made` and `plain` differ, in the rows that `plain` filled.
int CellsOff(const TranslucencyTable& made, const TranslucencyTable& plain, int row_step,
             TableOrientation orientation) {
  int off = 0;
  for (int b = 0; b < kColourCount; b += row_step) {
    for (int f = 0; f < kColourCount; ++f) {
      // The step runs over backgrounds in either orientation, so the cell's place depends on it:
      // background 7 with foreground 2 is cell 7 * 256 + 2 = 1794, or 2 * 256 + 7 = 519 when
      // foregrounds are the rows.
      const int cell = orientation == TableOrientation::kBackgroundRows ? b * 256 + f : f * 256 + b;
      off += made[cell] != plain[cell];
    }
  }
  return off;
}

// The plain score is held against a sample of the rows, every 7th (every 31st for the slower
// perceptual metrics); under a sanitizer every 37th and every 127th, so that a test stays
// within seconds there too.
constexpr int kRowStep = radeziz::testing::kSanitized ? 37 : 7;
// Step 31 samples nine backgrounds, 0 to 248; step 127 samples three: 0, 127 and 254.
constexpr int kPerceptualRowStep = radeziz::testing::kSanitized ? 127 : 31;

struct RecipeCase {
  std::string name;
  TranslucencyRecipe recipe;
  int row_step = kRowStep;
};

std::vector<RecipeCase> RecipeCases() {
  std::vector<RecipeCase> cases;
  for (TranslucencyRule rule :
       {TranslucencyRule::kBoom, TranslucencyRule::kEditor, TranslucencyRule::kLinear,
        TranslucencyRule::kAdditive, TranslucencyRule::kSubtractive}) {
    // PlainTarget ignores the percentage for additive and subtractive, so the four subtractive
    // cases all expect the same table.
    const std::vector<int> percents = rule == TranslucencyRule::kAdditive
                                          ? std::vector<int>{100}
                                          : std::vector<int>{0, 34, 66, 100};
    for (int percent : percents) {
      TranslucencyRecipe recipe;
      recipe.rule = rule;
      recipe.percent = percent;
      cases.push_back(
          {std::string(TranslucencyRuleName(rule)) + " " + std::to_string(percent), recipe});
    }
  }
  TranslucencyRecipe converge;
  converge.percent = 50;
  converge.converge = true;
  cases.push_back({"boom 50 converge", converge});
  TranslucencyRecipe editor_converge = converge;
  editor_converge.rule = TranslucencyRule::kEditor;
  cases.push_back({"editor 50 converge", editor_converge});
  TranslucencyRecipe fg_rows;
  fg_rows.percent = 25;
  fg_rows.orientation = TableOrientation::kForegroundRows;
  cases.push_back({"boom 25 fg-rows", fg_rows});
  TranslucencyRecipe kept;
  kept.percent = 66;
  // The kept colours 176 to 191 lie outside the candidates 0 to 167, so they can appear in the
  // table only by being kept.
  for (int i = 176; i < 192; ++i) kept.keep.set(i);
  kept.candidates.reset();
  for (int i = 0; i < 168; ++i) kept.candidates.set(i);
  cases.push_back({"boom 66 keep 176-191 from 0-167", kept});
  TranslucencyRecipe kept_converge = kept;
  // Backgrounds above 167 are not candidates, yet converge must still let a cell end on them.
  kept_converge.converge = true;
  cases.push_back({"boom 66 keep, from, converge", kept_converge});
  for (Metric metric : {Metric::kCiede2000, Metric::kOklab}) {
    TranslucencyRecipe recipe;
    recipe.percent = 66;
    recipe.metric = metric;
    cases.push_back({"boom 66 " + std::string(MetricName(metric)), recipe, kPerceptualRowStep});
    // The first case was stored as a copy, so the recipe can be changed for the second, which
    // keeps the metric and the 66 %.
    recipe.rule = TranslucencyRule::kSubtractive;
    recipe.converge = true;
    cases.push_back(
        {"subtractive converge " + std::string(MetricName(metric)), recipe, kPerceptualRowStep});
  }
  return cases;
}

// The table under test is made in full; the plain one is filled just in the sampled rows, and
// CellsOff reads those alone.
void ExpectPlain(const TestPalette& palette, const std::string& palette_name) {
  for (const RecipeCase& c : RecipeCases()) {
    const TranslucencyTable made = GenerateTranslucencyTable(palette, c.recipe);
    const TranslucencyTable plain = PlainTable(palette, c.recipe, c.row_step);
    EXPECT_EQ(CellsOff(made, plain, c.row_step, c.recipe.orientation), 0)
        << c.name << " on " << palette_name;
  }
}

TEST(TranslucencyTableTest, EveryRuleIsThePlainScoreOnSmallPalettes) {
  ExpectPlain(RepeatedPalette(), "the repeated palette");
  ExpectPlain(MixedPalette(7), "mixed palette 7");
}

TEST(TranslucencyTableTest, EveryRuleIsThePlainScoreOnFreedoomsPalette) {
  SKIP_WITHOUT_FREEDOOM(palette);
  ExpectPlain(*palette, "Freedoom's palette");
}

TEST(TranslucencyTableTest, TheRulesIntegersAsWritten) {
  // 66 * 4096 / 100 is 2703.36, and the fraction is dropped.
  EXPECT_EQ(BoomForegroundWeight(66), 2703);
  EXPECT_EQ(BoomForegroundWeight(100), 4096);
  EXPECT_EQ(BoomForegroundWeight(0), 0);
  TestPalette palette{};
  palette[0] = 255;  // colour 0 is red, colour 1 black
  TranslucencyRecipe editor;
  editor.rule = TranslucencyRule::kEditor;
  editor.percent = 34;  // alpha 87: (87 * 255 + 127) / 255 = 87
  // The arguments are background, then foreground, and the result is in 4096ths of a palette step.
  // The editor rule's whole 87 is therefore scaled up by 4096, while Boom's weight times 255 is
  // already on that scale.
  EXPECT_EQ(TranslucencyTarget(palette, editor, 1, 0), (BlendTarget{87 * 4096, 0, 0}));
  TranslucencyRecipe boom;
  boom.percent = 66;
  EXPECT_EQ(TranslucencyTarget(palette, boom, 1, 0), (BlendTarget{2703 * 255, 0, 0}));
  // With the colours swapped, red is the background and keeps the remaining weight, 4096 - 2703 =
  // 1393.
  EXPECT_EQ(TranslucencyTarget(palette, boom, 0, 1), (BlendTarget{(4096 - 2703) * 255, 0, 0}));
}

TEST(TranslucencyTableTest, EqualScoresGoToTheRuleSideOfTheIndices) {
  // Every colour equal: boom and subtractive give 255, the others 0, in every cell.
  const TestPalette grey = [] {
    TestPalette palette{};
    palette.fill(100);
    return palette;
  }();
  for (TranslucencyRule rule : {TranslucencyRule::kBoom, TranslucencyRule::kSubtractive,
                                TranslucencyRule::kEditor, TranslucencyRule::kLinear}) {
    TranslucencyRecipe recipe;
    recipe.rule = rule;
    const TranslucencyTable table = GenerateTranslucencyTable(grey, recipe);
    const int expected =
        rule == TranslucencyRule::kBoom || rule == TranslucencyRule::kSubtractive ? 255 : 0;
    // The set gathers the distinct values of the whole table, so one cell with another index is
    // enough to fail.
    EXPECT_EQ(std::set<int>(table.begin(), table.end()), std::set<int>{expected})
        << TranslucencyRuleName(rule);
  }
}

TEST(TranslucencyTableTest, EveryBoomPercentageGivesItsOwnTableOnFreedoom) {
  SKIP_WITHOUT_FREEDOOM(palette);
  // A set holds equal tables once, so two percentages with the same table would leave fewer than
  // 101.
  std::set<TranslucencyTable> tables;
  for (int percent = 0; percent <= 100; ++percent) {
    TranslucencyRecipe recipe;
    recipe.percent = percent;
    tables.insert(GenerateTranslucencyTable(*palette, recipe));
  }
  EXPECT_EQ(tables.size(), 101u);
}

// The number of steps x <- T[b][x] takes from x = f to the background's colour, or -1 when it
// has not got there in 256.
int StepsToBackground(const TestPalette& palette, const TranslucencyTable& table, int b, int f) {
  const RgbValue background = PaletteRgb(palette, b);
  int x = f;
  for (int step = 0; step <= 256; ++step) {
    // Colours are compared, not indices, because a palette can hold the background's colour more
    // than once. A foreground of that colour takes 0 steps.
    if (PaletteRgb(palette, x) == background) return step;
    // The next index depends on the current one alone, and there are 256 of them, so a walk that
    // has not arrived after 256 steps is going round in a cycle.
    x = table[b * 256 + x];
  }
  return -1;
}

TEST(TranslucencyTableTest, ConvergeEndsEveryPairOnTheBackgroundOnFreedoom) {
  SKIP_WITHOUT_FREEDOOM(palette);
  TranslucencyRecipe recipe;
  recipe.percent = 50;
  const TranslucencyTable plain = GenerateTranslucencyTable(*palette, recipe);
  recipe.converge = true;
  const TranslucencyTable converging = GenerateTranslucencyTable(*palette, recipe);
  int changed = 0;
  // Converge may alter just the cells whose plain choice was no nearer to the background than the
  // foreground was: 611 of 65536 here.
  for (int cell = 0; cell < kTranslucencySize; ++cell) changed += plain[cell] != converging[cell];
  EXPECT_EQ(changed, 611);
  int plain_reaching = 0;
  int longest = 0;
  for (int b = 0; b < kColourCount; ++b) {
    for (int f = 0; f < kColourCount; ++f) {
      const int steps = StepsToBackground(*palette, converging, b, f);
      ASSERT_GE(steps, 0) << b << " " << f;
      longest = std::max(longest, steps);
      // The plain table is walked as a contrast: fewer than half of its 65536 pairs, 30457, reach
      // the background, while the converging table must bring each pair there.
      plain_reaching += StepsToBackground(*palette, plain, b, f) >= 0;
    }
  }
  // The longest walk pins the speed too: a change to the choice of cells could still converge but
  // take a different number of steps.
  EXPECT_EQ(longest, 8);
  EXPECT_EQ(plain_reaching, 30457);
}

}  // namespace
}  // namespace radeziz::colour
