#include "output/wad_writer.h"

#include <algorithm>
#include <utility>

#include "driver/failure.h"
#include "wad/file_table.h"
#include "wad/wad_records.h"

namespace radeziz {

std::string CreditText(std::string_view banner) {
  return "This lump was created by " + std::string(banner);
}

std::vector<std::uint8_t> BuildOutputArchive(const MixedColormap& colormap,
                                             std::string_view banner) {
  std::string credit = CreditText(banner);
  // The two sums are 16-bit values widened to their 32-bit fields.
  auto credit_length = static_cast<std::int16_t>(credit.size());
  auto directory_offset = static_cast<std::int16_t>(credit_length + 12 + kColormapSize);
  auto lump_size = static_cast<std::int16_t>(credit_length + kColormapSize);

  WadHeader header;
  header.identification = FieldOf<4>("PWAD");
  header.lump_count = 1;
  header.directory_offset = directory_offset;
  LumpEntry entry;
  entry.data_offset = static_cast<std::int32_t>(kWadHeaderSize);
  entry.lump_size = lump_size;
  entry.name = FieldOf<kLumpNameSize>("COLORMAP");

  std::vector<std::uint8_t> archive;
  archive.reserve(kWadHeaderSize + colormap.size() + credit.size() + kLumpEntrySize);
  auto append = [&archive](const auto& bytes) {
    archive.insert(archive.end(), bytes.begin(), bytes.end());
  };
  append(header.Encode());
  append(colormap);
  append(credit);
  append(entry.Encode());
  return archive;
}

namespace {

// An open handle, closed when it goes unless it was closed before.
class OwnedHandle {
 public:
  OwnedHandle(FileSystem& files, FileHandle handle) : files_(files), handle_(handle) {}
  ~OwnedHandle() {
    if (handle_ != kNoHandle) files_.Close(handle_);
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;

  FileHandle get() const { return handle_; }
  // A failing close is a failure of the write.
  void Close() { FailOnError(files_.Close(std::exchange(handle_, kNoHandle))); }

 private:
  FileSystem& files_;
  FileHandle handle_;
};

// A file being written under a temporary name; removed again unless it was committed.
class TemporaryFile {
 public:
  TemporaryFile(FileSystem& files, FileHandle handle, std::string path)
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
  FileSystem& files_;
  OwnedHandle handle_;
  std::string path_;
  bool committed_ = false;
};

void WriteAll(FileSystem& files, FileHandle handle, const std::vector<std::uint8_t>& bytes) {
  TransferResult written = files.WriteAt(handle, bytes, 0);
  FailOnError(written.error);
  if (written.count < bytes.size()) Fail(FailureNumber::kDiskFull);
}

// Rewrites an existing archive where it stands, for a directory that takes no new file.
void RewriteInPlace(FileSystem& files, const std::string& path,
                    const std::vector<std::uint8_t>& archive) {
  OpenResult opened = files.Open(path, FileAccess::kWriteOnly);
  FailOnError(opened.error);
  OwnedHandle handle(files, opened.handle);
  WriteAll(files, handle.get(), archive);
  FailOnError(files.Truncate(handle.get(), static_cast<std::int64_t>(archive.size())));
  FailOnError(files.Sync(handle.get()));
  handle.Close();
}

}  // namespace

void SaveWad(FileSystem& files, std::string_view file_name, const MixedColormap& colormap,
             std::string_view banner) {
  std::vector<std::uint8_t> archive = BuildOutputArchive(colormap, banner);
  std::string directory = files.CurrentDirectory();
  std::string path = (directory == "/" ? "" : directory) + "/" + std::string(file_name);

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
      RewriteInPlace(files, path, archive);
      return;
    }
    Fail(created.error == IoError::kNoSpace ? FailureNumber::kTooManyFiles
                                            : FailureFor(created.error));
  }

  TemporaryFile temporary(files, created.handle, temporary_path);
  if (existing.kind == FileKind::kRegular) {
    FailOnError(files.SetPermissions(temporary.handle().get(), existing.permissions));
  }
  WriteAll(files, temporary.handle().get(), archive);
  FailOnError(files.Sync(temporary.handle().get()));
  temporary.handle().Close();
  FailOnError(files.Rename(temporary.path(), path));
  temporary.Commit();
}

}  // namespace radeziz
