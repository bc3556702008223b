#include "colour/map_measures.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "colour/map_generator.h"
#include "colour/map_searches.h"

namespace radeziz::colour {

// Distances from the exact targets of the map's light rule, and lightness that rises down a
// column.
void MeasureLight(const Palette& palette, const Colormap& map, const MatchSpace& space,
                  const MapRule& light_rule, ColormapExplanation& explanation) {
  const PaletteView view(palette);
  std::array<LabPoint, kColourCount> lab;
  for (int colour = 0; colour < kColourCount; ++colour) {
    lab[static_cast<std::size_t>(colour)] = LabPointOf(CielabOf(PaletteRgb(view, colour)));
  }
  double total = 0;
  int cells = 0;
  for (int table = 0; table < kLightTableCount; ++table) {
    TableExplanation& entry = explanation.tables[static_cast<std::size_t>(table)];
    // A standard table is measured against black, a table of a fade against its fade.
    MapRule table_rule = light_rule;
    if (entry.form.kind == TableKind::kFade) table_rule.fade = ValueOf(entry.form.fade);
    if (entry.form.kind == TableKind::kStandard) table_rule.fade = {};
    double table_total = 0;
    int table_cells = 0;
    for (int colour = 0; colour < kColourCount; ++colour) {
      const int chosen = map[MapCell(table, colour)];
      if (table > 0 && space.Lightness(chosen) > space.Lightness(map[MapCell(table - 1, colour)])) {
        explanation.lightness_rises.push_back({table, colour});
      }
      if (explanation.kept.test(static_cast<std::size_t>(colour))) continue;
      const LabPoint target =
          LabPointOf(CielabOf(LightTarget(PaletteRgb(view, colour), table_rule, table)));
      const double distance = Ciede2000(target, lab[static_cast<std::size_t>(chosen)]);
      table_total += distance;
      ++table_cells;
      entry.max_de2000 = std::max(entry.max_de2000, distance);
    }
    if (table_cells > 0) entry.mean_de2000 = table_total / table_cells;
    total += table_total;
    cells += table_cells;
    explanation.max_de2000 = std::max(explanation.max_de2000, entry.max_de2000);
  }
  if (cells > 0) explanation.mean_de2000 = total / cells;
  std::sort(explanation.lightness_rises.begin(), explanation.lightness_rises.end(),
            [](const LightnessRise& x, const LightnessRise& y) {
              return x.colour != y.colour ? x.colour < y.colour : x.table < y.table;
            });
}

// What a renderer that fades table 0 to black, or rebuilds table 32, shows instead.
void FindTrueColourLosses(const Colormap& map, const Colormap& plain,
                          ColormapExplanation& explanation) {
  for (int table = 1; table < kLightTableCount - 1; ++table) {
    int off = 0;
    for (int colour = 0; colour < kColourCount; ++colour) {
      if (explanation.kept.test(static_cast<std::size_t>(colour))) continue;
      off += map[MapCell(table, colour)] != plain[MapCell(table, map[MapCell(0, colour)])];
    }
    if (off > kMostCellsOff) explanation.unfaded_tables.push_back(table);
  }
  explanation.invulnerability_rebuilt =
      explanation.tables[kInvulnerabilityTable].form.kind != TableKind::kInvuln;
}

// The map's kind, from its light tables, and its runs of tables alike, each marked where it
// departs from what that kind makes of its tables.
void ReadAsAWhole(const Colormap& light_map, const Colormap& standard_map,
                  ColormapExplanation& explanation) {
  // A map whose light tables are standard at least as often as they are its fade's is the
  // standard map with runs of a fade (a mix of the two).
  int standards = 0;
  int fades = 0;
  for (int table = 0; table < kLightTableCount; ++table) {
    const TableForm& form = explanation.tables[static_cast<std::size_t>(table)].form;
    standards += form.kind == TableKind::kStandard;
    fades += form.kind != TableKind::kStandard && SameForm(form, explanation.light);
  }
  const bool mixed = explanation.light.kind != TableKind::kStandard && standards >= fades;
  if (mixed) {
    explanation.fade = Rgb{};
    explanation.light = TableForm{};
    explanation.light.kind = TableKind::kStandard;
  }
  TableForm light = explanation.light;
  // Table 0 is the palette itself whatever the fade: standard, by the order of the kinds; but
  // the fade colour's where the order is reversed.
  TableForm first_light;
  first_light.kind = TableKind::kStandard;
  first_light.rounding = light.rounding;
  if (light.kind == TableKind::kReversed || light.kind == TableKind::kTint) first_light = light;
  TableForm invuln;
  invuln.kind = TableKind::kInvuln;
  TableForm last;
  last.kind = TableKind::kSolid;
  last.index = (mixed ? standard_map : light_map)[MapCell(kFadeTable, 0)];

  int light_like = 0;
  int identities = 0;
  for (int table = 0; table < kLightTableCount; ++table) {
    const TableKind kind = explanation.tables[static_cast<std::size_t>(table)].form.kind;
    light_like += kind == light.kind;
    identities += kind == TableKind::kIdentity;
  }
  if (identities * 2 > kLightTableCount) {
    explanation.kind = MapKind::kIdentity;
    light = TableForm{};
    light.kind = TableKind::kIdentity;
    first_light = invuln = last = light;
  } else if (light_like * 2 < kLightTableCount) {
    explanation.kind = MapKind::kCustom;
  } else {
    explanation.kind = light.kind == TableKind::kStandard ? MapKind::kStandard : MapKind::kFade;
  }

  explanation.runs = RunsOfTables(explanation.tables, true);
  for (TableRun& run : explanation.runs) {
    const TableForm& expected = run.first == 0                       ? first_light
                                : run.first < kLightTableCount       ? light
                                : run.first == kInvulnerabilityTable ? invuln
                                                                     : last;
    run.departs = explanation.kind == MapKind::kCustom ? run.form.kind != TableKind::kCustom
                                                       : !(run.form == expected);
  }
}

}  // namespace radeziz::colour
