#include "colour/exact_search.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace radeziz::colour {
namespace {

// A box's points that are left are offered one by one once it holds at most this many.
constexpr long kPointsToOffer = 8;
// Narrowing stops after this many rounds over a box's bounds, or when a round moves no side.
constexpr int kNarrowingRounds = 6;
// Slack for rounding: a bound is taken as n . x <= b + kSlack, so that no point that meets it
// in the arithmetic of the check is cut off.
constexpr double kSlack = 1e-6;

template <std::size_t kDimensions>
struct Box {
  std::array<int, kDimensions> lo;
  std::array<int, kDimensions> hi;
  long Points() const {
    long points = 1;
    for (std::size_t d = 0; d < kDimensions; ++d) points *= hi[d] - lo[d] + 1;
    return points;
  }
};

template <std::size_t kDimensions>
class Searcher {
 public:
  Searcher(const std::vector<LinearBound<kDimensions>>& bounds,
           const std::array<int, kDimensions>& hint,
           const std::function<bool(const std::array<int, kDimensions>&)>& accept, int most_nodes)
      : bounds_(bounds), hint_(hint), accept_(accept), nodes_left_(most_nodes) {}

  BoxSearchResult<kDimensions> Run() {
    Box<kDimensions> box;
    box.lo.fill(0);
    box.hi.fill(255);
    std::vector<int> active(bounds_.size());
    std::iota(active.begin(), active.end(), 0);
    Visit(box, std::move(active));
    return result_;
  }

 private:
  // Narrows `box` by the `active` bounds, dropping those that every point of the box meets.
  // False when the box is empty.
  bool Narrow(Box<kDimensions>& box, std::vector<int>& active) const {
    for (int round = 0; round < kNarrowingRounds; ++round) {
      bool moved = false;
      std::size_t kept = 0;
      for (std::size_t i = 0; i < active.size(); ++i) {
        const LinearBound<kDimensions>& bound = bounds_[static_cast<std::size_t>(active[i])];
        std::array<double, kDimensions> low_term;
        double low = 0;
        double high = 0;
        for (std::size_t d = 0; d < kDimensions; ++d) {
          const double at_lo = bound.n[d] * box.lo[d];
          const double at_hi = bound.n[d] * box.hi[d];
          low_term[d] = std::min(at_lo, at_hi);
          low += low_term[d];
          high += std::max(at_lo, at_hi);
        }
        const double b = bound.b + kSlack;
        if (high <= b) continue;  // met everywhere in the box, and in every box inside it
        if (low > b) return false;
        active[kept++] = active[i];
        for (std::size_t d = 0; d < kDimensions; ++d) {
          if (bound.n[d] == 0) continue;
          const double limit = (b - (low - low_term[d])) / bound.n[d];
          if (bound.n[d] > 0) {
            const double side = std::floor(limit + 1e-9);
            if (side < box.hi[d]) {
              if (side < box.lo[d]) return false;
              box.hi[d] = static_cast<int>(side);
              moved = true;
            }
          } else {
            const double side = std::ceil(limit - 1e-9);
            if (side > box.lo[d]) {
              if (side > box.hi[d]) return false;
              box.lo[d] = static_cast<int>(side);
              moved = true;
            }
          }
        }
        // The terms above were of the box before this bound moved it: still sound, only less
        // narrow until the next round.
      }
      active.resize(kept);
      if (!moved) break;
    }
    return true;
  }

  // True once a point is taken or the search has given up.
  bool Visit(Box<kDimensions> box, std::vector<int> active) {
    if (nodes_left_-- <= 0) {
      result_.complete = false;
      return true;
    }
    if (!Narrow(box, active)) return false;
    if (box.Points() <= kPointsToOffer) return Offer(box);
    std::size_t widest = 0;
    for (std::size_t d = 1; d < kDimensions; ++d) {
      if (box.hi[d] - box.lo[d] > box.hi[widest] - box.lo[widest]) widest = d;
    }
    const int middle = box.lo[widest] + (box.hi[widest] - box.lo[widest]) / 2;
    Box<kDimensions> below = box;
    Box<kDimensions> above = box;
    below.hi[widest] = middle;
    above.lo[widest] = middle + 1;
    const bool hint_above = hint_[widest] > middle;
    return Visit(hint_above ? above : below, active) || Visit(hint_above ? below : above, active);
  }

  bool Offer(const Box<kDimensions>& box) {
    std::array<int, kDimensions> point = box.lo;
    for (;;) {
      if (accept_(point)) {
        result_.point = point;
        return true;
      }
      std::size_t d = 0;
      while (d < kDimensions && point[d] == box.hi[d]) {
        point[d] = box.lo[d];
        ++d;
      }
      if (d == kDimensions) return false;
      ++point[d];
    }
  }

  const std::vector<LinearBound<kDimensions>>& bounds_;
  const std::array<int, kDimensions>& hint_;
  const std::function<bool(const std::array<int, kDimensions>&)>& accept_;
  int nodes_left_;
  BoxSearchResult<kDimensions> result_;
};

}  // namespace

template <std::size_t kDimensions>
BoxSearchResult<kDimensions> SearchBox(
    const std::vector<LinearBound<kDimensions>>& bounds, const std::array<int, kDimensions>& hint,
    const std::function<bool(const std::array<int, kDimensions>&)>& accept, int most_nodes) {
  return Searcher<kDimensions>(bounds, hint, accept, most_nodes).Run();
}

template BoxSearchResult<3> SearchBox<3>(const std::vector<LinearBound<3>>&,
                                         const std::array<int, 3>&,
                                         const std::function<bool(const std::array<int, 3>&)>&,
                                         int);
template BoxSearchResult<6> SearchBox<6>(const std::vector<LinearBound<6>>&,
                                         const std::array<int, 6>&,
                                         const std::function<bool(const std::array<int, 6>&)>&,
                                         int);

}  // namespace radeziz::colour
