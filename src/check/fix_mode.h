// radeziz-check --fix SCRIPT: the script written again with CR LF line ends and no byte-order
// mark, where that keeps what radeziz makes of it, and then checked.
#pragma once

#include <optional>
#include <string>

#include "check/report_types.h"
#include "platform/platform.h"

namespace radeziz::check {

// Repairs the script of `report`, named `script` on the command line, checked before it is
// written, and puts the check of the repaired script in its place; leaves the file alone where
// the repair would change what it makes (report.fix says which). Refuses (ProgramFailure) a
// script that is no plain file or was not read whole, and one that cannot be written. Returns
// what the write that succeeded must still say (ReplaceFile), for a warning.
std::optional<std::string> FixAndCheck(FileSystem& file_system, const std::string& script,
                                       CheckReport& report);

}  // namespace radeziz::check
