/*
 * Carries out the program's file, terminal and break-key requests with POSIX calls and turns
 * failed file calls into IoError values. An open yields a descriptor that the caller keeps until
 * Close; the reads, writes and other handle calls in between work on that descriptor, not on the
 * path. Errno is read right after the call that failed, and failed opens also look at the path to
 * tell what is missing. The state kept between calls is the current directory, once found, and the
 * signal actions that SwitchOff saves for Restore.
 */
#include "platform/posix_platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <thread>

namespace radeziz {

IoError ErrorFromErrno(int error_number) {
  switch (error_number) {
    case ENOENT:
      return IoError::kNoEntry;
    case ENOTDIR:
      return IoError::kNoDirectory;
    case EMFILE:
    case ENFILE:
      return IoError::kTooManyFiles;
    case EACCES:
    case EPERM:
      return IoError::kAccessDenied;
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    // Compiled only where the two numbers differ, since equal case labels are an error.
    case EWOULDBLOCK:
#endif
    case ETXTBSY:
      return IoError::kLockConflict;
    case EROFS:
      return IoError::kReadOnlyFileSystem;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return IoError::kNoSpace;
    case EIO:
      return IoError::kIo;
    case ENXIO:
    case ENODEV:
      return IoError::kNoDevice;
#ifdef ENOMEDIUM
    case ENOMEDIUM:
      return IoError::kNoMedium;
#endif
#ifdef EMEDIUMTYPE
    case EMEDIUMTYPE:
      return IoError::kMediumType;
#endif
    case EEXIST:
      return IoError::kExists;
    case EISDIR:
      return IoError::kIsDirectory;
    default:
      return IoError::kOther;
  }
}

std::string SystemErrorText(IoError error) {
  // One errno value stands for each kind; its text is the system's own.
  int error_number = 0;
  switch (error) {
    case IoError::kNone:
      return "";
    case IoError::kNoEntry:
    case IoError::kNoDirectory:
      error_number = ENOENT;
      break;
    case IoError::kTooManyFiles:
      error_number = EMFILE;
      break;
    case IoError::kAccessDenied:
      error_number = EACCES;
      break;
    case IoError::kLockConflict:
      error_number = ETXTBSY;
      break;
    case IoError::kReadOnlyFileSystem:
      error_number = EROFS;
      break;
    case IoError::kNoSpace:
      error_number = ENOSPC;
      break;
    case IoError::kIo:
      error_number = EIO;
      break;
    case IoError::kNoDevice:
      error_number = ENXIO;
      break;
    case IoError::kNoMedium:
#ifdef ENOMEDIUM
      error_number = ENOMEDIUM;
      break;
#else
      return "No medium found";
#endif
    case IoError::kMediumType:
#ifdef EMEDIUMTYPE
      error_number = EMEDIUMTYPE;
      break;
#else
      return "Wrong medium type";
#endif
    case IoError::kExists:
      error_number = EEXIST;
      break;
    case IoError::kIsDirectory:
      error_number = EISDIR;
      break;
    case IoError::kOther:
      return "Unexpected system error";
  }
  return std::strerror(error_number);
}

namespace {

// ENOENT says only that something on the way is missing; tell a missing file from a missing
// directory by looking at the directory part.
IoError MissingKind(const std::string& path) {
  // For "out/a.txt" the directory looked at is "out". "a.txt" and "/a.txt" return at once: their
  // directories are the current one and the root.
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return IoError::kNoEntry;
  struct stat info {};
  std::string directory = path.substr(0, slash);
  if (::stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return IoError::kNoEntry;
  return IoError::kNoDirectory;
}

// Call it straight after the failed open: any library call in between may overwrite errno.
IoError LastError(const std::string& path) {
  int error_number = errno;
  if (error_number == ENOENT) return MissingKind(path);
  return ErrorFromErrno(error_number);
}

}  // namespace

namespace {

OpenResult OpenExisting(const std::string& path, int access_flags) {
  // O_CLOEXEC keeps the descriptor from programs started with exec; O_NOCTTY keeps a terminal
  // opened by path from becoming the controlling one.
  int flags = access_flags | O_CLOEXEC | O_NOCTTY;
  int fd;
  do {
    fd = ::open(path.c_str(), flags);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {kNoHandle, LastError(path)};
  struct stat info {};
  if (::fstat(fd, &info) != 0) return {fd, IoError::kNone};
  // A directory can be opened for reading without an error, so it has to be refused here; the
  // descriptor is closed first, or it would leak.
  if (S_ISDIR(info.st_mode)) {
    ::close(fd);
    return {kNoHandle, IoError::kIsDirectory};
  }
  // An inode number is unique only within its device, so both are needed to tell whether two paths
  // lead to the same file.
  const FileIdentity identity{static_cast<std::uint64_t>(info.st_dev),
                              static_cast<std::uint64_t>(info.st_ino)};
  // The size is -1 for a pipe or device, whose st_size does not tell how much can be read; 0 means
  // an empty regular file.
  return {fd, IoError::kNone, S_ISREG(info.st_mode) ? std::int64_t{info.st_size} : -1, identity};
}

}  // namespace

OpenResult PosixFileSystem::OpenForReading(const std::string& path) {
  return OpenExisting(path, O_RDONLY);
}

// Neither O_CREAT nor O_TRUNC is passed: a missing file is an error, and an existing one keeps its
// contents.
OpenResult PosixFileSystem::OpenForWriting(const std::string& path) {
  return OpenExisting(path, O_WRONLY);
}

OpenResult PosixFileSystem::CreateNew(const std::string& path) {
  int fd;
  do {
    // O_EXCL makes the check and the creation one step: a name already taken, even by a dangling
    // symbolic link, fails with kExists. The umask reduces 0666, so 022 leaves 0644.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {kNoHandle, LastError(path)};
  return {fd, IoError::kNone};
}

// Reads at the descriptor's own position and moves it on. The count may be less than the buffer; 0
// for a buffer that is not empty means the end of the input.
TransferResult PosixFileSystem::Read(FileHandle handle, std::span<std::uint8_t> buffer) {
  for (;;) {
    ssize_t count = ::read(handle, buffer.data(), buffer.size());
    if (count >= 0) return {static_cast<std::size_t>(count), IoError::kNone};
    if (errno != EINTR) return {0, ErrorFromErrno(errno)};
  }
}

// Leaves the descriptor's position alone. With a 4096-byte buffer at offset 10000 of a 12000-byte
// file, pread gives 2000, the loop stops and 2000 is returned without an error.
TransferResult PosixFileSystem::ReadAt(FileHandle handle, std::span<std::uint8_t> buffer,
                                       std::int64_t offset) {
  // One call as a rule; only an interrupted or partial transfer before the end is resumed.
  std::size_t done = 0;
  while (done < buffer.size()) {
    ssize_t count = ::pread(handle, buffer.data() + done, buffer.size() - done,
                            static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (count < 0) {
      if (errno == EINTR) continue;
      return {done, ErrorFromErrno(errno)};
    }
    if (count == 0) break;
    done += static_cast<std::size_t>(count);
    // A plain file gives less than asked only at its end: no further call to confirm it.
    if (done < buffer.size()) break;
  }
  return {done, IoError::kNone};
}

// May write only part of the bytes and still report kNone, so the caller must compare the count:
// if 4096 of 8192 bytes went out at offset 0, the rest belongs at 4096.
TransferResult PosixFileSystem::WriteAt(FileHandle handle, std::span<const std::uint8_t> bytes,
                                        std::int64_t offset) {
  for (;;) {
    ssize_t count = ::pwrite(handle, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (count >= 0) return {static_cast<std::size_t>(count), IoError::kNone};
    if (errno != EINTR) return {0, ErrorFromErrno(errno)};
  }
}

// Also lengthens: a length beyond the end adds bytes that read as zero.
IoError PosixFileSystem::Truncate(FileHandle handle, std::int64_t length) {
  if (::ftruncate(handle, static_cast<off_t>(length)) == 0) return IoError::kNone;
  return ErrorFromErrno(errno);
}

// The umask does not reduce these bits, unlike the mode given in CreateNew.
IoError PosixFileSystem::SetPermissions(FileHandle handle, unsigned permissions) {
  if (::fchmod(handle, static_cast<mode_t>(permissions)) == 0) return IoError::kNone;
  return ErrorFromErrno(errno);
}

// Covers the file itself, not the directory entry that names it.
IoError PosixFileSystem::Sync(FileHandle handle) {
  if (::fsync(handle) == 0) return IoError::kNone;
  return ErrorFromErrno(errno);
}

IoError PosixFileSystem::Close(FileHandle handle) {
  // The descriptor is released even when close reports an error; never retry it.
  if (::close(handle) == 0 || errno == EINTR) return IoError::kNone;
  // A delayed write may fail only now, for instance on a network file system, so this error can
  // mean lost data.
  return ErrorFromErrno(errno);
}

FileStatus PosixFileSystem::Status(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return {};
  FileStatus status;
  if (S_ISREG(info.st_mode)) {
    status.kind = FileKind::kRegular;
  } else if (S_ISDIR(info.st_mode)) {
    status.kind = FileKind::kDirectory;
  } else if (S_ISLNK(info.st_mode)) {
    status.kind = FileKind::kSymbolicLink;
  } else {
    status.kind = FileKind::kOther;
  }
  // Drops the file type bits and keeps the permissions with the set-ID and sticky bits: 0100644
  // becomes 0644.
  status.permissions = info.st_mode & 07777;
  // AT_EACCESS asks for the effective user and group, which an open is judged by, not the real
  // ones.
  status.writable = ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
  return status;
}

// An existing target is replaced in one step, so its name is never absent in between. Both paths
// must be on the same file system.
IoError PosixFileSystem::Rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) == 0) return IoError::kNone;
  return ErrorFromErrno(errno);
}

// Removes the name only: the data stays while another link or an open descriptor refers to it.
IoError PosixFileSystem::Remove(const std::string& path) {
  if (::unlink(path.c_str()) == 0) return IoError::kNone;
  return ErrorFromErrno(errno);
}

std::vector<std::string> PosixFileSystem::ListDirectory(const std::string& path) {
  std::vector<std::string> names;
  // The pointer closes the directory on every return and does not call closedir on null.
  std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(path.c_str()), ::closedir);
  if (!directory) return names;
  while (const dirent* entry = ::readdir(directory.get())) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  return names;
}

std::string PosixFileSystem::CurrentDirectory() {
  // The program never changes its directory: one question is enough.
  if (!current_directory_.empty()) return current_directory_;
  std::string buffer(PATH_MAX, '\0');
  if (::getcwd(buffer.data(), buffer.size()) == nullptr) return "/";
  // Cuts the buffer at the NUL that getcwd wrote: "/srv" leaves 4 characters of PATH_MAX.
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  current_directory_ = buffer;
  return buffer;
}

unsigned long PosixFileSystem::ProcessId() { return static_cast<unsigned long>(::getpid()); }

bool PosixTerminal::StandardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

bool PosixTerminal::StandardInputIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }

// Returns 0 when no width can be found, so a caller must not divide by it or wrap to it unchecked.
int PosixTerminal::Width() {
  // The user's terminal may be on any of the standard streams, or only the controlling one.
  for (int fd : {STDOUT_FILENO, STDERR_FILENO, STDIN_FILENO}) {
    struct winsize size {};
    // A terminal may answer with 0 columns when its size is not set; the next stream is then
    // asked.
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  }
  int tty = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (tty >= 0) {
    struct winsize size {};
    int columns = ::ioctl(tty, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
    ::close(tty);
    return columns;
  }
  return 0;
}

namespace {

// Tests the raw number, because ErrorFromErrno gives ETXTBSY the same kind as these two.
bool WouldBlock(int error_number) {
#if EWOULDBLOCK != EAGAIN
  if (error_number == EWOULDBLOCK) return true;
#endif
  return error_number == EAGAIN;
}

}  // namespace

namespace {

// A write may take only part: if 4 of 10 bytes go out, the next one starts at byte 4 with 6 left.
// The caller is not told of a failure.
void WriteAll(int fd, std::span<const char> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && WouldBlock(errno)) {
      // The stream may have been left non-blocking by whoever opened it: a full pipe or
      // terminal is waited for, not given up on.
      pollfd ready{fd, POLLOUT, 0};
      // Waits without a time limit. An error on the stream also ends the poll, and the next write
      // then reports it.
      if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
      return;
    }
    if (count <= 0) return;  // refused: the text is lost, the run goes on
    done += static_cast<std::size_t>(count);
  }
}

}  // namespace

void PosixTerminal::WriteStandardOutput(std::span<const char> bytes) {
  WriteAll(STDOUT_FILENO, bytes);
}

void PosixTerminal::WriteStandardError(std::span<const char> bytes) {
  WriteAll(STDERR_FILENO, bytes);
}

void PosixTerminal::Pause(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}

// Drops keys typed but not yet read; input that is not a terminal is left as it is.
void PosixTerminal::DiscardPendingInput() { ::tcflush(STDIN_FILENO, TCIFLUSH); }

// Returns at once when standard input is no terminal. TCSAFLUSH discards what was typed before the
// switch, so only a later key ends the wait; the saved settings must go back last, or the shell
// would be left without echo.
void PosixTerminal::WaitForKey() {
  termios saved{};
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) return;
  termios raw = saved;
  // Raw input without echo: one key ends the wait, and Ctrl+C is a key like any other.
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
  // Without IXON, Ctrl+S and Ctrl+Q arrive as keys instead of stopping and resuming output.
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL));
  // The read blocks until one byte is there, with no timeout.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
  unsigned char key[16];
  ssize_t count;
  do {
    count = ::read(STDIN_FILENO, key, 1);
  } while (count < 0 && errno == EINTR);
  // A key that sends several codes (an arrow key, a function key) is one press.
  ::tcflush(STDIN_FILENO, TCIFLUSH);
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
}

// With SIGPIPE ignored, writing to a closed pipe fails with EPIPE, which ends WriteAll, instead of
// killing the process. Call Restore before switching off again: a second call would save the
// ignoring actions as the previous ones.
void PosixBreakKey::SwitchOff() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGINT, &ignore, &previous_int_);
  ::sigaction(SIGQUIT, &ignore, &previous_quit_);
  ::sigaction(SIGPIPE, &ignore, &previous_pipe_);
  switched_off_ = true;
}

void PosixBreakKey::Restore() {
  // Without a SwitchOff before it there are no saved actions to put back.
  if (!switched_off_) return;
  ::sigaction(SIGINT, &previous_int_, nullptr);
  ::sigaction(SIGQUIT, &previous_quit_, nullptr);
  ::sigaction(SIGPIPE, &previous_pipe_, nullptr);
  switched_off_ = false;
}

}  // namespace radeziz
