// File names as the user writes them, checked and resolved before any file is opened.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "platform/platform.h"

namespace radeziz {

// Longest resolved name the platform takes.
inline constexpr std::size_t kMaxResolvedNameLength = 4095;

// Checks `name` against the name rules and resolves it against `current_directory` into an
// absolute name with "/" separators ("\" counts as a separator too). Blanks at the end of the
// name are ignored. Fails with kBadFileNameOrNumber for an empty name, kBadFileName for a
// name the rules refuse and kDeviceUnavailable for a name that begins with a drive letter.
std::string ResolveFileName(std::string_view name, const std::string& current_directory,
                            CallSite where = {});

// The existing file whose name matches `path` part by part without regard to letter case,
// where each part has exactly one such match; nothing when there is none or several, and the
// error when a folder on the way cannot be read.
struct LetterCaseMatch {
  std::optional<std::string> path;
  IoError error = IoError::kNone;
};
LetterCaseMatch FindByLetterCase(FileReader& reader, const std::string& path);

// Opens `path` for reading as written, or, when no file of that exact name exists, the one file
// that matches it without regard to letter case.
// `regular_only`: with OpenRegularFile, which never waits and takes only a regular file.
OpenResult OpenMatchingLetterCase(FileReader& reader, const std::string& path,
                                  bool regular_only = false);

}  // namespace radeziz
