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

// What stands where the archive goes: the save's failures that can be seen beforehand.
enum class SavePlace {
  kFree,                     // no RadEZIz.WAD
  kEarlierArchive,           // an earlier RadEZIz.WAD, replaced
  kReadOnlyArchive,          // an earlier RadEZIz.WAD that an ordinary user may not write
  kFolderOfThatName,         // a folder named RadEZIz.WAD
  kClosedFolder,             // the folder takes no new file (for an ordinary user)
  kClosedFolderWithArchive,  // the same, with an earlier RadEZIz.WAD that may be written
};

struct Job {
  std::vector<std::uint8_t> script;                                      // the file job.hb
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;  // beside it
  SavePlace save_place = SavePlace::kFree;
};

Job RandomJob(std::mt19937& random);

// A job from a fuzz input, cut apart by support/job_input.h: the script, then the archives
// a.wad and b.wad.
Job JobFromFuzzInput(const std::vector<std::uint8_t>& input);

}  // namespace radeziz::check::testing
