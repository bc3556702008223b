// The location in a failure report ("at address 1A2B:3C4D") differs between call sites and
// builds; transcripts are compared with it masked.
#pragma once

#include <string>

namespace radeziz::testing {

// `transcript` with the location of every report line written as "HHHH:HHHH".
std::string MaskLocations(const std::string& transcript);

// The one location in `transcript` ("1A2B:3C4D"), or "" when it holds none or several.
std::string LocationIn(const std::string& transcript);

}  // namespace radeziz::testing
