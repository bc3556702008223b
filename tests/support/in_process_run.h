// A program on top run in process, on the fake platform or any other: its exit status and its
// whole texts, made in memory as its main makes them; and the fake file system's files, to
// compare before and after a run.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/program_texts.h"

namespace radeziz::testing {

class FakeFileSystem;

// `run` on `args` over `files`, with no environment variable set unless `environment` is given.
ProgramTexts RunInProcess(ProgramRun run, FileSystem& files, const std::vector<std::string>& args,
                          Environment* environment = nullptr);

using FileSnapshot = std::map<std::string, std::vector<std::uint8_t>>;

// Every file of `files` with its bytes.
FileSnapshot SnapshotFiles(FakeFileSystem& files);

}  // namespace radeziz::testing
