// The run: from the command line to the output archive, in its fixed order of phases.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/exit_status.h"
#include "platform/platform.h"

namespace radeziz {

inline constexpr std::string_view kBanner = "Zidiradoduderizodiz COLORMAP editor 1.0";
inline constexpr std::string_view kUsageLine = "Syntax: Radeziz myfile.hb";
inline constexpr int kScriptFileNumber = 1;

// The one command-line text: the arguments joined with single blanks, blanks at its start
// removed. It is one file name, never split into words.
std::string CommandLineText(const std::vector<std::string>& arguments);

// Does the whole job and returns the exit status: 0 after a complete run or the usage line,
// 1 after a refusal, 255 after a failure.
int Run(Platform& platform, const std::vector<std::string>& arguments);

}  // namespace radeziz
