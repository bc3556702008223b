// Random jobs for radeziz: a control script made of the pieces that trip people up (every
// kind of line end, commas in comments, byte-order marks, numbers in all their forms, names
// with tabs and quotes, text after the last rule) and source archives good and bad.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace radeziz::check::testing {

struct Job {
  std::vector<std::uint8_t> script;                                      // the file job.hb
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;  // beside it
};

Job RandomJob(std::mt19937& random);

// A job from a fuzz input, cut apart by support/job_input.h: the script, then the archives
// a.wad and b.wad.
Job JobFromFuzzInput(const std::vector<std::uint8_t>& input);

}  // namespace radeziz::check::testing
