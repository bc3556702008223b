/*
 * Gives the colour map and palette readers one way to read bytes at an offset, whether they come
 * from a numbered file, an open handle or memory. A factory method picks the kind and fills the
 * fields that kind uses; Read and Close then switch on it. Searching for a file and buffering a
 * pipe happen while the input is made, so Read only has to deal with offsets. Failures carry the
 * name as the user wrote it, and InputFailureText turns them into one message.
 */
#include "wad/map_input.h"

#include <algorithm>
#include <array>

#include "base/failure.h"
#include "files/file_table.h"
#include "wad/wad_failure.h"

namespace radeziz {
namespace {

// A backslash counts as a folder separator too, so such a name is not searched for.
bool HasFolder(const std::string& name) { return name.find_first_of("/\\") != std::string::npos; }

// Fails as Read says a read fails, naming `name`.
[[noreturn]] void FailReading(FailureNumber number, std::string_view name,
                              std::string explanation) {
  FailureDetail detail = FailureDetail::Explaining(std::move(explanation));
  // InputFailureText takes its verb from `action`: with "read" the message says "cannot read", and
  // an empty action gives "cannot open".
  detail.file_name = std::string(name);
  detail.action = "read";
  Fail(number, std::move(detail));
}

}  // namespace

// Builds the text in layers. With no explanation and no system text, a failed open of x.wad reads
// "cannot open 'x.wad': " and the failure table's message. An explanation that names the file
// stands alone; one that does not gets the "cannot open 'x.wad': " part in front.
std::string InputFailureText(const RunFailure& failure, std::string_view name) {
  FailureDetail detail = failure.detail;
  // An error the platform has no words for says nothing: the failure table's message does.
  if (detail.system_text == SystemErrorText(IoError::kOther)) detail.system_text.clear();
  const std::string doing = "cannot " +
                            (detail.action.empty() ? std::string("open") : detail.action) + " " +
                            Quoted(name);
  std::string text = detail.explanation;
  if (text.empty()) {
    text = doing;
    // The table's message is only a stand-by: where there is system text, that is added below
    // instead.
    if (detail.system_text.empty()) text += ": " + std::string(FailureMessage(failure.number));
  } else if (text.find(Quoted(name)) == std::string::npos) {
    // The name rules explain without the name.
    text = doing + ": " + text;
  }
  // An explanation may hold the system's words already; they are not said twice.
  if (!detail.system_text.empty() && text.find(detail.system_text) == std::string::npos) {
    text += ": " + detail.system_text;
  }
  return text;
}

std::vector<std::string> PaletteSearchFolders(Environment& environment) {
  std::vector<std::string> folders;
  if (auto dir = environment.Variable("DOOMWADDIR"); dir && !dir->empty()) folders.push_back(*dir);
  if (auto path = environment.Variable("DOOMWADPATH")) {
    std::size_t start = 0;
    // For "a::b" the first pass takes "a", the second finds an empty entry at 2 and skips it, and
    // the third finds no colon, so min gives the length 4 and "b" is taken. `start` is then 5 and
    // the loop ends. An empty variable adds nothing.
    while (start <= path->size()) {
      const std::size_t colon = std::min(path->find(':', start), path->size());
      if (colon > start) folders.push_back(path->substr(start, colon - start));
      start = colon + 1;
    }
  }
  folders.push_back(kGameDataFolder);
  return folders;
}

// Call it straight after the open of `number`: LatestPath tells of the latest file the table
// opened, so another open in between would give this input the wrong path.
MapInput MapInput::OpenedAs(FileTable& files, int number, std::string name) {
  MapInput input(Kind::kFileTable, std::move(name));
  input.files_ = &files;
  input.number_ = number;
  input.path_ = files.LatestPath();
  input.identity_ = files.Identity(number);
  input.size_ = files.SizeWhenOpened(number);
  return input;
}

MapInput MapInput::Open(FileTable& files, int number, std::string name, std::string path) {
  // `path` only says where to look; the failure names `name`, which is what the user knows.
  if (!files.OpenRegularFile(path.empty() ? name : path, number)) {
    FailOn(FailureNumber::kFileNotFound, name, "cannot open " + Quoted(name) + ": no such file");
  }
  return OpenedAs(files, number, std::move(name));
}

MapInput MapInput::OpenSearching(FileTable& files, Environment& environment, int number,
                                 std::string name) {
  if (HasFolder(name)) return Open(files, number, std::move(name));
  // The current folder comes first. This open stands outside the try below, so its failures reach
  // the caller and do not start a search.
  if (files.OpenRegularFile(name, number)) return OpenedAs(files, number, std::move(name));
  for (const std::string& folder : PaletteSearchFolders(environment)) {
    const std::string there = folder + "/" + name;
    try {
      if (files.OpenRegularFile(there, number)) {
        // `name` is moved from only once a file is open and the loop is about to return; until
        // then each further folder and the final message need it whole.
        MapInput input = OpenedAs(files, number, std::move(name));
        input.found_in_ = folder;
        return input;
      }
    } catch (const RunFailure& failure) {
      // A folder that does not exist, or whose name the name rules refuse, holds nothing;
      // one that cannot be read is a failure, never a missing file.
      if (failure.number != FailureNumber::kPathNotFound &&
          failure.number != FailureNumber::kBadFileName &&
          failure.number != FailureNumber::kDeviceUnavailable) {
        throw;
      }
    }
  }
  FailOn(FailureNumber::kFileNotFound, name,
         "cannot open " + Quoted(name) + ": no such file here, in $DOOMWADDIR, $DOOMWADPATH or " +
             kGameDataFolder);
}

MapInput MapInput::ReadStandardInput(FileTable& files, int number) {
  files.OpenStandardInput(number);
  // A size of 0 or more marks a regular file, even an empty one; -1 marks a pipe or a device.
  if (files.SizeWhenOpened(number) >= 0) {
    // A regular file: read at positions from where it stands, only what is needed.
    MapInput input = OpenedAs(files, number, kStandardInputName);
    // OpenedAs has put the table's latest path here, but standard input has none to give.
    input.path_.clear();
    return input;
  }
  // A pipe has no positions: read in order, as the script is, and kept, up to a bound.
  MapInput input(Kind::kMemory, kStandardInputName);
  input.identity_ = files.Identity(number);
  // Room for all that is kept, set aside once: growing would hold two copies at a time. Only
  // the pages filled are taken.
  input.memory_.reserve(kStandardInputStreamLimit);
  std::array<std::uint8_t, 64 * 1024> block;
  for (;;) {
    const std::size_t count = files.ReadTextBlock(number, block);
    if (count == 0) break;
    // Tested before the block is added, so memory_ never outgrows the room reserved for it.
    // Exactly 8,388,608 bytes are accepted; one more fails, with the number closed first so that
    // it is free again.
    if (input.memory_.size() + count > kStandardInputStreamLimit) {
      files.CloseFile(number);
      FailOn(FailureNumber::kBadRecordNumber, kStandardInputName,
             "standard input ('-') is a pipe that holds more than " +
                 std::to_string(kStandardInputStreamLimit) +
                 " bytes, more than is kept from one; name the file, or give it as standard "
                 "input from the file itself (< FILE), so that only what is needed is read");
    }
    input.memory_.insert(input.memory_.end(), block.begin(),
                         block.begin() + static_cast<std::ptrdiff_t>(count));
  }
  files.CloseFile(number);
  // From here on the input is plain memory: files_ stays null and Close has nothing to do.
  input.size_ = static_cast<std::int64_t>(input.memory_.size());
  return input;
}

MapInput MapInput::OverHandle(FileReader& reader, FileHandle handle, std::int64_t size,
                              std::string path) {
  // `path` serves as name and as path, so it is copied here and moved only on the next line.
  MapInput input(Kind::kHandle, path);
  input.path_ = std::move(path);
  input.size_ = size;
  input.reader_ = &reader;
  input.handle_ = handle;
  return input;
}

MapInput MapInput::InMemory(std::vector<std::uint8_t> bytes, std::string name) {
  MapInput input(Kind::kMemory, std::move(name));
  // The size has to be taken before the vector is moved away.
  input.size_ = static_cast<std::int64_t>(bytes.size());
  input.memory_ = std::move(bytes);
  return input;
}

void MapInput::Read(std::int64_t offset, std::span<std::uint8_t> bytes) {
  if (bytes.empty()) return;
  switch (kind_) {
    case Kind::kMemory:
      // Every extent was checked against the size first.
      std::copy_n(memory_.begin() + offset, bytes.size(), bytes.begin());
      return;
    case Kind::kFileTable: {
      // The file table counts positions from 1 in 32 bits.
      if (offset + 1 > kHighestPosition) {
        FailReading(FailureNumber::kBadRecordNumber, name_,
                    Quoted(name_) + " is too large to read");
      }
      // Offset 0 is the table's position 1. The test above comes before the cast, so the cast
      // cannot cut the number short.
      const std::size_t count =
          files_->ReadRecord(number_, bytes, static_cast<std::int32_t>(offset + 1));
      // ReadRecord fills up a short record with zeros and does not fail, so the count has to be
      // checked here, or the zeros would pass for file data.
      if (count < bytes.size()) {
        FailReading(FailureNumber::kInputPastEndOfFile, name_,
                    Quoted(name_) + " ended while it was read");
      }
      return;
    }
    case Kind::kHandle:
      // ReadAt may give fewer bytes than asked for, so the rest is asked for again: 768 wanted and
      // 500 read leaves 268 to read at offset + 500. A count of 0 means the file has ended and has
      // to fail, or the loop would not end; read_error_ is left as it was then.
      while (!bytes.empty()) {
        const TransferResult read = reader_->ReadAt(handle_, bytes, offset);
        if (read.error != IoError::kNone) read_error_ = read.error;
        if (read.error != IoError::kNone || read.count == 0) {
          FailReading(FailureNumber::kInputPastEndOfFile, name_,
                      Quoted(name_) + " could not be read");
        }
        bytes = bytes.subspan(read.count);
        offset += static_cast<std::int64_t>(read.count);
      }
      return;
  }
}

void MapInput::Close() {
  if (kind_ == Kind::kFileTable) files_->CloseFile(number_);
}

}  // namespace radeziz
