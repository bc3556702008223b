// A platform for tests: files in memory, a log of every call, and faults planned as data.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace radeziz::testing {

// The operations of the fake file system, as they appear in its log.
enum class FileCall {
  kOpen,
  kOpenRegularFile,
  kOpenStandardInput,
  kCreateNew,
  kRead,
  kReadAt,
  kWriteAt,
  kTruncate,
  kSetPermissions,
  kSetOwner,
  kSync,
  kClose,
  kStatus,
  kRename,
  kRenameNoReplace,
  kRemove,
  kListDirectory,
  kCreateAccess,
  kCurrentDirectory,
  kProcessId,
};

struct LoggedCall {
  FileCall call;
  std::string path;  // the name, or the name behind the handle
  std::size_t size = 0;
  std::int64_t offset = 0;
};

// Makes one call fail: the `index`-th call of the log (counting from 0), or the
// `occurrence`-th call of kind `call` (counting from 0) when `call` is given.
struct Fault {
  std::optional<std::size_t> index = std::nullopt;
  std::optional<FileCall> call = std::nullopt;
  std::size_t occurrence = 0;
  IoError error = IoError::kIo;
  // For reads and writes: move this many bytes and report no error (a short transfer).
  std::optional<std::size_t> short_count = std::nullopt;
};

class FakeFileSystem : public FileSystem {
 public:
  struct File {
    std::vector<std::uint8_t> bytes;
    unsigned permissions = 0644;
    bool may_read = true;
    bool may_write = true;
    std::uint64_t inode = 0;  // given by AddFile and CreateNew; set it alike for a hard link
    std::uint64_t links = 1;  // the names the file is said to have
    unsigned owner = 1000;
    unsigned group = 1000;
    // What the name is: a FIFO or a device holds no bytes of its own here; as standard input a
    // FIFO is a pipe, read in order.
    enum class Node { kRegular, kFifo, kDevice } node = Node::kRegular;
  };

  FakeFileSystem();

  // Test set-up, outside the log.
  void AddFile(const std::string& path, std::vector<std::uint8_t> bytes);
  void AddFile(const std::string& path, std::string_view text);
  void AddDirectory(const std::string& path);
  // The directory takes no new file (CreateNew and CreateAccess refuse), as a read-only one.
  void RefuseNewFiles(const std::string& directory) { closed_directories_.insert(directory); }
  void SetCurrentDirectory(const std::string& path) { current_directory_ = path; }
  // A FIFO or a device node at `path`.
  void AddNode(const std::string& path, File::Node node);
  // Standard input is the file at kStandardInputPath, standing at `position` (a regular one).
  void SetStandardInputPosition(std::int64_t position) { standard_input_position_ = position; }
  File* Find(const std::string& path);
  bool Exists(const std::string& path) const;
  std::vector<std::string> FileNames() const;
  void Plan(Fault fault) { faults_.push_back(fault); }
  // Makes a file appear at `path` just before the next rename, as another process might.
  void AppearBeforeRename(const std::string& path, std::vector<std::uint8_t> bytes) {
    appearing_ = {path, std::move(bytes)};
  }
  // The file system cannot rename without replacing: RenameNoReplace gives the new name by a
  // hard link and then removes the old name by a call of the log (kRemove), which the plan
  // may make fail.
  void RenameByLink() { rename_by_link_ = true; }
  // The number of files open at once beyond which Open and CreateNew refuse.
  void LimitOpenFiles(std::size_t limit) { open_limit_ = limit; }
  std::size_t OpenHandleCount() const { return handles_.size(); }

  const std::vector<LoggedCall>& log() const { return log_; }
  std::size_t CountCalls(FileCall call) const;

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
  unsigned long ProcessId() override { return 4242; }

 private:
  enum class FileAccess { kReadOnly, kWriteOnly };
  struct Handle {
    std::string path;
    FileAccess access;
    std::int64_t offset = 0;  // for sequential reads
  };
  OpenResult Open(const std::string& path, FileAccess access);
  // Logs the call and returns the planned fault for it, if any.
  const Fault* Enter(FileCall call, const std::string& path, std::size_t size = 0,
                     std::int64_t offset = 0);
  bool ParentExists(const std::string& path) const;
  std::size_t CopyOut(const std::string& path, std::span<std::uint8_t> buffer, std::int64_t offset);

  std::map<std::string, File> files_;
  std::set<std::string> directories_;
  std::set<std::string> closed_directories_;
  std::map<FileHandle, Handle> handles_;
  FileHandle next_handle_ = 10;
  std::string current_directory_ = "/work";
  std::vector<Fault> faults_;
  std::vector<LoggedCall> log_;
  std::size_t open_limit_ = 1000;
  std::int64_t standard_input_position_ = 0;
  bool rename_by_link_ = false;
  std::uint64_t next_inode_ = 1;
  std::optional<std::pair<std::string, std::vector<std::uint8_t>>> appearing_;
  void Appear();
};

class FakeTerminal : public Terminal {
 public:
  bool stdout_is_terminal = false;
  bool stdin_is_terminal = false;
  bool leads_foreground_job = true;
  int width = 80;
  std::string output;
  std::string error_output;  // everything written to standard error
  std::size_t write_calls = 0;
  std::size_t keys_waited = 0;
  std::size_t discards = 0;
  // The output and the error output as they stood each time the prompt began to wait.
  std::vector<std::string> output_at_wait;
  std::vector<std::string> error_output_at_wait;

  bool StandardOutputIsTerminal() override { return stdout_is_terminal; }
  bool StandardInputIsTerminal() override { return stdin_is_terminal; }
  bool LeadsForegroundJob() override { return leads_foreground_job; }
  int Width() override { return width; }
  // Planned failures of the writes: the text of a failing write is lost whole.
  IoError output_error = IoError::kNone;
  IoError error_output_error = IoError::kNone;

  IoError WriteStandardOutput(std::span<const char> bytes) override {
    ++write_calls;
    if (output_error != IoError::kNone) return output_error;
    output.append(bytes.begin(), bytes.end());
    return IoError::kNone;
  }
  IoError WriteStandardError(std::span<const char> bytes) override {
    if (error_output_error != IoError::kNone) return error_output_error;
    error_output.append(bytes.begin(), bytes.end());
    return IoError::kNone;
  }
  void Pause(std::chrono::milliseconds) override {}
  void DiscardPendingInput() override { ++discards; }
  void WaitForKey() override {
    ++keys_waited;
    output_at_wait.push_back(output);
    error_output_at_wait.push_back(error_output);
  }
};

class FakeBreakKey : public BreakKey {
 public:
  bool off = false;
  int restores = 0;
  void SwitchOff() override { off = true; }
  void Restore() override {
    off = false;
    ++restores;
  }
};

// Environment variables as a table; every look-up is counted.
class FakeEnvironment : public Environment {
 public:
  std::map<std::string, std::string> variables;
  std::vector<std::string> looked_up;
  std::optional<std::string> Variable(const std::string& name) override {
    looked_up.push_back(name);
    const auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  }
};

// The four fakes together, as one run uses them.
struct FakePlatform {
  FakeFileSystem files;
  FakeTerminal terminal;
  FakeBreakKey break_key;
  FakeEnvironment environment;
  Platform platform() { return Platform{files, terminal, break_key, environment}; }
};

}  // namespace radeziz::testing
