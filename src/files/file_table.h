// Numbered open files, only ever read. The control script and the source archives are opened
// under a file number from 1 to 255 and named by it afterwards. Byte-mode reads move whole
// records at 1-based positions (position = byte offset + 1), unbuffered; a read that runs past
// the end of the file is no failure, its missing bytes are zero. Every failure is raised with
// Fail() and carries the location of the caller's call site.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "platform/platform.h"

namespace radeziz {

enum class FileMode {
  kTextInput,  // read sequentially, in blocks, by the control script reader
  kByte,       // records at positions, no buffering
};

inline constexpr int kLowestFileNumber = 1;
inline constexpr int kHighestFileNumber = 255;
inline constexpr std::int32_t kHighestPosition = 2147483647;

struct OpenFile {
  FileMode mode;
  FileHandle handle;
  std::int64_t position = 0;  // byte offset of the next transfer
  std::int64_t size = -1;     // the size of a read-only file when it was opened; -1: not known
  FileIdentity identity{};    // which file it is, to tell two names of one file apart
  std::string name;           // as written, for diagnostics
  std::string path;           // as resolved
  std::int64_t start = 0;     // where its bytes begin: standard input is read from where it stood
};

class FileTable {
 public:
  using Location = CallSite;

  explicit FileTable(FileReader& reader);
  ~FileTable();  // closes whatever is still open, ignoring errors
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;

  // Both opens fail with kPathNotFound when the current directory cannot be found.
  // Opens an existing file for reading lines; a missing one fails with kFileNotFound.
  void OpenTextFile(std::string_view name, int number, Location where = {});
  // Opens an existing file in byte mode for reading only. Returns false, with the number
  // left free, when no file of that name exists; every other refusal fails.
  bool OpenReadOnlyFile(std::string_view name, int number, Location where = {});
  // The same for a file that must be a regular file (the companions' inputs), opened without
  // ever waiting on a FIFO or a device: fails with kBadFileMode for a FIFO or a device and with
  // kPathFileAccessError for a folder, explaining which it is.
  bool OpenRegularFile(std::string_view name, int number, Location where = {});
  // Standard input, as it stands, under `number` (named kStandardInputPath): a regular file in
  // byte mode, its positions counted from where it stood, and anything else (a pipe) in text
  // input mode, to be read on in blocks. Fails as the opens above do.
  void OpenStandardInput(int number, Location where = {});

  // Fills `record`, from `position` when given, else where the previous transfer ended; a
  // transfer cut short is followed by another until the record is full or the file ends.
  // Returns the number of bytes the file held; the rest of the record is zero bytes.
  std::size_t ReadRecord(int number, std::span<std::uint8_t> record,
                         std::optional<std::int32_t> position = std::nullopt, Location where = {});

  // Text input mode: the next block of the file from where the previous one ended; 0 at
  // the end of the file. The control script reader buffers and interprets the bytes.
  std::size_t ReadTextBlock(int number, std::span<std::uint8_t> buffer, Location where = {});

  // Closing a number that is not open does nothing.
  void CloseFile(int number, Location where = {});
  void CloseAllFiles(Location where = {});
  // Closes everything without reporting errors: the last step of a failed run.
  void CloseAllFilesQuietly();

  bool IsOpen(int number) const;
  // The name the latest open resolved its file name to, also when it found no file.
  const std::string& LatestPath() const { return latest_path_; }
  // The size a file opened for reading only had when it was opened, or -1.
  std::int64_t SizeWhenOpened(int number) const {
    return IsOpen(number) ? open_[number]->size : -1;
  }
  // Which file a number reads, as the platform told when it was opened; zeros when not open.
  FileIdentity Identity(int number) const {
    return IsOpen(number) ? open_[number]->identity : FileIdentity{};
  }

 private:
  OpenFile& Lookup(int number, Location where);
  // The checks before an open: a valid number, a name the rules take, a free number.
  // Returns the resolved name: LatestPath().
  const std::string& PrepareOpen(std::string_view name, int number, Location where);
  // The checks before a read of a byte-mode file; moves to `position` when given.
  OpenFile& PrepareTransfer(int number, std::optional<std::int32_t> position, Location where);

  FileReader* reader_;
  std::string latest_path_;
  std::array<std::optional<OpenFile>, kHighestFileNumber + 1> open_{};
};

}  // namespace radeziz
