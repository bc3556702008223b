#include "colour/tranmap_explanation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace radeziz::colour {
namespace {

std::size_t Cell(int row, int column) {
  return static_cast<std::size_t>(row) * kColourCount + static_cast<std::size_t>(column);
}

int Channel(PaletteView palette, int index, int channel) {
  return palette[static_cast<std::size_t>(index) * 3 + static_cast<std::size_t>(channel)];
}

// The palette index of 0-254 nearest to `rgb` by the squared RGB distance, the lowest of
// equally near ones.
int NearestBelow255(PaletteView palette, int r, int g, int b) {
  int best = 0;
  long best_distance = -1;
  for (int index = 0; index < 255; ++index) {
    const long dr = Channel(palette, index, 0) - r;
    const long dg = Channel(palette, index, 1) - g;
    const long db = Channel(palette, index, 2) - b;
    const long d = dr * dr + dg * dg + db * db;
    if (best_distance < 0 || d < best_distance) {
      best = index;
      best_distance = d;
    }
  }
  return best;
}

// The foreground's share that best explains the table's colours, by least squares over every
// pair of distinct colours: per channel, P[T] - P[b] against P[f] - P[b], the channels run
// through `curve` first (identity for sRGB, linear light for the linear rule).
template <typename Curve>
double EstimatedShare(PaletteView palette, const TranslucencyTable& table, Curve curve) {
  std::array<double, kPaletteSize> values{};
  for (std::size_t i = 0; i < kPaletteSize; ++i) values[i] = curve(palette[i]);
  double along = 0;
  double squared = 0;
  for (int b = 0; b < kColourCount; ++b) {
    for (int f = 0; f < kColourCount; ++f) {
      const int t = table[Cell(b, f)];
      for (std::size_t c = 0; c < 3; ++c) {
        const double span = values[static_cast<std::size_t>(f) * 3 + c] -
                            values[static_cast<std::size_t>(b) * 3 + c];
        along += (values[static_cast<std::size_t>(t) * 3 + c] -
                  values[static_cast<std::size_t>(b) * 3 + c]) *
                 span;
        squared += span * span;
      }
    }
  }
  return squared > 0 ? along / squared : 0;
}

int CellsOff(const TranslucencyTable& x, const TranslucencyTable& y) {
  int off = 0;
  for (int cell = 0; cell < kTranslucencySize; ++cell) off += x[cell] != y[cell];
  return off;
}

// The share of pairs whose iterate reaches the background's colour, in a table of background
// rows. Per row the map x -> T[b][x] is a function on 256 points: each point is settled once.
double ConvergingShare(PaletteView palette, const TranslucencyTable& table) {
  long reaching = 0;
  for (int b = 0; b < kColourCount; ++b) {
    // 0 unknown, 1 on the path being followed, 2 reaches, 3 never does
    std::array<std::uint8_t, kColourCount> state{};
    for (int start = 0; start < kColourCount; ++start) {
      std::vector<int> path;
      int x = start;
      while (state[static_cast<std::size_t>(x)] == 0) {
        bool home = true;
        for (int c = 0; c < 3; ++c) home &= Channel(palette, x, c) == Channel(palette, b, c);
        if (home) {
          state[static_cast<std::size_t>(x)] = 2;
          break;
        }
        state[static_cast<std::size_t>(x)] = 1;
        path.push_back(x);
        x = table[Cell(b, x)];
      }
      // A point met again on its own path is a cycle without the background.
      const std::uint8_t end = state[static_cast<std::size_t>(x)] == 2 ? 2 : 3;
      for (int point : path) state[static_cast<std::size_t>(point)] = end;
      reaching += state[static_cast<std::size_t>(start)] == 2;
    }
  }
  return static_cast<double>(reaching) / kTranslucencySize;
}

}  // namespace

int DsdaReservedIndex(PaletteView palette, const Colormap& colormap) {
  for (int low = 0; low < kColourCount; ++low) {
    for (int high = low + 1; high < kColourCount; ++high) {
      bool alike = true;
      for (int c = 0; c < 3 && alike; ++c)
        alike = Channel(palette, low, c) == Channel(palette, high, c);
      for (int t = 0; t < kLightTableCount && alike; ++t) {
        alike = colormap[Cell(t, low)] == colormap[Cell(t, high)];
      }
      if (alike) return low;
    }
  }
  return 255;
}

TranslucencyExplanation ExplainTranslucencyTable(PaletteView palette,
                                                 const TranslucencyTable& table,
                                                 const Colormap* colormap) {
  TranslucencyExplanation e;
  const TranslucencyTable transposed = Transposed(table);
  bool first = true;
  // The cells off of the recipe, the fewer of the two ways round, kept as the best when fewer
  // than the best so far.
  auto consider = [&](TranslucencyRule rule, int percent) {
    TranslucencyRecipe recipe;
    recipe.rule = rule;
    recipe.percent = percent;
    const TranslucencyTable made = GenerateTranslucencyTable(palette, recipe);
    int least = kTranslucencySize;
    for (TableOrientation orientation :
         {TableOrientation::kBackgroundRows, TableOrientation::kForegroundRows}) {
      const int off =
          CellsOff(made, orientation == TableOrientation::kBackgroundRows ? table : transposed);
      least = std::min(least, off);
      if (first || off < e.cells_off) {
        e.rule = rule;
        e.percent = percent;
        e.orientation = orientation;
        e.cells_off = off;
        first = false;
      }
    }
    return least;
  };
  // The blend is estimated both ways round; from each estimate the percentage moves each way
  // while the cells off do not grow (they fall towards the table's own percentage).
  const auto srgb = [](double v) { return v; };
  const auto linear = [](double v) { return LinearChannel(v); };
  for (TranslucencyRule rule :
       {TranslucencyRule::kBoom, TranslucencyRule::kEditor, TranslucencyRule::kLinear}) {
    std::array<int, 101> tried;
    tried.fill(-1);
    auto off_at = [&](int percent) {
      int& off = tried[static_cast<std::size_t>(percent)];
      if (off < 0) off = consider(rule, percent);
      return off;
    };
    for (const TranslucencyTable* way : {&table, &transposed}) {
      const double share = rule == TranslucencyRule::kLinear ? EstimatedShare(palette, *way, linear)
                                                             : EstimatedShare(palette, *way, srgb);
      const int centre = static_cast<int>(std::lround(std::clamp(share, 0.0, 1.0) * 100));
      const int at_centre = off_at(centre);
      for (int step : {-1, 1}) {
        int last = at_centre;
        for (int p = centre + step; p >= 0 && p <= 100; p += step) {
          const int off = off_at(p);
          if (off > last) break;
          last = off;
        }
      }
    }
  }
  consider(TranslucencyRule::kAdditive, 100);
  consider(TranslucencyRule::kSubtractive, 100);

  e.converges = ConvergingShare(
      palette, e.orientation == TableOrientation::kBackgroundRows ? table : transposed);
  e.black = NearestBelow255(palette, 0, 0, 0);
  e.white = NearestBelow255(palette, 255, 255, 255);
  e.gzdoom_alpha = Channel(palette, table[Cell(e.black, e.white)], 0);
  e.additive = Channel(palette, table[Cell(e.white, e.black)], 0) == 255;
  if (colormap != nullptr) e.reserved_index = DsdaReservedIndex(palette, *colormap);
  return e;
}

}  // namespace radeziz::colour
