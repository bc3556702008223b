// Runs a built program of the project in a directory with both output streams captured; the
// checker's tests need standard error as well as standard output.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace radeziz::check::testing {

struct ProgramResult {
  int status = -1;  // exit status, or -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// `run_as_uid` >= 0 runs the program as that user (needs root). Safe to call from several
// threads at once.
ProgramResult RunProgram(const std::string& program, const std::filesystem::path& directory,
                         const std::vector<std::string>& arguments, int run_as_uid = -1);

inline ProgramResult RunCheckTool(const std::filesystem::path& directory,
                                  const std::vector<std::string>& arguments, int run_as_uid = -1) {
  return RunProgram(RADEZIZ_CHECK_EXECUTABLE, directory, arguments, run_as_uid);
}

}  // namespace radeziz::check::testing
