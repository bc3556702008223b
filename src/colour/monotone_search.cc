#include "colour/monotone_search.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

namespace radeziz::colour {

std::vector<int> BestMonotoneColumn(std::span<const double> distances, int tables,
                                    std::span<const double> lightness) {
  const std::size_t count = lightness.size();
  std::vector<int> column(static_cast<std::size_t>(tables), 0);
  if (count == 0 || tables == 0) return column;

  // The positions from darkest to lightest (equal lightness: lower position first), and for
  // each place in that order the last place of equal lightness: "no lighter than k" is every
  // place up to there.
  std::vector<int> order(count);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&lightness](int x, int y) { return lightness[x] < lightness[y]; });
  std::vector<std::size_t> group_end(count);
  for (std::size_t place = count; place-- > 0;) {
    const bool same_as_next =
        place + 1 < count && lightness[order[place]] == lightness[order[place + 1]];
    group_end[place] = same_as_next ? group_end[place + 1] : place;
  }

  // best: the least total from table t on, by position; next: the choice at t + 1 it takes.
  std::vector<double> best(distances.begin() + static_cast<std::ptrdiff_t>((tables - 1) * count),
                           distances.begin() + static_cast<std::ptrdiff_t>(tables * count));
  std::vector<int> next(static_cast<std::size_t>(tables) * count, 0);
  std::vector<double> running_value(count);
  std::vector<int> running_choice(count);
  for (int table = tables - 2; table >= 0; --table) {
    // The running minimum of best[] in lightness order; of equal values the lowest position.
    for (std::size_t place = 0; place < count; ++place) {
      const int k = order[place];
      const double value = best[static_cast<std::size_t>(k)];
      if (place == 0 || value < running_value[place - 1] ||
          (value == running_value[place - 1] && k < running_choice[place - 1])) {
        running_value[place] = value;
        running_choice[place] = k;
      } else {
        running_value[place] = running_value[place - 1];
        running_choice[place] = running_choice[place - 1];
      }
    }
    const double* row = distances.data() + static_cast<std::size_t>(table) * count;
    int* row_next = next.data() + static_cast<std::size_t>(table) * count;
    for (std::size_t place = 0; place < count; ++place) {
      const int k = order[place];
      const std::size_t reach = group_end[place];
      best[static_cast<std::size_t>(k)] = row[k] + running_value[reach];
      row_next[k] = running_choice[reach];
    }
  }

  int choice = 0;
  for (std::size_t k = 1; k < count; ++k) {
    if (best[k] < best[static_cast<std::size_t>(choice)]) choice = static_cast<int>(k);
  }
  for (int table = 0; table < tables; ++table) {
    column[static_cast<std::size_t>(table)] = choice;
    choice = next[static_cast<std::size_t>(table) * count + static_cast<std::size_t>(choice)];
  }
  return column;
}

}  // namespace radeziz::colour
