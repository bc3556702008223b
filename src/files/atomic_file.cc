#include "files/atomic_file.h"

#include <utility>

#include "base/words.h"
#include "files/platform_errors.h"
#include "platform/platform.h"

namespace radeziz {

namespace {

std::string PathIn(const std::string& directory, std::string_view file_name) {
  if (directory.empty()) {
    // Anywhere else, such as "/", would be another file.
    Fail(FailureNumber::kPathNotFound,
         FailureDetail::Explaining("cannot write '" + std::string(file_name) +
                                   "': the current directory cannot be found (it was removed, "
                                   "lies outside the root, or below a directory you may not "
                                   "read)"));
  }
  return (directory == "/" ? "" : directory) + "/" + std::string(file_name);
}

}  // namespace

std::string PathInCurrentDirectory(FileWriter& writer, std::string_view file_name) {
  return PathIn(writer.CurrentDirectory(), file_name);
}

std::string PathInCurrentDirectory(FileReader& reader, std::string_view file_name) {
  return PathIn(reader.CurrentDirectory(), file_name);
}

namespace {

// Fails with the failure number of a platform error, saying what could not be done.
void FailOnError(IoError error, const std::string& what, CallSite where = {}) {
  if (error == IoError::kNone) return;
  Fail(FailureFor(error), FailureDetail::Explaining(what + ": " + SystemErrorText(error)), where);
}

// An open handle, closed when it goes unless it was closed before.
class OwnedHandle {
 public:
  OwnedHandle(FileWriter& writer, FileHandle handle, std::string path)
      : writer_(writer), handle_(handle), path_(std::move(path)) {}
  ~OwnedHandle() {
    if (handle_ != kNoHandle) writer_.Close(handle_);
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;

  FileHandle get() const { return handle_; }
  // A failing close is a failure of the write; `note` is added to what is said of the file.
  void Close(const std::string& note = "") {
    FailOnError(writer_.Close(std::exchange(handle_, kNoHandle)),
                "cannot close " + Quoted(path_) + note);
  }
  const std::string& path() const { return path_; }

 private:
  FileWriter& writer_;
  FileHandle handle_;
  std::string path_;
};

// A file being written under a temporary name; removed again unless it was committed.
class TemporaryFile {
 public:
  TemporaryFile(FileWriter& writer, FileHandle handle, std::string path)
      : writer_(writer), handle_(writer, handle, path), path_(std::move(path)) {}
  // The name goes first; the handle, if still open, is closed after it. Only a way out that
  // bypassed Discard gets here with the file still there.
  ~TemporaryFile() {
    if (!committed_ && !discarded_) writer_.Remove(path_);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  OwnedHandle& handle() { return handle_; }
  const std::string& path() const { return path_; }
  void Commit() { committed_ = true; }
  // Removes the file after `failure`; a file that stays is named in the failure, since
  // nothing else will tell the user of it.
  void Discard(RunFailure& failure) {
    discarded_ = true;
    IoError error = writer_.Remove(path_);
    if (error == IoError::kNone || error == IoError::kNoEntry) return;
    failure.detail.left_behind = path_;
    failure.detail.left_behind_text = SystemErrorText(error);
  }

 private:
  FileWriter& writer_;
  OwnedHandle handle_;
  std::string path_;
  bool committed_ = false;
  bool discarded_ = false;
};

// The failures of ReplaceFile that the look at the target tells.
void FailIfUnreplaceable(const FileStatus& existing, const std::string& path) {
  // Taking a file that cannot be looked at for a missing one would lose its permissions, or
  // replace one that the user may not write.
  if (existing.kind == FileKind::kUnknown) {
    FailOnError(existing.error, "cannot find out whether " + Quoted(path) +
                                    " exists and may be written (it is left as it is)");
  }
  if (existing.kind == FileKind::kDirectory) {
    Fail(FailureNumber::kPathFileAccessError,
         FailureDetail::Explaining("cannot write " + Quoted(path) + ": it is a directory"));
  }
  if (existing.kind == FileKind::kRegular && !existing.writable) {
    Fail(FailureNumber::kPathFileAccessError,
         FailureDetail::Explaining("cannot replace " + Quoted(path) +
                                   ": you may not write it (it is left as it is)"));
  }
}

[[noreturn]] void FailToCreateTemporary(IoError error, const std::string& path) {
  // A folder without room for another entry.
  Fail(error == IoError::kNoSpace ? FailureNumber::kTooManyFiles : FailureFor(error),
       FailureDetail::Explaining("cannot create a temporary file beside " + Quoted(path) + ": " +
                                 SystemErrorText(error)));
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Writes `bytes` from the start of the file; `what` is said of the file when it fails.
void WriteAll(FileWriter& writer, const OwnedHandle& handle, std::span<const std::uint8_t> bytes,
              const std::string& what) {
  TransferResult written = writer.WriteAt(handle.get(), bytes, 0);
  FailOnError(written.error, "cannot write " + what);
  // A write cut short has met the end of the disk or of the file size limit.
  if (written.count < bytes.size()) FailOnError(IoError::kNoSpace, "cannot write " + what);
}

// Rewrites an existing file where it stands, for a directory that takes no new file. The room
// for every byte is made sure of before the first one changes, so a full disk or a size limit
// leaves the file as it was; a failure after that may leave it part new and part old.
void RewriteInPlace(FileWriter& writer, const std::string& path,
                    std::span<const std::uint8_t> bytes) {
  OpenResult opened = writer.OpenForWriting(path);
  FailOnError(opened.error, "cannot open " + Quoted(path) + " to rewrite it in place");
  OwnedHandle handle(writer, opened.handle, path);
  FailOnError(writer.Reserve(handle.get(), static_cast<std::int64_t>(bytes.size())),
              "cannot make room to rewrite " + Quoted(path) + " in place (it is left as it was)");
  const std::string damaged = " (rewritten in place, it may now be part new and part old)";
  WriteAll(writer, handle, bytes, Quoted(path) + damaged);
  FailOnError(writer.Truncate(handle.get(), static_cast<std::int64_t>(bytes.size())),
              "cannot cut " + Quoted(path) + " to its new length" + damaged);
  FailOnError(writer.Sync(handle.get()), "cannot flush " + Quoted(path) + " to the disk" + damaged);
  handle.Close(damaged);
}

// Writes, flushes and renames the temporary file over `path`; returns the warning of a
// temporary name that stays (see ReplaceFile).
std::optional<std::string> CommitTemporary(FileWriter& writer, TemporaryFile& temporary,
                                           const FileStatus& existing, const std::string& path,
                                           std::span<const std::uint8_t> bytes) {
  if (existing.kind == FileKind::kRegular) {
    // The owner first: a change of owner may clear the set-user and set-group bits. A process
    // that may not give the file away (an ordinary user's) leaves it its own.
    IoError owned = writer.SetOwner(temporary.handle().get(), existing.owner, existing.group);
    if (owned != IoError::kAccessDenied) {
      FailOnError(owned, "cannot give " + Quoted(temporary.path()) + " the owner and group of " +
                             Quoted(path));
    }
    FailOnError(writer.SetPermissions(temporary.handle().get(), existing.permissions),
                "cannot give " + Quoted(temporary.path()) + " the permissions of " + Quoted(path));
  }
  WriteAll(writer, temporary.handle(), bytes, Quoted(temporary.path()));
  FailOnError(writer.Sync(temporary.handle().get()),
              "cannot flush " + Quoted(temporary.path()) + " to the disk");
  temporary.handle().Close();
  if (existing.kind != FileKind::kMissing) {
    FailOnError(writer.Rename(temporary.path(), path),
                "cannot rename " + Quoted(temporary.path()) + " to " + Quoted(path));
    temporary.Commit();
    return std::nullopt;
  }
  // The name was free when it was looked at; a file that took it since (another program's)
  // is not replaced.
  const RenameResult renamed = writer.RenameNoReplace(temporary.path(), path);
  if (renamed.error == IoError::kExists) {
    Fail(FailureNumber::kPathFileAccessError,
         FailureDetail::Explaining("cannot rename " + Quoted(temporary.path()) + " to " +
                                   Quoted(path) + ": a file of that name appeared meanwhile " +
                                   "(it is left as it is)"));
  }
  FailOnError(renamed.error, "cannot rename " + Quoted(temporary.path()) + " to " + Quoted(path));
  temporary.Commit();
  // The new file is saved; only the name it had meanwhile stays. Nothing else would tell the
  // user of it, and a later save would find the file with two names and rewrite it in place.
  if (renamed.old_name_kept == IoError::kNone || renamed.old_name_kept == IoError::kNoEntry) {
    return std::nullopt;
  }
  return "the temporary file " + Quoted(temporary.path()) + " stays as a second name of " +
         Quoted(path) + ": it could not be removed (" + SystemErrorText(renamed.old_name_kept) +
         ")";
}

}  // namespace

std::optional<std::string> LeftBehindText(const FailureDetail& detail) {
  if (detail.left_behind.empty()) return std::nullopt;
  return "the temporary file " + Quoted(detail.left_behind) +
         " was left behind: " + detail.left_behind_text;
}

std::optional<std::string> ReplaceFile(FileWriter& writer, const std::string& path,
                                       std::span<const std::uint8_t> bytes) {
  const FileStatus existing = writer.Status(path);
  FailIfUnreplaceable(existing, path);
  if (existing.kind == FileKind::kRegular && existing.links > 1) {
    // A new file under this name would leave the other names with the old bytes.
    RewriteInPlace(writer, path, bytes);
    return std::nullopt;
  }

  // A name of its own for this run's temporary file; one left by an earlier run is skipped.
  OpenResult created;
  std::string temporary_path;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary_path =
        path + ".tmp" + std::to_string(writer.ProcessId()) + "-" + std::to_string(attempt);
    created = writer.CreateNew(temporary_path);
    if (created.error != IoError::kExists) break;
  }
  if (created.error != IoError::kNone) {
    bool directory_refused =
        created.error == IoError::kAccessDenied || created.error == IoError::kReadOnlyFileSystem;
    if (directory_refused && existing.kind == FileKind::kRegular) {
      RewriteInPlace(writer, path, bytes);
      return std::nullopt;
    }
    FailToCreateTemporary(created.error, path);
  }

  TemporaryFile temporary(writer, created.handle, temporary_path);
  try {
    return CommitTemporary(writer, temporary, existing, path, bytes);
  } catch (RunFailure& failure) {
    temporary.Discard(failure);
    throw;
  }
}

void PredictReplaceFile(FileReader& reader, const std::string& path) {
  const FileStatus existing = reader.Status(path);
  FailIfUnreplaceable(existing, path);
  // An existing file that may be written is rewritten in place where no temporary file can
  // be made. A folder that cannot even be looked at will not take the temporary file either.
  if (existing.kind == FileKind::kRegular) return;
  const IoError access = reader.CreateAccess(DirectoryOf(path));
  if (access != IoError::kNone) FailToCreateTemporary(access, path);
}

}  // namespace radeziz
