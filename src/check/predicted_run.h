// The run that radeziz would make of a script, made with its own phases: the script opened
// and read by the file table and the script reader, the count converted, the source phase,
// the rule phase and the composition, all against the read side of the file system. Only
// the saving is left out; the archive's bytes are made but not written. A failure of the
// saving itself (a full disk, say) lies outside the prediction.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "mix/source_grid.h"
#include "platform/platform.h"
#include "wad/source_archives.h"

namespace radeziz::check {

// What radeziz prints first and credits in its archive; tests hold it against the driver's.
inline constexpr std::string_view kRadezizBanner = "Zidiradoduderizodiz COLORMAP editor 1.0";
inline constexpr int kScriptFileNumber = 1;

enum class OutcomeKind { kComplete, kRefused, kFailed };

// The step of the run at which it ended.
enum class RunPhase { kOpeningScript, kCount, kSources, kRules, kComposition, kClosing, kDone };

struct PredictedRun {
  OutcomeKind kind = OutcomeKind::kFailed;
  RunPhase phase = RunPhase::kOpeningScript;
  std::string refusal_line;             // the refusal's message line
  std::optional<RunFailure> failure;    // the failure that ended the run
  std::size_t script_lines_read = 0;    // script lines returned to the phases, comments aside
  std::uint64_t reader_offset = 0;      // where the script reader stood at the end
  std::uint64_t reader_line_begin = 0;  // where the line it read last, or was reading, began
  std::vector<std::uint8_t> archive;    // the archive's bytes after a complete run
  WadList wad_list;
  SourceGrid grid;

  // The script as the run read it, and, where it is a plain file, the rest of it.
  std::vector<std::uint8_t> script_bytes;
  std::string script_path;  // the file opened, after the letter-case fallback; empty if none
  bool script_is_plain_file = false;
};

// The exit status radeziz ends a run of this kind with.
int PredictedStatus(OutcomeKind kind);

// The command line radeziz makes of one argument: the blanks at its start removed.
std::string ScriptNameOf(std::string_view argument);

// Runs the phases. Throws ScriptTooLarge for a script of more than `max_script_bytes`.
PredictedRun PredictRun(FileReader& files, std::string_view script_name,
                        std::size_t max_script_bytes);

}  // namespace radeziz::check
