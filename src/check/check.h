// The check of one script: radeziz's own job run over the script without saving, the script
// read line by line, and the findings made of both (the report's types: report_types.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "check/report_types.h"
#include "platform/platform.h"

namespace radeziz::check {

// The most script the checker reads; radeziz has no such limit.
inline constexpr std::size_t kMaxScriptBytes = 16 * 1024 * 1024;

// Variables that are never set: the environment of a check that is given none.
class NoEnvironment : public Environment {
 public:
  std::optional<std::string> Variable(const std::string&) override { return std::nullopt; }
};

// Checks the script named by `argument` (as radeziz would take it as its one argument), a
// missing source's nearest names looked for also in the IWAD folders of `environment` (none
// of its variables set when not given). Throws ScriptTooLarge beyond `max_script_bytes`.
CheckReport CheckScript(FileReader& reader, std::string_view argument,
                        std::size_t max_script_bytes = kMaxScriptBytes,
                        Environment* environment = nullptr);

// A report of part of the script, or without a source's palette findings, would pass for a
// whole one: refuses (ProgramFailure) a report whose script, or a source's palette, was not
// read whole where radeziz would not read.
void RefuseWhatWasNotReadWhole(const CheckReport& report);

}  // namespace radeziz::check
