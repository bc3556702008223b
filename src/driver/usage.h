// What radeziz says about itself: `radeziz --help` and `radeziz --version`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace radeziz {

class Terminal;

// What the command line asks for. Only a command line of exactly one word, `--help`, `-h`,
// `--version` or `-V`, asks about the program; any other, `./--help` among them, names the
// control script as it always has.
enum class CommandLineRequest { kRun, kHelp, kVersion };
CommandLineRequest RequestOf(const std::vector<std::string>& arguments);

// The usage text: what radeziz does, the script in five lines, the exit statuses and where the
// manual is; lines of at most 80 columns, ending in line feeds.
std::string_view UsageText();

// "radeziz VERSION" and a line feed, the version as the build sets it.
std::string VersionText();

// Writes the usage text or the version to standard output and returns the exit status of a
// complete run.
int AnswerRequest(CommandLineRequest request, Terminal& terminal);

}  // namespace radeziz
