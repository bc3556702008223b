// The narrow interfaces through which the program reaches the operating system. Everything
// above this layer is written against these classes, so tests can swap in a fake that keeps
// files in memory and injects faults. The one real implementation is in posix_platform.h.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace radeziz {

// The kinds of refusal and fault that the program tells apart. The platform sorts its own
// error codes into these; the file layer turns them into failure numbers.
enum class IoError {
  kNone,
  kNoEntry,             // the file itself does not exist
  kNoDirectory,         // a directory on the way to the file does not exist
  kTooManyFiles,        // no room for another open file
  kAccessDenied,        // access refused
  kLockConflict,        // a sharing or lock conflict with another program
  kReadOnlyFileSystem,  // the medium may not be written
  kNoSpace,             // the disk or the file size limit is full
  kIo,                  // a fault of the device itself
  kNoDevice,            // the device does not exist
  kNoMedium,            // the drive holds no medium
  kMediumType,          // the medium's type is not recognised
  kExists,              // a file that was to be created exists already
  kIsDirectory,         // the name is a directory where a file was wanted
  kNotSeekable,         // the file cannot be read at a position: it is not a regular file
  kIsFifo,              // a FIFO (a named pipe) where a regular file was wanted
  kIsDevice,            // a device where a regular file was wanted
  kNameTooLong,         // the name, or a part of it, is longer than the system takes
  kLinkLoop,            // symbolic links that lead round in a loop, or too many of them
  kNoMemory,            // the system had no memory for the call
  kBrokenPipe,          // the reading end of a pipe is closed
  kInvalid,             // the call did not suit the file (an argument it refused)
  kCrossDevice,         // the two names lie on different file systems
  kBadHandle,           // the handle is not open (for what was asked)
  kWouldBlock,          // the call would have had to wait (a non-blocking file)
  kOverflow,            // a size or a position too large for the call
  kOther,
};

// The system's own words for an error of that kind ("No such file or directory").
std::string SystemErrorText(IoError error);

// The name under which the process's standard input can be opened like a file: what a program
// reads where the user names a file "-".
inline constexpr char kStandardInputPath[] = "/dev/stdin";

using FileHandle = int;
inline constexpr FileHandle kNoHandle = -1;

// Which file an open handle reads: every name of one file (links, other spellings of the
// path) gives the same identity. All zeros when the platform could not tell.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

struct OpenResult {
  FileHandle handle = kNoHandle;
  IoError error = IoError::kNone;
  std::int64_t size = -1;   // the file's size when opened; -1 when it is not a plain file
  FileIdentity identity{};  // the file opened, as far as the platform tells
  // Where a file already open stood when a handle of its own was taken (standard input): its
  // bytes are read from there, and `size` counts those that follow.
  std::int64_t start = 0;
};

// What a rename that does not replace did: `error` is set when the name was not given.
struct RenameResult {
  IoError error = IoError::kNone;
  // Where the new name was made by a hard link, why the old name could not be removed after
  // it: the old name then stays, a second name of the same file. kNone otherwise.
  IoError old_name_kept = IoError::kNone;
};

// A read or write moves `count` bytes; `error` is set only when the call itself failed.
struct TransferResult {
  std::size_t count = 0;
  IoError error = IoError::kNone;
};

// kMissing means that the name names nothing; kUnknown that the system could not say.
enum class FileKind {
  kMissing,
  kRegular,
  kDirectory,
  kSymbolicLink,
  kFifo,    // a named pipe
  kDevice,  // a character or block device
  kOther,   // a socket, or what else the system has
  kUnknown,
};

struct FileStatus {
  FileKind kind = FileKind::kMissing;
  unsigned permissions = 0;  // the permission bits, as the platform keeps them
  bool writable = false;     // the running user may write the file
  // Why the kind is kUnknown.
  IoError error = IoError::kNone;
  std::uint64_t links = 1;  // the names the file has (hard links)
  unsigned owner = 0;       // the user and group that own it
  unsigned group = 0;
};

struct DirectoryListing {
  std::vector<std::string> names;
  IoError error = IoError::kNone;
};

// The read side of the file system: what the numbered files and the source phase get. Nothing
// reached through it can change a file.
class FileReader {
 public:
  virtual ~FileReader() = default;

  // Opens an existing file for reading only; never creates one.
  virtual OpenResult OpenForReading(const std::string& path) = 0;
  // Opens an existing regular file for reading only, without ever waiting: a FIFO without a
  // writer, or a device, is opened without blocking, looked at and closed again. Refuses what is
  // not a regular file with kIsDirectory, kIsFifo or kIsDevice.
  virtual OpenResult OpenRegularFile(const std::string& path) = 0;
  // A handle of its own on the process's standard input as it stands, the same open file (so
  // that reading on from it continues where the process's input stands). For a regular file,
  // `start` is the position it stands at and `size` the bytes from there to its end; for any
  // other (a pipe, a terminal, a device) `size` is -1 and it is read sequentially. Refuses a
  // folder with kIsDirectory.
  virtual OpenResult OpenStandardInput() = 0;
  // Sequential read from the handle's own file pointer (works on pipes too). A count of 0
  // with no error is the end of the file.
  virtual TransferResult Read(FileHandle handle, std::span<std::uint8_t> buffer) = 0;
  // Positioned read with one transfer; it leaves no file pointer to track. It may move fewer
  // bytes than asked also before the end of the file (a network or user-space file system, a
  // signal); a count of 0 with no error is the end of the file.
  virtual TransferResult ReadAt(FileHandle handle, std::span<std::uint8_t> buffer,
                                std::int64_t offset) = 0;
  virtual IoError Close(FileHandle handle) = 0;
  // Facts about a name, without following a symbolic link at its end. Only a name that does not
  // exist is kMissing; a name the system cannot look at is kUnknown, with the error.
  virtual FileStatus Status(const std::string& path) = 0;
  // The names in a directory, without "." and ".."; the error when it cannot be read.
  virtual DirectoryListing ListDirectory(const std::string& path) = 0;
  // Whether the running user may make new files in `directory`, as the system's access check
  // tells without writing anything: kNone, the refusal (kAccessDenied, kReadOnlyFileSystem),
  // or why it cannot be told.
  virtual IoError CreateAccess(const std::string& directory) = 0;
  // The absolute name of the current directory, however long; empty when the system cannot
  // tell it (the directory was removed, lies outside the root, or below one that may not be
  // read).
  virtual std::string CurrentDirectory() = 0;
};

// The write side: what the output writer gets.
class FileWriter {
 public:
  virtual ~FileWriter() = default;

  // Opens an existing file for writing only; never creates one.
  virtual OpenResult OpenForWriting(const std::string& path) = 0;
  // Creates a file that must not exist yet, open for writing, with the ordinary
  // permissions of a new file (those the user's file creation mask allows).
  virtual OpenResult CreateNew(const std::string& path) = 0;
  virtual TransferResult WriteAt(FileHandle handle, std::span<const std::uint8_t> bytes,
                                 std::int64_t offset) = 0;
  // Makes sure, before a byte of the file changes, that its first `length` bytes can be
  // written: kNoSpace when the disk or the file size limit cannot take them. Where the file
  // system cannot set room aside, only the size limit is checked. Files in memory need no
  // room: by default nothing is checked.
  virtual IoError Reserve(FileHandle /*handle*/, std::int64_t /*length*/) { return IoError::kNone; }
  virtual IoError Truncate(FileHandle handle, std::int64_t length) = 0;
  virtual IoError SetPermissions(FileHandle handle, unsigned permissions) = 0;
  // Gives the file another owner and group; kAccessDenied where the process may not.
  virtual IoError SetOwner(FileHandle handle, unsigned owner, unsigned group) = 0;
  virtual IoError Sync(FileHandle handle) = 0;
  virtual IoError Close(FileHandle handle) = 0;
  virtual FileStatus Status(const std::string& path) = 0;
  // Replaces `to` by `from` in one step.
  virtual IoError Rename(const std::string& from, const std::string& to) = 0;
  // Gives `from` the name `to` only if no file of that name exists: kExists when one does, and
  // nothing changes then. Where the file system cannot rename without replacing, `to` is made a
  // second name of the file (a hard link) and `from` is removed after it; a file that keeps
  // the name `from` because that removal failed is still the new one's second name, and the
  // result says why it could not be removed.
  virtual RenameResult RenameNoReplace(const std::string& from, const std::string& to) = 0;
  virtual IoError Remove(const std::string& path) = 0;
  // As the read side's CurrentDirectory: empty when the system cannot tell it.
  virtual std::string CurrentDirectory() = 0;
  // A number that differs between processes, for naming temporary files.
  virtual unsigned long ProcessId() = 0;
};

// Both sides, as one platform implements them.
class FileSystem : public FileReader, public FileWriter {
 public:
  // The calls the two sides share have one implementation.
  IoError Close(FileHandle handle) override = 0;
  FileStatus Status(const std::string& path) override = 0;
  std::string CurrentDirectory() override = 0;
};

class Terminal {
 public:
  virtual ~Terminal() = default;

  virtual bool StandardOutputIsTerminal() = 0;
  virtual bool StandardInputIsTerminal() = 0;
  // Whether this process leads the foreground process group of the terminal on standard
  // input: a job that a person started at an interactive shell. A command that make, a
  // script, xargs or a pipeline runs does not (its group is led by another process), nor does
  // a job in the background.
  virtual bool LeadsForegroundJob() = 0;
  // Columns of the user's terminal; 0 when no width can be read.
  virtual int Width() = 0;
  // Writes all of `bytes` to standard output, waiting where the stream is full; the error when
  // the system refused them or took only part (the rest is lost then).
  virtual IoError WriteStandardOutput(std::span<const char> bytes) = 0;
  // Writes to standard error, in the same way.
  virtual IoError WriteStandardError(std::span<const char> bytes) = 0;
  virtual void Pause(std::chrono::milliseconds duration) = 0;
  // Throws away key presses typed so far.
  virtual void DiscardPendingInput() = 0;
  // Waits for one key press without echo; Ctrl+C counts as a key.
  virtual void WaitForKey() = 0;
};

// The break key (Ctrl+C, Ctrl+\) is switched off for the whole run.
class BreakKey {
 public:
  virtual ~BreakKey() = default;
  virtual void SwitchOff() = 0;
  virtual void Restore() = 0;
};

// The process's environment variables, only ever read: where a program looks for game data
// (DOOMWADDIR, DOOMWADPATH).
class Environment {
 public:
  virtual ~Environment() = default;
  // The value of `name`; nothing when it is not set (set but empty is an empty value).
  virtual std::optional<std::string> Variable(const std::string& name) = 0;
};

// The services one run uses, handed down from main.
struct Platform {
  FileSystem& file_system;
  Terminal& terminal;
  BreakKey& break_key;
  Environment& environment;
};

}  // namespace radeziz
