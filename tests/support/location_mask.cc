/*
 * Masks or extracts report locations, both through one pattern, so the two agree on what counts as
 * a location.
 */
#include "support/location_mask.h"

#include <iterator>
#include <regex>

namespace radeziz::testing {
namespace {

const std::regex& Location() {
  // Built once, on the first call. Lower-case digits or a bare line feed after the address do not
  // match.
  static const std::regex kLocation(" at address ([0-9A-F]{4}:[0-9A-F]{4})\r\n");
  return kLocation;
}

}  // namespace

std::string MaskLocations(const std::string& transcript) {
  return std::regex_replace(transcript, Location(), " at address HHHH:HHHH\r\n");
}

std::string LocationIn(const std::string& transcript) {
  auto begin = std::sregex_iterator(transcript.begin(), transcript.end(), Location());
  if (std::distance(begin, std::sregex_iterator()) != 1) return "";
  return (*begin)[1].str();
}

}  // namespace radeziz::testing
