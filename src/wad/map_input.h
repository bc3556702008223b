// A file that a program reads a colour map, a palette or a flat from, by positioned reads of
// only what is needed: a regular file opened through the file table (under the shared name
// rules, letter case aside; never a FIFO or a device, which might make it wait), standard input
// from where it stands (a pipe, which has no positions, read whole), or a file that the job holds
// open already. The
// input keeps the name the user wrote, so the readers over it (colormap_file.h,
// palette_file.h) word their failures with it; each program words its own open and read
// failures from the failure numbers.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace radeziz {

class FileTable;
struct RunFailure;

// How a companion says that reading its input `name` (as the user wrote it) failed: the
// explanation of the layer that met it (after "cannot open 'NAME'", or read, or close, where it
// does not name the file), or that alone, then the system's own words for its error where it
// gave any, or else the failure table's message.
std::string InputFailureText(const RunFailure& failure, std::string_view name);

// The name that stands for standard input where a program reads a file.
inline constexpr char kStandardInputName[] = "-";

// Debian's folder of game data, the last place a palette is looked for.
inline constexpr char kGameDataFolder[] = "/usr/share/games/doom";

// The most that is kept of standard input where it is a pipe (which has no positions to read
// at): what no colour map or palette file of a modder comes near, and well within the memory
// a companion takes.
inline constexpr std::size_t kStandardInputStreamLimit = 8 * 1024 * 1024;

// The folders searched, in order, for a name without a folder: $DOOMWADDIR, each folder of
// $DOOMWADPATH (separated by colons), then kGameDataFolder. Empty entries are left out.
std::vector<std::string> PaletteSearchFolders(Environment& environment);

class MapInput {
 public:
  // Opens the file `name`, as the user wrote it (or `path`, where it was found already, when
  // given), as file `number` of `files`, never waiting: only a regular file is taken
  // (FileTable::OpenRegularFile). Fails (Fail, naming `name`) with kFileNotFound where there is
  // no such file, and as the file table fails where it cannot be opened or is no regular file.
  static MapInput Open(FileTable& files, int number, std::string name, std::string path = "");
  // The same, where a name without a folder that is not in the current folder is looked for
  // where Doom engines on Linux look for their IWADs (PaletteSearchFolders). A search folder
  // that does not exist or whose name the name rules refuse holds nothing; one that cannot be
  // read is a failure. Where no file is found, fails with kFileNotFound saying where it looked.
  static MapInput OpenSearching(FileTable& files, Environment& environment, int number,
                                std::string name);
  // Standard input as it stands, as file `number` of `files`; its name is kStandardInputName
  // and its path empty. A regular file is read at positions counted from where it stood, only
  // what the readers need; anything else (a pipe) is read in order to its end and closed, and
  // fails with kBadRecordNumber past kStandardInputStreamLimit bytes. Fails as the file table
  // fails.
  static MapInput ReadStandardInput(FileTable& files, int number);
  // The file open as `handle` of `reader`, someone else's (the job's), of `size` bytes when it
  // was opened (-1 for no plain file); named by its `path`. It stays open.
  static MapInput OverHandle(FileReader& reader, FileHandle handle, std::int64_t size,
                             std::string path);
  // Bytes held already, called `name` (for tests).
  static MapInput InMemory(std::vector<std::uint8_t> bytes, std::string name);

  MapInput(MapInput&&) = default;
  MapInput& operator=(MapInput&&) = default;
  MapInput(const MapInput&) = delete;
  MapInput& operator=(const MapInput&) = delete;

  // As the user wrote it.
  const std::string& name() const { return name_; }
  // The file opened, as resolved; empty for standard input.
  const std::string& path() const { return path_; }
  // The folder that OpenSearching found it in; empty where the name as written named it.
  const std::string& found_in() const { return found_in_; }
  // Which file it is, so that an output can be kept from replacing it; for standard input that
  // of the file behind it, where there is one.
  FileIdentity identity() const { return identity_; }
  // Its size when it was opened; -1 for a file that is no plain file (a pipe, a device).
  std::int64_t size() const { return size_; }
  // The error of the latest positioned read that failed, of an input over a handle; kNone.
  IoError read_error() const { return read_error_; }

  // Fills `bytes` from byte `offset`. Fails (the detail's action "read") as the file table
  // fails, with kBadRecordNumber for an offset past the file table's largest position and with
  // kInputPastEndOfFile where the file ends first (it has shrunk since it was measured); over
  // a handle, with kInputPastEndOfFile for any read that fails or finds nothing. An input in
  // memory is read only within its size, which the readers check first.
  void Read(std::int64_t offset, std::span<std::uint8_t> bytes);

  // Closes a file that this input opened, failing as the file table fails; nothing for
  // standard input (closed already) and a handle (not its own).
  void Close();

 private:
  enum class Kind { kFileTable, kMemory, kHandle };
  MapInput(Kind kind, std::string name) : kind_(kind), name_(std::move(name)) {}
  // The input of the file just opened as `number` of `files`.
  static MapInput OpenedAs(FileTable& files, int number, std::string name);

  Kind kind_;
  std::string name_;
  std::string path_;
  std::string found_in_;
  FileIdentity identity_{};
  std::int64_t size_ = -1;
  FileTable* files_ = nullptr;  // kFileTable
  int number_ = 0;
  std::vector<std::uint8_t> memory_;  // kMemory
  FileReader* reader_ = nullptr;      // kHandle
  FileHandle handle_ = kNoHandle;
  IoError read_error_ = IoError::kNone;
};

}  // namespace radeziz
