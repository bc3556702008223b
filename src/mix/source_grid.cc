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
  // Every row of the rectangle is the same: the first is filled and the others are copied
  // from it, which takes whole blocks where a fill of 16-bit cells goes cell group by group.
  const auto first = cells_[rule.first_table].begin() + rule.first_colour;
  const auto last = first + (rule.last_colour - rule.first_colour + 1);
  std::fill(first, last, rule.source);
  for (int table = rule.first_table + 1; table <= rule.last_table; ++table) {
    std::copy(first, last, cells_[table].begin() + rule.first_colour);
  }
}

}  // namespace radeziz
