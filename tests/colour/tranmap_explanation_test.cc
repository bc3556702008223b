// Translucency tables explained: each rule's own tables recognised with their percentages and
// orientation on Freedoom's palette, and GZDoom's and dsda-doom's readings of them.
#include "colour/tranmap_explanation.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/direct_rendering.h"
#include "support/sanitized.h"
#include "wad/colormap_file.h"
#include "wad/palette_file.h"

namespace radeziz::colour {
namespace {

constexpr char kFreedoom[] = "/usr/share/games/doom/freedoom2.wad";

struct Game {
  TestPalette palette{};
  Colormap colormap{};
};

std::optional<Game> Freedoom() {
  std::ifstream in(kFreedoom, std::ios::binary);
  if (!in) return std::nullopt;
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  Game game;
  MapInput input = MapInput::InMemory(bytes, kFreedoom);
  game.palette = ReadPaletteFile(input, 0).palette;
  game.colormap = ColormapFile(input).ReadColormap().map;
  return game;
}

#define SKIP_WITHOUT_FREEDOOM(game)            \
  const std::optional<Game> game = Freedoom(); \
  if (!game) GTEST_SKIP() << "no " << kFreedoom << " (apt-get install freedoom)"

struct ExplainCase {
  TranslucencyRecipe recipe;
  TranslucencyRule rule;  // what the explanation names (equal tables go to the first tried)
  int percent;
  TableOrientation orientation;
  // Each explanation tries every rule both ways round, so that a few tables run all of its
  // code; under a sanitizer, which makes each some seconds, only those marked are explained.
  bool sanitized = false;
};

TEST(TranmapExplanationTest, EachRulesTableIsRecognisedOnFreedoomsPalette) {
  SKIP_WITHOUT_FREEDOOM(game);
  auto recipe = [](TranslucencyRule rule, int percent, TableOrientation orientation) {
    TranslucencyRecipe r;
    r.rule = rule;
    r.percent = percent;
    r.orientation = orientation;
    return r;
  };
  const auto bg = TableOrientation::kBackgroundRows;
  const auto fg = TableOrientation::kForegroundRows;
  const ExplainCase cases[] = {
      {recipe(TranslucencyRule::kBoom, 66, bg), TranslucencyRule::kBoom, 66, bg, true},
      {recipe(TranslucencyRule::kBoom, 66, fg), TranslucencyRule::kBoom, 66, fg, true},
      {recipe(TranslucencyRule::kBoom, 3, bg), TranslucencyRule::kBoom, 3, bg},
      {recipe(TranslucencyRule::kBoom, 90, fg), TranslucencyRule::kBoom, 90, fg},
      {recipe(TranslucencyRule::kEditor, 34, bg), TranslucencyRule::kEditor, 34, bg},
      // Linear light at a share of 40 % with the foreground as the row is the same table as
      // 60 % the usual way round.
      {recipe(TranslucencyRule::kLinear, 40, fg), TranslucencyRule::kLinear, 60, bg, true},
      {recipe(TranslucencyRule::kAdditive, 100, bg), TranslucencyRule::kAdditive, 100, bg},
      {recipe(TranslucencyRule::kSubtractive, 100, bg), TranslucencyRule::kSubtractive, 100, bg},
  };
  for (const ExplainCase& c : cases) {
    if (radeziz::testing::kSanitized && !c.sanitized) continue;
    const std::string name = std::string(TranslucencyRuleName(c.recipe.rule)) + " " +
                             std::to_string(c.recipe.percent) + " " +
                             std::string(OrientationName(c.recipe.orientation));
    const TranslucencyExplanation e = ExplainTranslucencyTable(
        game->palette, GenerateTranslucencyTable(game->palette, c.recipe), nullptr);
    EXPECT_EQ(TranslucencyRuleName(e.rule), TranslucencyRuleName(c.rule)) << name;
    EXPECT_EQ(e.percent, c.percent) << name;
    EXPECT_EQ(e.orientation, c.orientation) << name;
    EXPECT_EQ(e.cells_off, 0) << name;
  }
}

TEST(TranmapExplanationTest, GzdoomsAlphaConvergenceAndDsdasReservedIndex) {
  SKIP_WITHOUT_FREEDOOM(game);
  TranslucencyRecipe boom;
  boom.percent = 66;
  const TranslucencyExplanation e = ExplainTranslucencyTable(
      game->palette, GenerateTranslucencyTable(game->palette, boom), &game->colormap);
  EXPECT_EQ(e.gzdoom_alpha, 167);
  EXPECT_FALSE(e.additive);
  // Freedoom's palette holds black twice, and its map sends both alike.
  EXPECT_EQ(e.reserved_index, std::optional<int>(0));
  TranslucencyRecipe half;
  half.percent = 50;
  const TranslucencyTable plain = GenerateTranslucencyTable(game->palette, half);
  EXPECT_DOUBLE_EQ(ExplainTranslucencyTable(game->palette, plain, nullptr).converges,
                   30457.0 / 65536);
  half.converge = true;
  const TranslucencyExplanation converging = ExplainTranslucencyTable(
      game->palette, GenerateTranslucencyTable(game->palette, half), nullptr);
  EXPECT_EQ(converging.converges, 1.0);
  EXPECT_EQ(converging.cells_off, 611);
  // A table whose white background stays white under black reads as additive.
  TranslucencyTable lighten = plain;
  lighten[static_cast<std::size_t>(e.white) * 256 + static_cast<std::size_t>(e.black)] =
      static_cast<std::uint8_t>(e.white);
  EXPECT_TRUE(ExplainTranslucencyTable(game->palette, lighten, nullptr).additive);
}

TEST(TranmapExplanationTest, DsdaReservesTheFirstPairOfEqualColoursMappedAlike) {
  TestPalette palette = MixedPalette(3);
  Colormap map{};
  for (int t = 0; t < 34; ++t) {
    for (int c = 0; c < 256; ++c) map[t * 256 + c] = static_cast<std::uint8_t>(c);
  }
  // MixedPalette repeats colour 9 at 10, 11, 12 and 200; the identity maps them apart.
  EXPECT_EQ(DsdaReservedIndex(palette, map), 255);
  for (int t = 0; t < 32; ++t) map[t * 256 + 11] = map[t * 256 + 200] = 7;
  EXPECT_EQ(DsdaReservedIndex(palette, map), 11);
  map[33 * 256 + 11] = 1;  // tables 32 and 33 do not count
  EXPECT_EQ(DsdaReservedIndex(palette, map), 11);
}

}  // namespace
}  // namespace radeziz::colour
