// The output file written all or nothing: the bytes go to a new temporary file beside the
// target, are flushed to the disk and then renamed over it, so a failure leaves any earlier
// file as it was and removes the temporary file. Any program of the project writes its
// output through here.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "platform/platform.h"

namespace radeziz {

// The absolute name of `file_name` in the current directory; fails with kPathNotFound when the
// current directory cannot be told.
std::string PathInCurrentDirectory(FileWriter& writer, std::string_view file_name);
std::string PathInCurrentDirectory(FileReader& reader, std::string_view file_name);

// Replaces the file `path` by `bytes`. An existing file keeps its permission bits, and its
// owner and group where the process may set them; a new one gets those of a new file; where there
// was none, a file that takes the name meanwhile is kept and the save fails (kPathFileAccessError).
// Where the directory takes no new file but the existing file may be written, and where the file
// has further names (hard links) that would keep the old bytes, that file is rewritten in place,
// after its room is made sure of; the one path that is not all or nothing, so a failure there says
// that the file may be part new. Fails with kPathFileAccessError for a name that is a directory or
// a file the user may not write, kDiskFull when the disk is full, kTooManyFiles when the directory
// takes no further entry, and as the platform's error says otherwise.
//
// Returns what a save that succeeded must still say, for the program to give as a warning:
// where the file system gave the new name by a hard link and the temporary name could not be
// removed after it, that name stays as a second name of the new file ("the temporary file
// 'NAME' stays as a second name of 'PATH': it could not be removed (REASON)"). Nothing
// otherwise.
[[nodiscard]] std::optional<std::string> ReplaceFile(FileWriter& writer, const std::string& path,
                                                     std::span<const std::uint8_t> bytes);

// Fails as ReplaceFile(path) would for what can be seen without writing anything: a look at
// the target and an access check of its folder, through the read side (a folder that cannot be
// checked fails as its refusal would). A full disk, an I/O
// error or a file that changes meanwhile are not foreseen.
void PredictReplaceFile(FileReader& reader, const std::string& path);

// "the temporary file 'NAME' was left behind: REASON" for a failure of ReplaceFile that could not
// remove its temporary file; nothing when it left none.
std::optional<std::string> LeftBehindText(const FailureDetail& detail);

}  // namespace radeziz
