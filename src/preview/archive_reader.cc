#include "preview/archive_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <span>
#include <utility>

#include "wad/wad_records.h"

namespace radeziz::preview {
namespace {

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

LumpRead Failure(ReadStatus status, std::string message) {
  LumpRead result;
  result.status = status;
  result.message = std::move(message);
  return result;
}

// Closes the descriptor on every way out of ReadLumpPrefix.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Fills `bytes` from `offset` on; false (with errno, or 0 for a file that shrank) on failure.
bool ReadAt(int fd, std::int64_t offset, std::span<std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t got = pread(fd, bytes.data() + done, bytes.size() - done,
                        static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) {
      errno = 0;
      return false;
    }
    done += static_cast<std::size_t>(got);
  }
  return true;
}

LumpRead ReadFailure(const std::string& path) {
  std::string reason = errno != 0 ? std::strerror(errno) : "the file ended early";
  return Failure(ReadStatus::kReadFailed, "cannot read " + Quoted(path) + ": " + reason);
}

}  // namespace

LumpRead ReadLumpPrefix(const std::string& path, std::string_view lump_name, std::size_t needed) {
  Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) {
    return Failure(ReadStatus::kCannotOpen,
                   "cannot open " + Quoted(path) + ": " + std::strerror(errno));
  }
  struct stat info;
  if (fstat(file.get(), &info) != 0) {
    return Failure(ReadStatus::kCannotOpen,
                   "cannot read " + Quoted(path) + ": " + std::strerror(errno));
  }
  if (!S_ISREG(info.st_mode)) {
    return Failure(ReadStatus::kCannotOpen, "cannot read " + Quoted(path) + ": not a regular file");
  }
  const std::int64_t file_size = info.st_size;

  if (file_size < static_cast<std::int64_t>(kWadHeaderSize)) {
    return Failure(ReadStatus::kNotWad, Quoted(path) + " is not a WAD archive: it has " +
                                            std::to_string(file_size) + " bytes, a header needs " +
                                            std::to_string(kWadHeaderSize));
  }
  std::array<std::uint8_t, kWadHeaderSize> header_bytes;
  if (!ReadAt(file.get(), 0, header_bytes)) return ReadFailure(path);
  const WadHeader header = WadHeader::Decode(header_bytes);
  if (!header.IsWadArchive()) {
    return Failure(ReadStatus::kNotWad,
                   Quoted(path) + " is not a WAD archive: it does not start with PWAD or IWAD");
  }

  // 64-bit arithmetic: a 32-bit count times 16 plus a 32-bit offset cannot overflow it.
  const std::int64_t count = header.lump_count;
  const std::int64_t directory_offset = header.directory_offset;
  const std::int64_t directory_end =
      directory_offset + count * static_cast<std::int64_t>(kLumpEntrySize);
  if (count < 0) {
    return Failure(ReadStatus::kBadDirectory,
                   Quoted(path) + " has a negative lump count (" + std::to_string(count) + ")");
  }
  if (directory_offset < 0 || directory_end > file_size) {
    return Failure(ReadStatus::kBadDirectory, "the directory of " + Quoted(path) + " (offset " +
                                                  std::to_string(directory_offset) + ", " +
                                                  std::to_string(count) +
                                                  " entries) points outside the file (" +
                                                  std::to_string(file_size) + " bytes)");
  }

  // Bounded by the file size, checked above.
  std::vector<std::uint8_t> directory(static_cast<std::size_t>(directory_end - directory_offset));
  if (!ReadAt(file.get(), directory_offset, directory)) return ReadFailure(path);

  const auto wanted = FieldOf<kLumpNameSize>(lump_name);
  const std::string name(lump_name);
  for (std::size_t at = 0; at < directory.size(); at += kLumpEntrySize) {
    const LumpEntry entry =
        LumpEntry::Decode(std::span(directory).subspan(at).first<kLumpEntrySize>());
    if (entry.name != wanted) continue;

    const std::int64_t offset = entry.data_offset;
    const std::int64_t size = entry.lump_size;
    if (offset < 0 || size < 0 || offset + size > file_size) {
      return Failure(ReadStatus::kLumpOutsideFile,
                     "the " + name + " lump of " + Quoted(path) + " (offset " +
                         std::to_string(offset) + ", size " + std::to_string(size) +
                         ") points outside the file (" + std::to_string(file_size) + " bytes)");
    }
    if (size < static_cast<std::int64_t>(needed)) {
      return Failure(ReadStatus::kLumpTooShort, "the " + name + " lump of " + Quoted(path) +
                                                    " has " + std::to_string(size) + " bytes, " +
                                                    std::to_string(needed) + " are needed");
    }
    LumpRead result;
    result.bytes.resize(needed);
    if (!ReadAt(file.get(), offset, result.bytes)) return ReadFailure(path);
    return result;
  }
  return Failure(ReadStatus::kNoLump, Quoted(path) + " has no " + name + " lump");
}

}  // namespace radeziz::preview
