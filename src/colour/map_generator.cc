#include "colour/map_generator.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <span>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "colour/monotone_search.h"
#include "colour/shared_work.h"

namespace radeziz::colour {
namespace {

// Measured on Freedoom's palette with the search below, for the reference rule: one thread is
// as fast as several, which cost a dozen system calls each to start and end.
constexpr unsigned kCheapThreads = 1;

unsigned ThreadCount(unsigned asked, const MapRule& rule) {
  if (asked != 0) return asked;
  // A pruned nearest search in RGB or OKLab takes microseconds a column: one thread does the
  // whole map in about the time it takes to start others (and asks no core count).
  if (rule.metric != Metric::kCiede2000 && !rule.monotone) return kCheapThreads;
  return std::clamp(std::thread::hardware_concurrency(), 1u, 64u);
}

std::size_t Cell(int table, int colour) {
  return static_cast<std::size_t>(table) * kColourCount + static_cast<std::size_t>(colour);
}

// The best monotone column of tables 0 to 31 for a colour (see monotone_search.h), as palette
// indices. Only the candidates that can lie on it are weighed, which keeps it exact: with m[t]
// the least distance in table t, any column through candidate k in table t totals at least
// d[t][k] + the sum of m[s] over the other tables, so once a monotone column of total U is
// known, a candidate with d[t][k] > m[t] + (U - the sum of all m) can lie on no column as good.
// Such a candidate's distance is left out (infinite), most of them without being computed, the
// ordering axis bounding them; a candidate left out of every table leaves the search.
std::array<int, kLightTableCount> MonotoneColumn(const MatchSpace& space, const RgbValue& rgb,
                                                 const MapRule& rule,
                                                 const std::vector<double>& lightness) {
  const std::vector<int>& candidates = space.candidates();
  const std::size_t count = candidates.size();
  std::array<MatchPoint, kLightTableCount> targets;
  std::array<double, kLightTableCount> least{};
  // A monotone column: the nearest candidate in each table, or the choice of the table above
  // where the nearest is lighter than that.
  int hint = -1;
  double least_total = 0;
  double column_total = 0;
  std::size_t above = 0;
  for (int table = 0; table < kLightTableCount; ++table) {
    const std::size_t t = static_cast<std::size_t>(table);
    targets[t] = space.PointOf(LightTarget(rgb, rule, table));
    hint = space.Nearest(targets[t], &least[t], hint);
    const std::size_t position = static_cast<std::size_t>(
        std::lower_bound(candidates.begin(), candidates.end(), hint) - candidates.begin());
    least_total += least[t];
    if (table > 0 && lightness[position] > lightness[above]) {
      column_total += space.Distance(targets[t], candidates[above]);
    } else {
      above = position;
      column_total += least[t];
    }
  }
  // The margin covers the rounding of the sums, so that a column the search would find as
  // good, computed as it computes, is never left out (nor one tied with the best by rounding,
  // even where the nearest candidates make a monotone column themselves).
  const double slack = column_total - least_total + 1e-9 * (1 + column_total);
  std::vector<double> distances(kLightTableCount * count);
  std::vector<bool> weighed(count, false);
  for (std::size_t t = 0; t < targets.size(); ++t) {
    const std::span<double> row(distances.data() + t * count, count);
    space.DistancesWithin(targets[t], least[t] + slack, row);
    for (std::size_t k = 0; k < count; ++k) {
      if (row[k] != INFINITY) weighed[k] = true;
    }
  }
  std::vector<std::size_t> kept;
  for (std::size_t k = 0; k < count; ++k) {
    if (weighed[k]) kept.push_back(k);
  }
  std::vector<double> kept_distances;
  kept_distances.reserve(kLightTableCount * kept.size());
  for (std::size_t t = 0; t < targets.size(); ++t) {
    for (std::size_t k : kept) kept_distances.push_back(distances[t * count + k]);
  }
  std::vector<double> kept_lightness;
  for (std::size_t k : kept) kept_lightness.push_back(lightness[k]);
  const std::vector<int> chosen =
      BestMonotoneColumn(kept_distances, kLightTableCount, kept_lightness);
  std::array<int, kLightTableCount> column{};
  for (std::size_t t = 0; t < column.size(); ++t) {
    column[t] = candidates[kept[static_cast<std::size_t>(chosen[t])]];
  }
  return column;
}

}  // namespace

Colormap GenerateColormap(PaletteView palette, const MapRule& rule, unsigned threads) {
  const MatchSpace space(palette, rule.metric, rule.candidates);
  Colormap map{};

  // Columns to work out: one per distinct colour that is not kept; kept columns are their own
  // index in every light table. `same_as` sends each column to the first of its colour.
  std::vector<int> columns;
  std::vector<int> same_as(kColourCount);
  std::unordered_map<std::uint32_t, int> first_of;  // by the colour's 24 bits
  for (int colour = 0; colour < kColourCount; ++colour) {
    same_as[colour] = colour;
    if (rule.keep.test(static_cast<std::size_t>(colour))) continue;
    const std::size_t at = static_cast<std::size_t>(colour) * 3;
    const std::uint32_t bits =
        std::uint32_t{palette[at]} << 16 | std::uint32_t{palette[at + 1]} << 8 | palette[at + 2];
    const auto [first, added] = first_of.try_emplace(bits, colour);
    same_as[colour] = first->second;
    if (added) columns.push_back(colour);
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
      // Each table's choice is near the next one's target, which it bounds at once.
      int hint = -1;
      for (int table = 0; table < kLightTableCount; ++table) {
        hint = space.Nearest(space.PointOf(LightTarget(rgb, rule, table)), nullptr, hint);
        map[Cell(table, colour)] = static_cast<std::uint8_t>(hint);
      }
      return;
    }
    const std::array<int, kLightTableCount> chosen = MonotoneColumn(space, rgb, rule, lightness);
    for (int table = 0; table < kLightTableCount; ++table) {
      map[Cell(table, colour)] = static_cast<std::uint8_t>(chosen[static_cast<std::size_t>(table)]);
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
  const std::uint8_t fade = static_cast<std::uint8_t>(LastTableIndex(space, rule));
  std::fill(map.begin() + static_cast<std::ptrdiff_t>(Cell(kFadeTable, 0)), map.end(), fade);
  return map;
}

}  // namespace radeziz::colour
