// The platform on POSIX systems: the only place that makes system calls (posix_file_system.cc,
// posix_terminal.cc; posix_errors.cc sorts what they fail with).
#pragma once

#include <termios.h>

#include <csignal>

#include "platform/platform.h"

namespace radeziz {

class PosixFileSystem : public FileSystem {
 public:
  OpenResult OpenForReading(const std::string& path) override;
  OpenResult OpenRegularFile(const std::string& path) override;
  OpenResult OpenStandardInput() override;
  OpenResult OpenForWriting(const std::string& path) override;
  OpenResult CreateNew(const std::string& path) override;
  TransferResult Read(FileHandle handle, std::span<std::uint8_t> buffer) override;
  TransferResult ReadAt(FileHandle handle, std::span<std::uint8_t> buffer,
                        std::int64_t offset) override;
  TransferResult WriteAt(FileHandle handle, std::span<const std::uint8_t> bytes,
                         std::int64_t offset) override;
  IoError Reserve(FileHandle handle, std::int64_t length) override;
  IoError Truncate(FileHandle handle, std::int64_t length) override;
  IoError SetPermissions(FileHandle handle, unsigned permissions) override;
  IoError SetOwner(FileHandle handle, unsigned owner, unsigned group) override;
  IoError Sync(FileHandle handle) override;
  IoError Close(FileHandle handle) override;
  FileStatus Status(const std::string& path) override;
  IoError Rename(const std::string& from, const std::string& to) override;
  RenameResult RenameNoReplace(const std::string& from, const std::string& to) override;
  IoError Remove(const std::string& path) override;
  DirectoryListing ListDirectory(const std::string& path) override;
  IoError CreateAccess(const std::string& directory) override;
  std::string CurrentDirectory() override;
  unsigned long ProcessId() override;

 private:
  std::string current_directory_;
};

class PosixEnvironment : public Environment {
 public:
  std::optional<std::string> Variable(const std::string& name) override;
};

class PosixTerminal : public Terminal {
 public:
  bool StandardOutputIsTerminal() override;
  bool StandardInputIsTerminal() override;
  bool LeadsForegroundJob() override;
  int Width() override;
  IoError WriteStandardOutput(std::span<const char> bytes) override;
  IoError WriteStandardError(std::span<const char> bytes) override;
  void Pause(std::chrono::milliseconds duration) override;
  void DiscardPendingInput() override;
  void WaitForKey() override;
};

// SIGINT and SIGQUIT are ignored while a run is under way; SIGPIPE too, so that a closed
// pipe on standard output costs only the output, and SIGXFSZ, so that the file size limit is
// a write that fails (Disk full) rather than the end of the process.
class PosixBreakKey : public BreakKey {
 public:
  void SwitchOff() override;
  void Restore() override;

 private:
  bool switched_off_ = false;
  struct sigaction previous_int_ {};
  struct sigaction previous_quit_ {};
  struct sigaction previous_pipe_ {};
  struct sigaction previous_file_size_ {};
};

// Sorts an errno value into the kinds the program tells apart.
IoError ErrorFromErrno(int error_number);

}  // namespace radeziz
