#include "files/atomic_file.h"

#include <utility>

#include "files/platform_errors.h"

namespace radeziz {

std::string PathInCurrentDirectory(FileWriter& files, std::string_view file_name) {
  std::string directory = files.CurrentDirectory();
  return (directory == "/" ? "" : directory) + "/" + std::string(file_name);
}

namespace {

// An open handle, closed when it goes unless it was closed before.
class OwnedHandle {
 public:
  OwnedHandle(FileWriter& files, FileHandle handle) : files_(files), handle_(handle) {}
  ~OwnedHandle() {
    if (handle_ != kNoHandle) files_.Close(handle_);
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;

  FileHandle get() const { return handle_; }
  // A failing close is a failure of the write.
  void Close() { FailOnError(files_.Close(std::exchange(handle_, kNoHandle))); }

 private:
  FileWriter& files_;
  FileHandle handle_;
};

// A file being written under a temporary name; removed again unless it was committed.
class TemporaryFile {
 public:
  TemporaryFile(FileWriter& files, FileHandle handle, std::string path)
      : files_(files), handle_(files, handle), path_(std::move(path)) {}
  // The name goes first; the handle, if still open, is closed after it.
  ~TemporaryFile() {
    if (!committed_) files_.Remove(path_);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  OwnedHandle& handle() { return handle_; }
  const std::string& path() const { return path_; }
  void Commit() { committed_ = true; }

 private:
  FileWriter& files_;
  OwnedHandle handle_;
  std::string path_;
  bool committed_ = false;
};

void WriteAll(FileWriter& files, FileHandle handle, std::span<const std::uint8_t> bytes) {
  TransferResult written = files.WriteAt(handle, bytes, 0);
  FailOnError(written.error);
  if (written.count < bytes.size()) Fail(FailureNumber::kDiskFull);
}

// Rewrites an existing file where it stands, for a directory that takes no new file.
void RewriteInPlace(FileWriter& files, const std::string& path,
                    std::span<const std::uint8_t> bytes) {
  OpenResult opened = files.OpenForWriting(path);
  FailOnError(opened.error);
  OwnedHandle handle(files, opened.handle);
  WriteAll(files, handle.get(), bytes);
  FailOnError(files.Truncate(handle.get(), static_cast<std::int64_t>(bytes.size())));
  FailOnError(files.Sync(handle.get()));
  handle.Close();
}

}  // namespace

void ReplaceFile(FileWriter& files, const std::string& path, std::span<const std::uint8_t> bytes) {
  FileStatus existing = files.Status(path);
  if (existing.kind == FileKind::kDirectory) Fail(FailureNumber::kPathFileAccessError);
  if (existing.kind == FileKind::kRegular && !existing.writable) {
    Fail(FailureNumber::kPathFileAccessError);
  }

  // A name of its own for this run's temporary file; one left by an earlier run is skipped.
  OpenResult created;
  std::string temporary_path;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary_path =
        path + ".tmp" + std::to_string(files.ProcessId()) + "-" + std::to_string(attempt);
    created = files.CreateNew(temporary_path);
    if (created.error != IoError::kExists) break;
  }
  if (created.error != IoError::kNone) {
    bool directory_refused =
        created.error == IoError::kAccessDenied || created.error == IoError::kReadOnlyFileSystem;
    if (directory_refused && existing.kind == FileKind::kRegular) {
      RewriteInPlace(files, path, bytes);
      return;
    }
    Fail(created.error == IoError::kNoSpace ? FailureNumber::kTooManyFiles
                                            : FailureFor(created.error));
  }

  TemporaryFile temporary(files, created.handle, temporary_path);
  if (existing.kind == FileKind::kRegular) {
    FailOnError(files.SetPermissions(temporary.handle().get(), existing.permissions));
  }
  WriteAll(files, temporary.handle().get(), bytes);
  FailOnError(files.Sync(temporary.handle().get()));
  temporary.handle().Close();
  FailOnError(files.Rename(temporary.path(), path));
  temporary.Commit();
}

}  // namespace radeziz
