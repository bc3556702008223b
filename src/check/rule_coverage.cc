/*
 * Replays the rules on a map of owners, one entry per cell, where a later rule overwrites an
 * earlier one. What is left at the end gives each rule's kept cells and each cell's source. Rules
 * that set cells but kept none are then traced to the rules now owning those cells, and last the
 * sources are condensed into the picture by blocks. Each step reads what the one before it filled,
 * so their order matters.
 */
#include "check/rule_coverage.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace radeziz::check {

namespace {

constexpr int kNoRule = -1;

struct Rectangle {
  int first_table, last_table, first_colour, last_colour;
  // Both ends are inclusive. The test for reversed ranges comes first because two of them could
  // multiply to a positive area.
  int Area() const {
    if (first_table > last_table || first_colour > last_colour) return 0;
    return (last_table - first_table + 1) * (last_colour - first_colour + 1);
  }
};

// A rule wholly in the extra table or colour comes out reversed, such as tables 34 to 33, and so
// has area 0.
Rectangle InMap(const MappingRule& rule) {
  return {std::max<int>(rule.first_table, 0), std::min<int>(rule.last_table, kTableCount - 1),
          std::max<int>(rule.first_colour, 0), std::min<int>(rule.last_colour, kColourCount - 1)};
}

}  // namespace

Coverage CoverRules(const std::vector<MappingRule>& rules, const std::vector<bool>& enter) {
  Coverage coverage;
  coverage.rules.resize(rules.size());
  std::vector<int> owner(kColormapSize, kNoRule);
  for (std::size_t i = 0; i < rules.size(); ++i) {
    if (!enter[i]) continue;
    RuleCoverage& covered = coverage.rules[i];
    covered.entered = true;
    const MappingRule& rule = rules[i];
    if (rule.IsEmpty()) continue;
    Rectangle in_map = InMap(rule);
    covered.cells_set = in_map.Area();
    Rectangle whole{rule.first_table, rule.last_table, rule.first_colour, rule.last_colour};
    // For tables 33 to 34 and colours 0 to 256 the whole is 2 x 257 = 514 cells, 256 of them in
    // the map, which leaves 258 outside.
    covered.cells_outside = whole.Area() - covered.cells_set;
    for (int table = in_map.first_table; table <= in_map.last_table; ++table) {
      auto row = owner.begin() + table * kColourCount;
      std::fill(row + in_map.first_colour, row + in_map.last_colour + 1, static_cast<int>(i));
    }
  }

  // A cell without an owner keeps source 0, the built-in identity table.
  coverage.cell_sources.assign(kColormapSize, 0);
  for (int k = 0; k < kColormapSize; ++k) {
    if (owner[k] == kNoRule) continue;
    ++coverage.rules[static_cast<std::size_t>(owner[k])].cells_kept;
    coverage.cell_sources[k] = rules[static_cast<std::size_t>(owner[k])].source;
  }
  // The owners of a hidden rule's cells, found from the runs of one owner along each table
  // (few, where later rules cover large parts) rather than cell by cell: each owner is marked
  // the first time it is met, then the owners are sorted.
  struct Run {
    int first_colour;
    int number;  // the owning rule's number (0: none)
  };
  std::vector<std::vector<Run>> runs(kTableCount);
  for (int table = 0; table < kTableCount; ++table) {
    const int* row = owner.data() + table * kColourCount;
    for (int colour = 0; colour < kColourCount; ++colour) {
      if (colour == 0 || row[colour] != row[colour - 1]) {
        runs[static_cast<std::size_t>(table)].push_back({colour, row[colour] + 1});
      }
    }
  }
  // Holds, per rule number, the last hidden rule it was listed for. The starting value is no
  // rule's index, so nothing counts as marked, and the list needs no clearing between rules.
  std::vector<std::size_t> marked(rules.size() + 1, rules.size());
  for (std::size_t i = 0; i < rules.size(); ++i) {
    RuleCoverage& covered = coverage.rules[i];
    if (covered.cells_set == 0 || covered.cells_kept > 0) continue;
    Rectangle in_map = InMap(rules[i]);
    for (int table = in_map.first_table; table <= in_map.last_table; ++table) {
      const std::vector<Run>& row = runs[static_cast<std::size_t>(table)];
      // The run that holds the first colour, then every run that begins up to the last.
      auto run = std::upper_bound(row.begin(), row.end(), in_map.first_colour,
                                  [](int colour, const Run& r) { return colour < r.first_colour; });
      // Stepping back is valid because every table has a run beginning at colour 0. With runs at 0
      // (rule 2) and 16 (rule 3), a hidden rule on colours 10 to 20 finds the run at 16, steps
      // back to 0, and lists 2 and 3.
      for (--run; run != row.end() && run->first_colour <= in_map.last_colour; ++run) {
        const auto number = static_cast<std::size_t>(run->number);
        if (marked[number] == i) continue;
        marked[number] = i;
        covered.hidden_by.push_back(run->number);
      }
    }
    std::sort(covered.hidden_by.begin(), covered.hidden_by.end());
  }

  for (int table = 0; table < kTableCount; ++table) {
    for (int block = 0; block < kBlocks; ++block) {
      const std::int16_t* cells =
          &coverage.cell_sources[table * kColourCount + block * kColoursPerBlock];
      bool same = std::all_of(cells, cells + kColoursPerBlock,
                              [&](std::int16_t s) { return s == cells[0]; });
      coverage.picture[table][block] = same ? cells[0] : kMixedBlock;
    }
  }
  return coverage;
}

}  // namespace radeziz::check
