// The reference rule against the maps that Freedoom ships (Debian's freedoom and freedm), and
// the perceptual matches measured on Freedoom's palette.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "colour/map_generator.h"
#include "colour/map_quality.h"
#include "support/direct_rendering.h"
#include "support/game_lumps.h"
#include "wad/wad_records.h"

namespace radeziz::colour {
namespace {

constexpr char kGameData[] = "/usr/share/games/doom/";

// The first `size` bytes of lump `name` of the WAD archive at `path`; nothing when the file is
// missing.
std::optional<std::vector<std::uint8_t>> ReadLump(const std::string& path, std::string_view name,
                                                  std::size_t size) {
  std::optional<std::vector<std::uint8_t>> lump = ReadGameLump(path, name, size);
  if (lump && lump->empty()) {
    ADD_FAILURE() << path << " has no " << name;
    return std::nullopt;
  }
  return lump;
}

struct GameMaps {
  TestPalette palette{};
  Colormap shipped{};
};

std::optional<GameMaps> ReadGame(const std::string& iwad) {
  const auto palette = ReadLump(kGameData + iwad, "PLAYPAL", kPaletteSize);
  const auto map = ReadLump(kGameData + iwad, "COLORMAP", kColormapSize);
  if (!palette || !map) return std::nullopt;
  GameMaps game;
  std::copy(palette->begin(), palette->end(), game.palette.begin());
  std::copy(map->begin(), map->end(), game.shipped.begin());
  return game;
}

TEST(FreedoomMapsTest, TheReferenceRuleGivesEachShippedMapByteForByte) {
  int found = 0;
  for (const char* iwad : {"freedoom1.wad", "freedoom2.wad", "freedm.wad"}) {
    const std::optional<GameMaps> game = ReadGame(iwad);
    if (!game) continue;
    ++found;
    const Colormap made = GenerateColormap(game->palette, MapRule{});
    int differing = 0;
    for (std::size_t i = 0; i < made.size(); ++i) differing += made[i] != game->shipped[i];
    EXPECT_EQ(differing, 0) << iwad;
  }
  if (found < 3) {
    GTEST_SKIP() << "the Freedoom IWADs are not all in " << kGameData
                 << " (apt-get install freedoom freedm)";
  }
}

TEST(FreedoomMapsTest, PerceptualMatchesOnFreedoomsPalette) {
  const std::optional<GameMaps> game = ReadGame("freedoom2.wad");
  if (!game) GTEST_SKIP() << "no " << kGameData << "freedoom2.wad (apt-get install freedoom)";
  MapRule rule;
  rule.metric = Metric::kCiede2000;

  // The shipped light tables, from their exact targets.
  const MapQuality shipped = MeasureLightTables(game->palette, game->shipped, rule);
  EXPECT_EQ(shipped.cells, 8192);
  EXPECT_NEAR(shipped.mean, 3.72, 0.005);
  EXPECT_NEAR(shipped.worst, 27.7, 0.05);
  EXPECT_EQ(shipped.rises, 35);

  // The nearest colour of each cell: closer, but brightening more often.
  const MapQuality nearest =
      MeasureLightTables(game->palette, GenerateColormap(game->palette, rule), rule);
  EXPECT_NEAR(nearest.mean, 3.04, 0.005);
  EXPECT_EQ(nearest.rises, 66);

  // The exact monotone search: the least total with no rise at all.
  rule.monotone = true;
  const MapQuality monotone =
      MeasureLightTables(game->palette, GenerateColormap(game->palette, rule), rule);
  EXPECT_NEAR(monotone.total, 24952.58, 0.005);
  // Column by column the least total there is, found here by the plainest recurrence (every
  // 8th colour, to keep the test short).
  const Colormap map = GenerateColormap(game->palette, rule);
  const MatchSpace space(game->palette, rule.metric, rule.candidates);
  for (int c = 0; c < kColourCount; c += 8) {
    std::vector<MatchPoint> targets;
    double total = 0;
    for (int table = 0; table < kLightTableCount; ++table) {
      targets.push_back(space.PointOf(LightTarget(PaletteRgb(game->palette, c), rule, table)));
      total += space.Distance(targets.back(), MapEntry(map, table, c));
    }
    EXPECT_NEAR(total, LeastMonotoneTotal(space, targets), 1e-6) << "colour " << c;
  }
  EXPECT_NEAR(monotone.mean, 3.046, 0.0005);
  EXPECT_EQ(monotone.rises, 0);
}

}  // namespace
}  // namespace radeziz::colour
