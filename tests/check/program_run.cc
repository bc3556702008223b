/*
 * Passes a program, its directory, arguments and user to the shared child process runner, and
 * repacks the status and the two streams it returns as a ProgramResult.
 */
#include "check/program_run.h"

#include "support/child_process.h"

namespace radeziz::check::testing {

ProgramResult RunProgram(const std::string& program, const std::filesystem::path& directory,
                         const std::vector<std::string>& arguments, int run_as_uid) {
  // Standard error is asked for as its own pipe, apart from the output.
  radeziz::testing::ChildResult result =
      radeziz::testing::RunChild({.directory = directory,
                                  .program = program,
                                  .arguments = arguments,
                                  .error = radeziz::testing::Stream::kPipe,
                                  .run_as_uid = run_as_uid});
  return {result.status, result.output, result.error};
}

}  // namespace radeziz::check::testing
