// The end of a failed run: the report, every file closed, the closing prompt on an
// interactive console.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "base/failure.h"

namespace radeziz {

class Console;
class FileTable;
class Terminal;

inline constexpr std::string_view kModuleName = "RADEZIZ ";
inline constexpr std::string_view kClosingPrompt = "Press any key to return to system";

// "<message> in module RADEZIZ  at address HHHH:HHHH", without line ends.
std::string FailureReportLine(const RunFailure& failure);

// The report of an allocation failure at `where` as FailRun prints it, its line ends
// included, written into `text` without allocating (the memory is gone); returns its length,
// cut to the room of `text`.
std::size_t OutOfMemoryReportText(const CallSite& where, std::span<char> text);

// Prints the report after everything printed so far, writes the diagnostic lines to standard
// error, closes every open file and, when both standard input and standard output are the
// user's terminal and the run leads its foreground job, waits for a key. Returns the exit
// status of a failed run.
int FailRun(const RunFailure& failure, const std::vector<std::string>& diagnostics,
            Console& console, FileTable& files, Terminal& terminal);

}  // namespace radeziz
