// One source archive looked at as the source phase would: its name resolved and opened read
// only by the file table (with the letter-case fallback), its header checked and its
// directory searched for COLORMAP by the source phase's own scan.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/failure.h"
#include "platform/platform.h"

namespace radeziz::check {

enum class SourceState {
  kLocated,     // a WAD archive with a COLORMAP entry
  kMissing,     // no file of that name: refused as no WAD file
  kNotWad,      // the header names neither PWAD nor IWAD: refused
  kNoColormap,  // no COLORMAP entry before the end of the file: refused
  kFails,       // opening or reading it fails
};

struct SourceSurvey {
  SourceState state = SourceState::kMissing;
  std::string path;             // the file that was opened; the name tried when none was
  bool by_letter_case = false;  // only the letter-case fallback found it
  std::string identification;   // the header's first four bytes
  std::int64_t file_size = -1;  // -1 when it is no plain file
  std::int32_t directory_offset = 0;
  std::int32_t colormap_offset = 0;      // kLocated: the entry's data offset
  std::int32_t colormap_size = 0;        // kLocated: the entry's lump size
  std::optional<FailureNumber> failure;  // kFails
  bool failed_in_directory = false;      // kFails: in the directory scan, not the open
};

// `wad` is the source's number; it decides the file number, as in the run.
SourceSurvey SurveySource(FileReader& files, int wad, const std::string& name);

}  // namespace radeziz::check
