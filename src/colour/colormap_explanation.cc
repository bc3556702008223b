#include "colour/colormap_explanation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "colour/map_generator.h"
#include "colour/map_measures.h"
#include "colour/map_searches.h"

namespace radeziz::colour {
namespace {

// The rules are the reference rule's (squared RGB distance), so the search is always in RGB.
constexpr Metric kMetric = Metric::kRgb;

bool IsLightTable(int table) { return table < kLightTableCount; }

int LightCellsOff(const Colormap& map, const Colormap& other) {
  int off = 0;
  for (std::size_t i = 0; i < MapCell(kLightTableCount, 0); ++i) {
    off += map[i] != other[i] ? 1 : 0;
  }
  return off;
}

// The reference's light rule, then other editors' (map_rule.h): whole targets, the order
// reversed.
struct LightVariant {
  LightRounding rounding;
  bool reversed;
};
constexpr LightVariant kLightRules[] = {
    {LightRounding::kExact, false}, {LightRounding::kRound, false}, {LightRounding::kTrunc, false},
    {LightRounding::kExact, true},  {LightRounding::kTrunc, true},  {LightRounding::kRound, true},
};

// The light rules the map is held against, each with the map it makes.
struct LightRules {
  MapRule plain_rule;  // the reference rule: black, nothing kept
  Colormap plain{};
  MapRule unkept_rule;  // the fade found, nothing kept
  Colormap unkept{};
  MapRule standard_rule;  // black, with the kept colours
  Colormap standard{};
  MapRule fade_rule;  // the fade found, with the kept colours
  std::optional<Colormap> faded;
  bool fading = false;
  const MapRule& Rule() const { return fading ? fade_rule : standard_rule; }
  const Colormap& Map() const { return fading ? *faded : standard; }
};

// Groups of indices of one colour, and the colours that map to themselves in every light table.
void FindFullbright(const Palette& palette, const Colormap& map, ColormapExplanation& explanation,
                    IndexSet& fullbright) {
  std::array<bool, kColourCount> grouped{};
  for (int colour = 0; colour < kColourCount; ++colour) {
    if (grouped[static_cast<std::size_t>(colour)]) continue;
    std::vector<int> group = {colour};
    for (int other = colour + 1; other < kColourCount; ++other) {
      if (PaletteColour(palette, other) == PaletteColour(palette, colour)) {
        group.push_back(other);
        grouped[static_cast<std::size_t>(other)] = true;
      }
    }
    if (group.size() > 1) explanation.duplicates.push_back(group);
  }
  for (int colour = 0; colour < kColourCount; ++colour) {
    bool invariant = true;
    for (int table = 0; table < kLightTableCount && invariant; ++table) {
      invariant = map[MapCell(table, colour)] == colour;
    }
    if (invariant) {
      fullbright.set(static_cast<std::size_t>(colour));
      explanation.fullbright.push_back(colour);
    }
  }
}

// The fade colour: black, or another where one fits the light tables better. The search
// leaves the fullbright columns out (it keeps them), whatever made them so.
void FindFade(const Palette& palette, const Colormap& map, const IndexSet& fullbright,
              LightRules& rules) {
  const PaletteView view(palette);
  rules.plain = GenerateColormap(view, rules.plain_rule);
  rules.unkept_rule = rules.plain_rule;
  rules.unkept = rules.plain;
  MapRule search_rule = rules.plain_rule;
  search_rule.keep = fullbright;
  // Light tables that fade to black exactly from table 1 on are left out: they follow the
  // standard rule, and a fade of the rest is looked for in the rest alone.
  TableSpan span;
  int black_off = 0;
  for (int table = 1; table < kLightTableCount; ++table) {
    int off = 0;
    for (int colour = 0; colour < kColourCount; ++colour) {
      if (fullbright.test(static_cast<std::size_t>(colour))) continue;
      off += map[MapCell(table, colour)] != rules.plain[MapCell(table, colour)];
    }
    if (off == 0 && black_off == 0) span.first = table + 1;
    black_off += off;
  }
  if (black_off == 0) return;
  const Rgb estimate = EstimateFade(palette, map, fullbright, span);
  const MatchSpace all_colours(view, kMetric, AllIndices());
  // The reference's rule, then other editors' light rules, each by the exact search alone: a
  // map one of them made is found so, and no descent is spent on the reference's rule where
  // another fits.
  for (const LightVariant& variant : kLightRules) {
    MapRule rule = search_rule;
    rule.light_rounding = variant.rounding;
    rule.reversed = variant.reversed;
    const bool reference = variant.rounding == LightRounding::kExact && !variant.reversed;
    const TableSpan all{variant.reversed ? 0 : 1, kLightTableCount - 1};
    const ExactFade exact =
        SearchExactFade(palette, all_colours, rule, map, reference ? span : all, estimate);
    if (!exact.fade) continue;
    rules.unkept_rule.light_rounding = variant.rounding;
    rules.unkept_rule.reversed = variant.reversed;
    rules.unkept_rule.fade = ValueOf(*exact.fade);
    rules.unkept = GenerateColormap(view, rules.unkept_rule);
    return;
  }
  if (estimate == Rgb{}) return;
  const std::optional<Rgb> fade =
      SearchFade(palette, all_colours, search_rule, map, estimate, black_off, span, false);
  if (!fade) return;
  rules.unkept_rule.fade = ValueOf(*fade);
  rules.unkept = GenerateColormap(view, rules.unkept_rule);
}

// The kept colours: fullbright where the rule would darken them in a table that otherwise
// follows the rule (a colour that only identity tables leave alone is not kept).
IndexSet FindKept(const Colormap& map, const std::vector<int>& fullbright_colours,
                  const IndexSet& fullbright, const Colormap& unkept) {
  std::array<bool, kLightTableCount> rule_like{};
  for (int table = 0; table < kLightTableCount; ++table) {
    int off = 0;
    for (int colour = 0; colour < kColourCount; ++colour) {
      if (fullbright.test(static_cast<std::size_t>(colour))) continue;
      off += map[MapCell(table, colour)] != unkept[MapCell(table, colour)];
    }
    rule_like[static_cast<std::size_t>(table)] = off <= kMostCellsOff;
  }
  IndexSet kept;
  for (int colour : fullbright_colours) {
    for (int table = 0; table < kLightTableCount; ++table) {
      if (rule_like[static_cast<std::size_t>(table)] && unkept[MapCell(table, colour)] != colour) {
        kept.set(static_cast<std::size_t>(colour));
      }
    }
  }
  return kept;
}

// The standard light rule (black) and the fade, each with the kept colours kept and of the
// candidates all or all but the kept ones, whichever fits the map better.
void KeepColours(const Palette& palette, const Colormap& map, const IndexSet& kept,
                 LightRules& rules, bool& kept_not_candidates) {
  const PaletteView view(palette);
  rules.standard_rule = rules.plain_rule;
  rules.standard = rules.plain;
  // Black under the map's own light rule, where that is another editor's.
  rules.standard_rule.light_rounding = rules.unkept_rule.light_rounding;
  rules.standard_rule.reversed = rules.unkept_rule.reversed;
  if (rules.standard_rule.light_rounding != LightRounding::kExact || rules.standard_rule.reversed) {
    rules.standard = GenerateColormap(view, rules.standard_rule);
  }
  rules.fade_rule = rules.unkept_rule;
  if (rules.fading) rules.faded = rules.unkept;
  if (kept.none()) return;
  MapRule& light_rule = rules.fading ? rules.fade_rule : rules.standard_rule;
  light_rule.keep = kept;
  const Colormap keeping = GenerateColormap(view, light_rule);
  MapRule excluding = light_rule;
  excluding.candidates = ~kept;
  const Colormap excluded = GenerateColormap(view, excluding);
  kept_not_candidates = LightCellsOff(map, excluded) < LightCellsOff(map, keeping);
  if (kept_not_candidates) light_rule = excluding;
  (rules.fading ? *rules.faded : rules.standard) = kept_not_candidates ? excluded : keeping;
  if (rules.fading) {
    rules.standard_rule.keep = kept;
    rules.standard_rule.candidates = rules.fade_rule.candidates;
    rules.standard = GenerateColormap(view, rules.standard_rule);
  }
}

// Table 32's forms: the inverse grey under the luma rule that fits best, and a ramp where none
// is exact and the ramp found is not the inverse grey.
std::vector<TableForm> InvulnerabilityForms(const Palette& palette, const MatchSpace& space,
                                            const MapRule& standard_rule, const Colormap& map) {
  TableForm best_invuln;
  best_invuln.kind = TableKind::kInvuln;
  best_invuln.cells_off = kColourCount + 1;
  for (const LumaRule& luma : AllLumaRules()) {
    MapRule rule = standard_rule;
    rule.luma = luma;
    const int off =
        CellsOff(map, kInvulnerabilityTable, InvulnerabilityTable(palette, space, rule, map));
    if (off < best_invuln.cells_off) {
      best_invuln.cells_off = off;
      best_invuln.luma = luma;
    }
  }
  std::vector<TableForm> forms = {best_invuln};
  if (best_invuln.cells_off == 0) return forms;
  const RampFit fit = SearchRamp(palette, space, standard_rule, map);
  const InvulnerabilityRamp grey;
  if (fit.from == RoundedRgb(grey.a) && fit.to == RoundedRgb(grey.b)) return forms;
  TableForm ramp;
  ramp.kind = TableKind::kRamp;
  ramp.cells_off = fit.off;
  ramp.luma = fit.luma;
  ramp.ramp_from = fit.from;
  ramp.ramp_to = fit.to;
  forms.push_back(ramp);
  return forms;
}

// The form that `rule` gives its light tables.
TableForm LightFormOf(const MapRule& rule) {
  TableForm form;
  form.fade = RoundedRgb(rule.fade);
  form.rounding = rule.light_rounding;
  if (rule.tint) {
    form.tint = RoundedRgb(rule.tint->colour);
    form.tint_percent = rule.tint->percent;
    form.tint_rule = rule.tint->rule;
    form.tint_bright = rule.tint->rule == TintRule::kIntensity ? rule.tint->bright : 0;
  }
  form.kind = rule.tint            ? TableKind::kTint
              : rule.reversed      ? TableKind::kReversed
              : form.fade == Rgb{} ? TableKind::kStandard
                                   : TableKind::kFade;
  return form;
}

// Other editors' light rules, where the reference's does not make the light tables exactly:
// whole targets, rounded or truncated, and the order reversed, each with a fade (black too)
// found by the exact search. The first that makes every light table exactly is the map's.
void FindOtherLightRule(const Palette& palette, const Colormap& map, LightRules& rules) {
  const PaletteView view(palette);
  if (LightCellsOff(map, rules.Map()) == 0) return;
  const MatchSpace space(view, kMetric, rules.Rule().candidates);
  for (const LightVariant& variant : std::span(kLightRules).subspan(1)) {
    MapRule rule = rules.Rule();
    rule.light_rounding = variant.rounding;
    rule.reversed = variant.reversed;
    const TableSpan span{variant.reversed ? 0 : 1, kLightTableCount - 1};
    const ExactFade exact =
        SearchExactFade(palette, space, rule, map, span, RoundedRgb(rules.Rule().fade));
    if (!exact.fade) continue;
    rule.fade = ValueOf(*exact.fade);
    rules.standard_rule.light_rounding = variant.rounding;
    rules.standard_rule.reversed = variant.reversed;
    rules.standard = GenerateColormap(view, rules.standard_rule);
    rules.fade_rule = rule;
    rules.fading = !(*exact.fade == Rgb{});
    rules.faded.reset();
    if (rules.fading) rules.faded = GenerateColormap(view, rule);
    return;
  }
}

// A tint, where table 0 is far from the palette itself (a tinted map's table 0 is tinted):
// the tint and fade with which the map's rule makes every light table exactly.
void FindTint(const Palette& palette, const Colormap& map, LightRules& rules) {
  if (LightCellsOff(map, rules.Map()) == 0 ||
      CellsOff(map, 0, TableOf(rules.standard, 0)) <= kMostCellsOff) {
    return;
  }
  const PaletteView view(palette);
  const MatchSpace space(view, kMetric, rules.Rule().candidates);
  MapRule rule = rules.Rule();
  rule.light_rounding = LightRounding::kExact;
  rule.reversed = false;
  const std::optional<MapRule> tinted = SearchTint(palette, space, rule, map);
  if (!tinted) return;
  rules.fade_rule = *tinted;
  rules.fading = true;
  rules.faded = GenerateColormap(view, *tinted);
}

// The solid table nearest to `map`'s table `table`: its most frequent index, the lowest of
// equally frequent ones.
TableForm SolidForm(const Colormap& map, int table) {
  std::array<int, kColourCount> count{};
  for (int colour = 0; colour < kColourCount; ++colour) ++count[map[MapCell(table, colour)]];
  const auto most = std::max_element(count.begin(), count.end());
  TableForm form;
  form.kind = TableKind::kSolid;
  form.index = static_cast<int>(most - count.begin());
  form.cells_off = kColourCount - *most;
  return form;
}

// The copy of an earlier table nearest to `map`'s table `table`: the fewest cells off, the
// lowest of equally near tables; nothing for table 0.
std::optional<TableForm> CopyForm(const Colormap& map, int table) {
  std::optional<TableForm> best;
  for (int earlier = 0; earlier < table; ++earlier) {
    TableForm copy;
    copy.kind = TableKind::kCopy;
    copy.copy_of = earlier;
    copy.cells_off = CellsOff(map, table, TableOf(map, earlier));
    if (!best || copy.cells_off < best->cells_off) best = copy;
  }
  return best;
}

// Table `table` held against every kind it may be: the nearest, or custom. A light table (but
// table 0, the palette itself) that its map's own light rule makes exactly is of that rule
// whatever else it also is, so that no table is said to differ from the rule where it does not.
TableExplanation ClassifyTable(const Colormap& map, int table, const LightRules& rules,
                               const std::vector<TableForm>& invulnerability_forms) {
  // The light rule's forms, the map's own rule first.
  std::vector<TableForm> light;
  // Table 0 is the palette itself in the reference's order, whatever the fade.
  const bool first_is_rule = table > 0 || rules.Rule().reversed || rules.Rule().tint;
  if (IsLightTable(table)) {
    TableForm form = LightFormOf(rules.standard_rule);
    form.cells_off = CellsOff(map, table, TableOf(rules.standard, table));
    light.push_back(form);
    if (rules.faded) {
      form = LightFormOf(rules.fade_rule);
      form.cells_off = CellsOff(map, table, TableOf(*rules.faded, table));
      light.insert(rules.fading && first_is_rule ? light.begin() : light.end(), form);
    }
  }
  std::vector<TableForm> forms;
  const bool rule_first = first_is_rule && !light.empty() && light.front().cells_off == 0;
  if (rule_first) forms = light;
  TableForm identity;
  identity.kind = TableKind::kIdentity;
  for (int colour = 0; colour < kColourCount; ++colour) {
    identity.cells_off += map[MapCell(table, colour)] != colour;
  }
  forms.push_back(identity);
  forms.push_back(SolidForm(map, table));
  if (const std::optional<TableForm> copy = CopyForm(map, table)) forms.push_back(*copy);
  if (!rule_first) forms.insert(forms.end(), light.begin(), light.end());
  if (table == kInvulnerabilityTable) {
    forms.insert(forms.end(), invulnerability_forms.begin(), invulnerability_forms.end());
  }
  const TableForm nearest = *std::min_element(
      forms.begin(), forms.end(),
      [](const TableForm& x, const TableForm& y) { return x.cells_off < y.cells_off; });
  TableExplanation entry;
  entry.table = table;
  entry.form = nearest;
  if (nearest.cells_off > kMostCellsOff) {
    entry.form = TableForm{};
    entry.form.cells_off = nearest.cells_off;
    entry.nearest = nearest;
  }
  return entry;
}

// Runs of light tables that neither the map's light rule nor any other kind makes exactly,
// each held against a fade of its own: a map mixed of two fades (by radeziz, or made so) is
// explained run by run. A table takes its run's fade where that is nearer than its kind.
void FindRunFades(const Palette& palette, const Colormap& map, const LightRules& rules,
                  std::array<TableExplanation, kTableCount>& tables) {
  const PaletteView view(palette);
  MapRule rule = rules.Rule();
  const MatchSpace space(view, kMetric, rule.candidates);
  for (int first = 1; first < kLightTableCount;) {
    if (tables[static_cast<std::size_t>(first)].form.cells_off == 0) {
      ++first;
      continue;
    }
    int last = first;
    while (last + 1 < kLightTableCount &&
           tables[static_cast<std::size_t>(last + 1)].form.cells_off > 0) {
      ++last;
    }
    const TableSpan span{first, last};
    first = last + 1;
    // All the light tables: the map's own fade search has held them against every fade.
    if (span.first == 1 && span.last == kLightTableCount - 1) continue;
    rule.fade = {};
    const int black_off =
        FadeCellsOff(palette, space, rule, map, kColourCount * kLightTableCount, span);
    const Rgb estimate = EstimateFade(palette, map, rule.keep, span);
    const std::optional<Rgb> fade =
        SearchFade(palette, space, rule, map, estimate, black_off, span);
    if (!fade || *fade == RoundedRgb(rules.Rule().fade)) continue;
    rule.fade = ValueOf(*fade);
    const Colormap faded = GenerateColormap(view, rule);
    for (int table = span.first; table <= span.last; ++table) {
      TableExplanation& entry = tables[static_cast<std::size_t>(table)];
      const int off = CellsOff(map, table, TableOf(faded, table));
      if (off >= entry.form.cells_off) continue;
      entry.form = LightFormOf(rule);
      entry.form.cells_off = off;
      entry.nearest.reset();
    }
  }
}

}  // namespace

bool SameForm(const TableForm& x, const TableForm& y) {
  if (x.kind == TableKind::kCustom || y.kind == TableKind::kCustom) return x.kind == y.kind;
  TableForm x_exact = x;
  TableForm y_exact = y;
  x_exact.cells_off = y_exact.cells_off = 0;
  return x_exact == y_exact;
}

std::string_view TableKindName(TableKind kind) {
  switch (kind) {
    case TableKind::kIdentity:
      return "identity";
    case TableKind::kSolid:
      return "solid";
    case TableKind::kCopy:
      return "copy";
    case TableKind::kStandard:
      return "standard";
    case TableKind::kFade:
      return "fade";
    case TableKind::kInvuln:
      return "invuln";
    case TableKind::kRamp:
      return "ramp";
    case TableKind::kCustom:
      return "custom";
    case TableKind::kReversed:
      return "reversed";
    case TableKind::kTint:
      return "tint";
  }
  return "custom";
}

std::vector<TableRun> RunsOfTables(const std::array<TableExplanation, kTableCount>& tables,
                                   bool by_exactness) {
  const auto alike = [by_exactness](const TableForm& x, const TableForm& y) {
    return SameForm(x, y) && (!by_exactness || x.kind == TableKind::kCustom ||
                              (x.cells_off > 0) == (y.cells_off > 0));
  };
  std::vector<TableRun> runs;
  for (const TableExplanation& table : tables) {
    if (!runs.empty() && alike(runs.back().form, table.form)) {
      TableRun& run = runs.back();
      run.last = table.table;
      run.least_off = std::min(run.least_off, table.form.cells_off);
      run.most_off = std::max(run.most_off, table.form.cells_off);
      continue;
    }
    TableRun run;
    run.first = run.last = table.table;
    run.form = table.form;
    run.least_off = run.most_off = table.form.cells_off;
    runs.push_back(run);
  }
  return runs;
}

ColormapExplanation ExplainColormap(const Palette& palette, const Colormap& map) {
  const PaletteView view(palette);
  ColormapExplanation explanation;
  IndexSet fullbright;
  FindFullbright(palette, map, explanation, fullbright);

  LightRules rules;
  FindFade(palette, map, fullbright, rules);
  explanation.fade = RoundedRgb(rules.unkept_rule.fade);
  rules.fading = !(explanation.fade == Rgb{});
  explanation.kept = FindKept(map, explanation.fullbright, fullbright, rules.unkept);
  KeepColours(palette, map, explanation.kept, rules, explanation.kept_not_candidates);
  FindOtherLightRule(palette, map, rules);
  FindTint(palette, map, rules);
  explanation.light = LightFormOf(rules.Rule());
  explanation.fade = explanation.light.fade;
  const MatchSpace space(view, kMetric, rules.standard_rule.candidates);

  const std::vector<TableForm> invulnerability_forms =
      InvulnerabilityForms(palette, space, rules.standard_rule, map);
  for (int table = 0; table < kTableCount; ++table) {
    explanation.tables[static_cast<std::size_t>(table)] =
        ClassifyTable(map, table, rules, invulnerability_forms);
  }
  FindRunFades(palette, map, rules, explanation.tables);
  MeasureLight(palette, map, space, rules.Rule(), explanation);
  FindTrueColourLosses(map, rules.plain, explanation);
  ReadAsAWhole(rules.Map(), rules.standard, explanation);
  return explanation;
}

}  // namespace radeziz::colour
