// The line on standard error that follows a failure report or a refusal: what went wrong, in
// the GNU form "radeziz: FILE:LINE: message" where a script line is at fault or a source is
// concerned (the line that named it), and "radeziz: message" otherwise.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "job/job.h"
#include "job/wad_list.h"
#include "platform/platform.h"

namespace radeziz {

inline constexpr std::string_view kProgramName = "radeziz";

// What the run knew when it ended early: the job's result so far and its script reader.
struct RunContext {
  const JobResult& result;
  const ScriptReader* script = nullptr;  // once the script is open

  static RunContext Of(const Job& job) { return RunContext{job.result(), job.script()}; }
};

// The diagnostic line for a failure, without a line end.
std::string FailureDiagnostic(const RunFailure& failure, const RunContext& context);

// The line that names a temporary file which the failure left behind, if it did.
std::optional<std::string> LeftBehindDiagnostic(const RunFailure& failure);

// "radeziz: warning: TEXT" for what a save that succeeded must still say.
std::string SaveWarningDiagnostic(const std::string& text);

// The diagnostic line for the refusal of source `wad_number`. For a source that does not exist
// it offers the nearest names in its folder and the IWAD folders of `environment`, which it lists
// through `files`; for a source without COLORMAP it names the colour maps of a Boom set.
std::string RefusalDiagnostic(int wad_number, const RunContext& context, FileReader& files,
                              Environment& environment);

// A hint for a script with line feeds but no carriage return, which reads as one line.
std::optional<std::string> LineEndHint(const RunContext& context);

// A warning for a source whose COLORMAP lump is shorter than a whole colour map.
std::optional<std::string> ShortColormapWarning(int wad_number, const RunContext& context);

}  // namespace radeziz
