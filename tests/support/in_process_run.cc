/*
 * Runs a program over the caller's file system, and copies the fake's files into a map that tests
 * can compare.
 */
#include "support/in_process_run.h"

#include "support/fake_platform.h"

namespace radeziz::testing {

ProgramTexts RunInProcess(ProgramRun run, FileSystem& files, const std::vector<std::string>& args,
                          Environment* environment) {
  // Gone on return with its record of look-ups; a test that wants those passes its own
  // environment.
  FakeEnvironment no_variables;
  return RunWithTextsInMemory(run, args, files,
                              environment != nullptr ? *environment : no_variables);
}

FileSnapshot SnapshotFiles(FakeFileSystem& files) {
  FileSnapshot snapshot;
  for (const std::string& name : files.FileNames()) snapshot[name] = files.Find(name)->bytes;
  return snapshot;
}

}  // namespace radeziz::testing
