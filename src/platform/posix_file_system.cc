// The POSIX platform's file system: opens, positioned reads and writes, the calls that make an
// output file safe (reserve, sync, rename), status, directories and the process's own facts.
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>

#include "platform/posix_calls.h"
#include "platform/posix_platform.h"

namespace radeziz {

using posix::RetryInterrupted;

namespace {

// ENOENT says only that something on the way is missing; tell a missing file from a missing
// directory by looking at the directory part.
IoError MissingKind(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return IoError::kNoEntry;
  struct stat info {};
  std::string directory = path.substr(0, slash);
  if (RetryInterrupted([&] { return ::stat(directory.c_str(), &info); }) == 0) {
    return S_ISDIR(info.st_mode) ? IoError::kNoEntry : IoError::kNoDirectory;
  }
  // Only a directory known to be missing is reported as one; where the directory cannot be
  // looked at, what the open said stands: no such file.
  return errno == ENOENT || errno == ENOTDIR ? IoError::kNoDirectory : IoError::kNoEntry;
}

IoError LastError(const std::string& path) {
  int error_number = errno;
  if (error_number == ENOENT) return MissingKind(path);
  return ErrorFromErrno(error_number);
}

IoError ResultError(int result) { return result == 0 ? IoError::kNone : ErrorFromErrno(errno); }

OpenResult OpenExisting(const std::string& path, int access_flags) {
  int flags = access_flags | O_CLOEXEC | O_NOCTTY;
  int fd = RetryInterrupted([&] { return ::open(path.c_str(), flags); });
  if (fd < 0) return {kNoHandle, LastError(path)};
  struct stat info {};
  if (RetryInterrupted([&] { return ::fstat(fd, &info); }) != 0) {
    // The file is open: whatever the error says, it is not missing.
    IoError error = errno == ENOENT || errno == ENOTDIR ? IoError::kOther : ErrorFromErrno(errno);
    ::close(fd);
    return {kNoHandle, error};
  }
  if (S_ISDIR(info.st_mode)) {
    ::close(fd);
    return {kNoHandle, IoError::kIsDirectory};
  }
  const FileIdentity identity{static_cast<std::uint64_t>(info.st_dev),
                              static_cast<std::uint64_t>(info.st_ino)};
  return {fd, IoError::kNone, S_ISREG(info.st_mode) ? std::int64_t{info.st_size} : -1, identity};
}

}  // namespace

OpenResult PosixFileSystem::OpenForReading(const std::string& path) {
  return OpenExisting(path, O_RDONLY);
}

namespace {

// Why a file of `mode` is no regular file; kNone for one that is.
IoError NotRegular(mode_t mode) {
  if (S_ISREG(mode)) return IoError::kNone;
  if (S_ISDIR(mode)) return IoError::kIsDirectory;
  if (S_ISFIFO(mode)) return IoError::kIsFifo;
  return IoError::kIsDevice;
}

}  // namespace

OpenResult PosixFileSystem::OpenRegularFile(const std::string& path) {
  // O_NONBLOCK: a FIFO without a writer opens at once instead of waiting for one; a regular
  // file reads the same with it.
  const int fd = RetryInterrupted(
      [&] { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY); });
  if (fd < 0) return {kNoHandle, LastError(path)};
  struct stat info {};
  if (RetryInterrupted([&] { return ::fstat(fd, &info); }) != 0) {
    IoError error = errno == ENOENT || errno == ENOTDIR ? IoError::kOther : ErrorFromErrno(errno);
    ::close(fd);
    return {kNoHandle, error};
  }
  if (const IoError refusal = NotRegular(info.st_mode); refusal != IoError::kNone) {
    ::close(fd);
    return {kNoHandle, refusal};
  }
  return {fd, IoError::kNone, std::int64_t{info.st_size},
          FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                       static_cast<std::uint64_t>(info.st_ino)}};
}

OpenResult PosixFileSystem::OpenStandardInput() {
  // A descriptor of its own on the same open file: closing it leaves standard input open, and
  // a sequential read moves the position that the process's input shares.
  const int fd = RetryInterrupted([] { return ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3); });
  if (fd < 0) return {kNoHandle, ErrorFromErrno(errno)};
  struct stat info {};
  if (RetryInterrupted([&] { return ::fstat(fd, &info); }) != 0) {
    // Open already: it is not missing.
    const IoError error =
        errno == ENOENT || errno == ENOTDIR ? IoError::kOther : ErrorFromErrno(errno);
    ::close(fd);
    return {kNoHandle, error};
  }
  if (S_ISDIR(info.st_mode)) {
    ::close(fd);
    return {kNoHandle, IoError::kIsDirectory};
  }
  OpenResult result{fd, IoError::kNone, -1,
                    FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                                 static_cast<std::uint64_t>(info.st_ino)}};
  if (S_ISREG(info.st_mode)) {
    // Read from where it stands, as a program reading on from it would.
    const off_t position = RetryInterrupted([&] { return ::lseek(fd, 0, SEEK_CUR); });
    if (position < 0) {
      const IoError error = ErrorFromErrno(errno);
      ::close(fd);
      return {kNoHandle, error};
    }
    result.start = std::int64_t{position};
    result.size = std::max<std::int64_t>(std::int64_t{info.st_size} - result.start, 0);
  }
  return result;
}

OpenResult PosixFileSystem::OpenForWriting(const std::string& path) {
  return OpenExisting(path, O_WRONLY);
}

OpenResult PosixFileSystem::CreateNew(const std::string& path) {
  int fd = RetryInterrupted([&] {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  });
  if (fd < 0) return {kNoHandle, LastError(path)};
  return {fd, IoError::kNone};
}

namespace {

TransferResult TransferResultOf(ssize_t count) {
  if (count >= 0) return {static_cast<std::size_t>(count), IoError::kNone};
  return {0, ErrorFromErrno(errno)};
}

}  // namespace

TransferResult PosixFileSystem::Read(FileHandle handle, std::span<std::uint8_t> buffer) {
  return TransferResultOf(
      RetryInterrupted([&] { return ::read(handle, buffer.data(), buffer.size()); }));
}

TransferResult PosixFileSystem::ReadAt(FileHandle handle, std::span<std::uint8_t> buffer,
                                       std::int64_t offset) {
  // One transfer: the caller knows the size of the file and reads on where it must, so that
  // a read that ends at the end of the file costs no further call to find that out.
  return TransferResultOf(RetryInterrupted(
      [&] { return ::pread(handle, buffer.data(), buffer.size(), static_cast<off_t>(offset)); }));
}

TransferResult PosixFileSystem::WriteAt(FileHandle handle, std::span<const std::uint8_t> bytes,
                                        std::int64_t offset) {
  return TransferResultOf(RetryInterrupted(
      [&] { return ::pwrite(handle, bytes.data(), bytes.size(), static_cast<off_t>(offset)); }));
}

IoError PosixFileSystem::Reserve(FileHandle handle, std::int64_t length) {
  // The size limit first: a write beyond it would fail part of the way.
  rlimit limit{};
  if (RetryInterrupted([&] { return ::getrlimit(RLIMIT_FSIZE, &limit); }) != 0) {
    return ErrorFromErrno(errno);
  }
  if (limit.rlim_cur != RLIM_INFINITY && static_cast<rlim_t>(length) > limit.rlim_cur) {
    return IoError::kNoSpace;
  }
#ifdef FALLOC_FL_KEEP_SIZE
  // The blocks are set aside without changing the file's size or contents.
  if (RetryInterrupted([&] {
        return ::fallocate(handle, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(length));
      }) != 0) {
    // A file system that cannot set room aside leaves the writes to tell.
    if (errno == EOPNOTSUPP || errno == ENOSYS) return IoError::kNone;
    return ErrorFromErrno(errno);
  }
#else
  static_cast<void>(handle);
#endif
  return IoError::kNone;
}

IoError PosixFileSystem::Truncate(FileHandle handle, std::int64_t length) {
  return ResultError(
      RetryInterrupted([&] { return ::ftruncate(handle, static_cast<off_t>(length)); }));
}

IoError PosixFileSystem::SetPermissions(FileHandle handle, unsigned permissions) {
  return ResultError(
      RetryInterrupted([&] { return ::fchmod(handle, static_cast<mode_t>(permissions)); }));
}

IoError PosixFileSystem::SetOwner(FileHandle handle, unsigned owner, unsigned group) {
  return ResultError(RetryInterrupted(
      [&] { return ::fchown(handle, static_cast<uid_t>(owner), static_cast<gid_t>(group)); }));
}

IoError PosixFileSystem::Sync(FileHandle handle) {
  return ResultError(RetryInterrupted([&] { return ::fsync(handle); }));
}

IoError PosixFileSystem::Close(FileHandle handle) {
  // The descriptor is released even when close reports an error; never retry it.
  if (::close(handle) == 0 || errno == EINTR) return IoError::kNone;
  return ErrorFromErrno(errno);
}

FileStatus PosixFileSystem::Status(const std::string& path) {
  struct stat info {};
  if (RetryInterrupted([&] { return ::lstat(path.c_str(), &info); }) != 0) {
    // Only ENOENT says that there is no such file; anything else leaves it unknown.
    if (errno == ENOENT) return {};
    return {FileKind::kUnknown, 0, false, ErrorFromErrno(errno)};
  }
  FileStatus status;
  status.permissions = info.st_mode & 07777;
  status.links = static_cast<std::uint64_t>(info.st_nlink);
  status.owner = static_cast<unsigned>(info.st_uid);
  status.group = static_cast<unsigned>(info.st_gid);
  if (S_ISREG(info.st_mode)) {
    status.kind = FileKind::kRegular;
  } else if (S_ISDIR(info.st_mode)) {
    status.kind = FileKind::kDirectory;
  } else if (S_ISLNK(info.st_mode)) {
    status.kind = FileKind::kSymbolicLink;
  } else if (S_ISFIFO(info.st_mode)) {
    status.kind = FileKind::kFifo;
  } else if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
    status.kind = FileKind::kDevice;
  } else {
    status.kind = FileKind::kOther;
  }
  if (status.kind != FileKind::kRegular) return status;
  if (RetryInterrupted([&] { return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS); }) ==
      0) {
    status.writable = true;
  } else if (errno != EACCES && errno != EPERM && errno != EROFS && errno != ETXTBSY) {
    // Not a refusal but a failure to find out.
    return {FileKind::kUnknown, status.permissions, false, ErrorFromErrno(errno)};
  }
  return status;
}

IoError PosixFileSystem::Rename(const std::string& from, const std::string& to) {
  return ResultError(RetryInterrupted([&] { return ::rename(from.c_str(), to.c_str()); }));
}

RenameResult PosixFileSystem::RenameNoReplace(const std::string& from, const std::string& to) {
  if (RetryInterrupted([&] {
        return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
      }) == 0) {
    return {};
  }
  // EINVAL: the file system cannot rename without replacing; ENOSYS: neither can the kernel.
  if (errno != EINVAL && errno != ENOSYS) return {ErrorFromErrno(errno)};
  // A hard link is never made over an existing name either.
  if (RetryInterrupted([&] { return ::link(from.c_str(), to.c_str()); }) != 0) {
    return {ErrorFromErrno(errno)};
  }
  return {IoError::kNone, ResultError(RetryInterrupted([&] { return ::unlink(from.c_str()); }))};
}

IoError PosixFileSystem::Remove(const std::string& path) {
  return ResultError(RetryInterrupted([&] { return ::unlink(path.c_str()); }));
}

DirectoryListing PosixFileSystem::ListDirectory(const std::string& path) {
  DirectoryListing listing;
  DIR* opened;
  do {
    opened = ::opendir(path.c_str());
  } while (opened == nullptr && errno == EINTR);
  std::unique_ptr<DIR, int (*)(DIR*)> directory(opened, ::closedir);
  if (!directory) {
    listing.error = ErrorFromErrno(errno);
    return listing;
  }
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(directory.get());
    if (entry == nullptr) {
      if (errno == EINTR) continue;
      if (errno != 0) listing.error = ErrorFromErrno(errno);
      break;
    }
    std::string name = entry->d_name;
    if (name != "." && name != "..") listing.names.push_back(std::move(name));
  }
  return listing;
}

IoError PosixFileSystem::CreateAccess(const std::string& directory) {
  // A directory takes a new file where it may be written and searched.
  return ResultError(RetryInterrupted(
      [&] { return ::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS); }));
}

std::string PosixFileSystem::CurrentDirectory() {
  // The program never changes its directory: one answer is enough.
  if (!current_directory_.empty()) return current_directory_;
  // However deep the directory: the buffer grows until its name fits.
  constexpr std::size_t kLongestName = std::size_t{1} << 20;
  std::string buffer(PATH_MAX, '\0');
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno == EINTR) continue;
    if (errno != ERANGE || buffer.size() >= kLongestName) return "";
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  current_directory_ = buffer;
  return buffer;
}

unsigned long PosixFileSystem::ProcessId() { return static_cast<unsigned long>(::getpid()); }

}  // namespace radeziz
