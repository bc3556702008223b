// What the searches for a map's rule (map_searches, ramp_search) share of the colours'
// geometry: a colour's channels as numbers and points, and each palette candidate's nearest
// others, from which the exact search (exact_search.h) bounds where a candidate is the nearest.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <map>
#include <vector>

#include "colour/map_rule.h"
#include "colour/match_space.h"
#include "wad/palette.h"

namespace radeziz::colour {

// Channel 0, 1 or 2 (red, green, blue) of `x`.
int ChannelValue(const Rgb& x, int channel);

// What the exact search needs of a palette and its candidates: each candidate's nearest other
// candidates of another colour, nearest first (the neighbours that bound where it is the
// nearest: any subset of the others is sound, only less narrow), and which indices can be any
// cell's nearest candidate (a candidate that no lower candidate of its colour shadows, as the
// lower one wins every tie). Made once for the palette and candidates of a run of searches.
constexpr std::size_t kNeighbours = 12;
struct Neighbourhood {
  Palette palette{};
  std::vector<int> candidates;
  std::vector<std::vector<int>> nearest;
  std::array<bool, kColourCount> can_be_chosen{};
};

// The neighbourhood of `palette`'s candidates in `space`, made once per thread for a palette
// and its candidates and kept for the searches that follow.
const Neighbourhood& NeighbourhoodOf(const Palette& palette, const MatchSpace& space);

double Dot(const RgbValue& x, const RgbValue& y);
RgbValue Minus(const RgbValue& x, const RgbValue& y);

// Moves `point` (channels of 0 to 255, in groups of three: colours) while that lowers
// `cost_of(point, limit)`, which may stop counting once it passes `limit`: along each channel
// by each of `steps` in turn, then to any neighbour of one colour in all three channels at once,
// for the plateaus that single steps cannot leave. Returns the lowest cost found.
template <std::size_t kChannels, typename CostOf>
int Descend(std::array<int, kChannels>& point, int cost, std::initializer_list<int> steps,
            const CostOf& cost_of) {
  // The points tried, with what their try showed: the cost, or that it passed the limit.
  struct Tried {
    int cost;
    bool whole;
  };
  std::map<std::array<int, kChannels>, Tried> tried;
  auto consider = [&](std::array<int, kChannels> next) {
    for (int& channel : next) channel = std::clamp(channel, 0, 255);
    if (next == point || cost == 0) return false;
    const auto known = tried.find(next);
    if (known != tried.end() && known->second.cost >= cost) return false;
    const int next_cost =
        known != tried.end() && known->second.whole ? known->second.cost : cost_of(next, cost - 1);
    tried[next] = {next_cost, next_cost <= cost - 1};
    if (next_cost >= cost) return false;
    point = next;
    cost = next_cost;
    return true;
  };
  for (bool moved = true; moved;) {
    moved = false;
    for (int step : steps) {
      for (bool stepped = true; stepped;) {
        stepped = false;
        for (std::size_t channel = 0; channel < kChannels; ++channel) {
          for (int sign : {-1, 1}) {
            std::array<int, kChannels> next = point;
            next[channel] += sign * step;
            stepped = consider(next) || stepped;
          }
        }
      }
    }
    for (std::size_t colour = 0; colour < kChannels; colour += 3) {
      for (int move = 0; move < 27; ++move) {
        std::array<int, kChannels> next = point;
        next[colour] += move % 3 - 1;
        next[colour + 1] += move / 3 % 3 - 1;
        next[colour + 2] += move / 9 - 1;
        moved = consider(next) || moved;
      }
    }
  }
  return cost;
}

// A colour as a point of the exact search, and back.
std::array<int, 3> PointOf(const Rgb& colour);
Rgb RgbOfPoint(const int* point);

}  // namespace radeziz::colour
