// Runs the built radeziz executable in a scratch directory, standard output captured.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace radeziz::testing {

struct ToolResult {
  int status = -1;     // exit status, or -1 when the tool did not exit normally
  std::string output;        // everything written to standard output
  std::string error_output;  // everything written to standard error
};

struct ToolOptions {
  // Extra set-up in the child before exec: resource limits and the like.
  std::uint64_t file_size_limit = 0;   // RLIMIT_FSIZE when non-zero, with SIGXFSZ ignored
  std::uint64_t open_files_limit = 0;  // RLIMIT_NOFILE when non-zero
  int run_as_uid = -1;                 // setuid to this user when >= 0 (needs root)
};

// Runs the tool with `arguments` in `directory`, standard input on /dev/null, in a
// session of its own without a terminal.
ToolResult RunTool(const std::filesystem::path& directory,
                   const std::vector<std::string>& arguments, const ToolOptions& options = {});

// A fresh, empty directory for one test, removed when the object goes.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void Write(const std::string& name, const std::string& bytes) const;
  void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
  std::vector<std::uint8_t> Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // Names of the entries in the directory, sorted.
  std::vector<std::string> Entries() const;

 private:
  std::filesystem::path path_;
};

}  // namespace radeziz::testing
