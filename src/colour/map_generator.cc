#include "colour/map_generator.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "colour/monotone_search.h"
#include "colour/shared_work.h"

namespace radeziz::colour {
namespace {

// Measured on Freedoom's palette: 1 thread 3.7 ms a run, 2 3.2, 4 2.8, 8 3.0.
constexpr unsigned kCheapThreads = 4;

unsigned ThreadCount(unsigned asked, const MapRule& rule) {
  if (asked != 0) return asked;
  const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, 64u);
  // A pruned nearest search in RGB or OKLab takes microseconds a column, so that starting more
  // threads than a few costs more than it saves.
  if (rule.metric != Metric::kCiede2000 && !rule.monotone) return std::min(cores, kCheapThreads);
  return cores;
}

std::size_t Cell(int table, int colour) {
  return static_cast<std::size_t>(table) * kColourCount + static_cast<std::size_t>(colour);
}

}  // namespace

Colormap GenerateColormap(PaletteView palette, const MapRule& rule, unsigned threads) {
  const MatchSpace space(palette, rule.metric, rule.candidates);
  Colormap map{};

  // Columns to work out: one per distinct colour that is not kept; kept columns are their own
  // index in every light table. `same_as` sends each column to the first of its colour.
  std::vector<int> columns;
  std::vector<int> same_as(kColourCount);
  for (int colour = 0; colour < kColourCount; ++colour) {
    same_as[colour] = colour;
    if (rule.keep.test(static_cast<std::size_t>(colour))) continue;
    const RgbValue rgb = PaletteRgb(palette, colour);
    for (int earlier : columns) {
      if (PaletteRgb(palette, earlier) == rgb) {
        same_as[colour] = earlier;
        break;
      }
    }
    if (same_as[colour] == colour) columns.push_back(colour);
  }

  // Table 32's targets depend only on the luma.
  std::array<int, 256> luma_of{};
  std::array<int, 256> luma_choice{};
  std::vector<int> lumas;
  if (rule.invulnerability) {
    std::array<bool, 256> seen{};
    for (int colour = 0; colour < kColourCount; ++colour) {
      const std::size_t at = static_cast<std::size_t>(colour) * 3;
      const int luma = LumaOf(palette[at], palette[at + 1], palette[at + 2], rule.luma);
      luma_of[static_cast<std::size_t>(colour)] = luma;
      if (!seen[static_cast<std::size_t>(luma)]) lumas.push_back(luma);
      seen[static_cast<std::size_t>(luma)] = true;
    }
  }

  const std::vector<int>& candidates = space.candidates();
  std::vector<double> lightness;
  for (int index : candidates) lightness.push_back(space.Lightness(index));

  const int column_count = static_cast<int>(columns.size());
  auto work = [&](int item) {
    if (item >= column_count) {
      const int luma = lumas[static_cast<std::size_t>(item - column_count)];
      luma_choice[static_cast<std::size_t>(luma)] =
          space.Nearest(space.PointOf(InvulnerabilityTarget(luma, *rule.invulnerability)));
      return;
    }
    const int colour = columns[static_cast<std::size_t>(item)];
    const RgbValue rgb = PaletteRgb(palette, colour);
    if (!rule.monotone) {
      for (int table = 0; table < kLightTableCount; ++table) {
        map[Cell(table, colour)] =
            static_cast<std::uint8_t>(space.Nearest(space.PointOf(LightTarget(rgb, rule, table))));
      }
      return;
    }
    std::vector<double> distances(kLightTableCount * candidates.size());
    for (int table = 0; table < kLightTableCount; ++table) {
      const MatchPoint target = space.PointOf(LightTarget(rgb, rule, table));
      double* row = distances.data() + static_cast<std::size_t>(table) * candidates.size();
      for (std::size_t k = 0; k < candidates.size(); ++k) {
        row[k] = space.Distance(target, candidates[k]);
      }
    }
    const std::vector<int> chosen = BestMonotoneColumn(distances, kLightTableCount, lightness);
    for (int table = 0; table < kLightTableCount; ++table) {
      map[Cell(table, colour)] = static_cast<std::uint8_t>(
          candidates[static_cast<std::size_t>(chosen[static_cast<std::size_t>(table)])]);
    }
  };
  ShareWork(column_count + static_cast<int>(lumas.size()), ThreadCount(threads, rule), work);

  for (int colour = 0; colour < kColourCount; ++colour) {
    const bool kept = rule.keep.test(static_cast<std::size_t>(colour));
    for (int table = 0; table < kLightTableCount; ++table) {
      map[Cell(table, colour)] =
          kept ? static_cast<std::uint8_t>(colour) : map[Cell(table, same_as[colour])];
    }
    map[Cell(kInvulnerabilityTable, colour)] = static_cast<std::uint8_t>(
        rule.invulnerability ? luma_choice[static_cast<std::size_t>(luma_of[colour])] : colour);
  }
  const std::uint8_t fade = static_cast<std::uint8_t>(space.Nearest(space.PointOf(rule.fade)));
  std::fill(map.begin() + static_cast<std::ptrdiff_t>(Cell(kFadeTable, 0)), map.end(), fade);
  return map;
}

}  // namespace radeziz::colour
