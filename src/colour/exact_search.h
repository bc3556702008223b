// The exact search for a rule's parameters: integer points of [0, 255]^D (a fade colour, the
// two colours of a ramp) at which every cell of a map is the nearest candidate to its target.
//
// Where a target is linear in the parameters x (target = a + S x), "candidate k is at least as
// near as candidate j" is the half-space 2 (p_j - p_k) . (a + S x) <= |p_j|^2 - |p_k|^2, so the
// parameters that make a cell come out as the map has it lie in a convex polytope, and those
// that make every cell so in the polytopes' intersection. Any subset of these bounds holds
// every such point; the search keeps a box round them, narrows it by each bound in turn, splits
// it where it stays wide and offers every point of the small boxes that are left to a check of
// the whole map. It is exact: a point of the box that the check takes is the answer, and an
// empty box proves that none is.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace radeziz::colour {

// n . x <= b.
template <std::size_t kDimensions>
struct LinearBound {
  std::array<double, kDimensions> n{};
  double b = 0;
};

template <std::size_t kDimensions>
struct BoxSearchResult {
  // The first point the check took.
  std::optional<std::array<int, kDimensions>> point;
  // The search ran to its end: without a point, no point of [0, 255]^D meets every bound.
  bool complete = true;
};

// Looks through the integer points of [0, 255]^D that meet every bound of `bounds` for one
// that `accept` takes, starting with the boxes nearest to `hint`; gives up after `most_nodes`
// boxes (the result then not complete).
template <std::size_t kDimensions>
BoxSearchResult<kDimensions> SearchBox(
    const std::vector<LinearBound<kDimensions>>& bounds, const std::array<int, kDimensions>& hint,
    const std::function<bool(const std::array<int, kDimensions>&)>& accept, int most_nodes);

}  // namespace radeziz::colour
