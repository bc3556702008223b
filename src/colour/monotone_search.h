// The exact search for the best column of light tables whose lightness never rises.
//
// A column is one choice per table. It is monotone when the lightness of each table's choice is
// at most that of the table before. Of all monotone columns the search finds the one with the
// least total distance; of equal totals (as computed), the one whose choices are the lowest
// positions, table by table from table 0. It works backwards: best[t][k] is the least total of
// tables t to the last when table t takes k, which is k's own distance plus the least best[t+1]
// over the choices no lighter than k. Sorted by lightness, that least value is a running
// minimum, so the search takes tables × candidates steps and is exact, not greedy.
#pragma once

#include <span>
#include <vector>

namespace radeziz::colour {

// `distances` holds `tables` rows of `lightness.size()` distances: row t, position k is the
// distance of candidate k from table t's target. Candidates are given by position, lowest index
// first. Returns the chosen position of each table.
std::vector<int> BestMonotoneColumn(std::span<const double> distances, int tables,
                                    std::span<const double> lightness);

}  // namespace radeziz::colour
