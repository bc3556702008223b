#include "driver/nearest_names.h"

#include <algorithm>
#include <limits>

namespace radeziz {

namespace {

char LowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::size_t EditDistance(std::string_view a, std::string_view b) {
  // Three rows of the table: row[j] is the distance of a's first i characters and b's first j,
  // previous the row of i - 1, before_previous that of i - 2 (for a swap).
  std::vector<std::size_t> before_previous(b.size() + 1);
  std::vector<std::size_t> previous(b.size() + 1);
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    before_previous.swap(previous);
    previous.swap(row);
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      bool same = LowerCase(a[i - 1]) == LowerCase(b[j - 1]);
      row[j] = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
      if (i > 1 && j > 1 && LowerCase(a[i - 1]) == LowerCase(b[j - 2]) &&
          LowerCase(a[i - 2]) == LowerCase(b[j - 1])) {
        row[j] = std::min(row[j], before_previous[j - 2] + 1);
      }
    }
  }
  return row[b.size()];
}

std::vector<std::string> NearestNames(std::string_view written, std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  std::size_t best = std::numeric_limits<std::size_t>::max();
  std::vector<std::string> nearest;
  for (std::string& name : names) {
    std::size_t longer = std::max(written.size(), name.size());
    // Two edits at most, and one for every four characters: a short name is near almost
    // anything, and ".wad" makes any two archive names alike.
    std::size_t close = std::min<std::size_t>(2, longer / 4);
    std::size_t distance = EditDistance(written, name);
    if (distance > close || distance > best) continue;
    if (distance < best) nearest.clear();
    best = distance;
    if (nearest.size() < kMostNearestNames) nearest.push_back(std::move(name));
  }
  return nearest;
}

}  // namespace radeziz
