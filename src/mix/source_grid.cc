#include "mix/source_grid.h"

#include <algorithm>

namespace radeziz {

bool SourceGrid::Fits(const MappingRule& rule) {
  if (rule.IsEmpty()) return true;
  return rule.first_table >= 0 && rule.last_table < kGridTables && rule.first_colour >= 0 &&
         rule.last_colour < kGridColours;
}

void SourceGrid::Enter(const MappingRule& rule) {
  if (rule.IsEmpty()) return;
  for (int table = rule.first_table; table <= rule.last_table; ++table) {
    auto& row = cells_[table];
    std::fill(row.begin() + rule.first_colour, row.begin() + rule.last_colour + 1, rule.source);
  }
}

}  // namespace radeziz
