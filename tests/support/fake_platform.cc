/*
 * Keeps a file system in memory and lets a test make chosen calls on it fail or fall short. Files
 * live in a map from full path to contents and attributes, folders in a separate set, and an open
 * handle is a record that leads back to a file by its path. Each simulated operation first passes
 * through Enter, which logs it and looks for a planned fault, and only then looks at or changes
 * the files. The functions that set up or inspect the state are not logged, so they do not shift
 * the numbering that faults rely on.
 */
#include "support/fake_platform.h"

#include <algorithm>

namespace radeziz::testing {

namespace {

// Works on the text alone: "/a/b" gives "/a", while "/a" and a name without a slash give "/".
// Repeated calls therefore end at "/", which AddDirectory relies on to stop.
std::string ParentOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

FakeFileSystem::FakeFileSystem() {
  // The root is inserted by hand because AddDirectory stops before it.
  directories_.insert("/");
  AddDirectory(current_directory_);
}

// Creates the parent folders as well. Adding a path again replaces the whole file, attributes
// included, and gives it a new inode number, so it counts as a different file.
void FakeFileSystem::AddFile(const std::string& path, std::vector<std::uint8_t> bytes) {
  AddDirectory(ParentOf(path));
  files_[path] = File{std::move(bytes)};
  files_[path].inode = next_inode_++;
}

void FakeFileSystem::AddFile(const std::string& path, std::string_view text) {
  AddFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

void FakeFileSystem::AddNode(const std::string& path, File::Node node) {
  AddFile(path, std::vector<std::uint8_t>{});
  // AddFile has just put a fresh entry there, so only the kind of node is left to set.
  files_[path].node = node;
}

void FakeFileSystem::AddDirectory(const std::string& path) {
  for (std::string dir = path; dir != "/"; dir = ParentOf(dir)) directories_.insert(dir);
}

FakeFileSystem::File* FakeFileSystem::Find(const std::string& path) {
  auto it = files_.find(path);
  return it == files_.end() ? nullptr : &it->second;
}

bool FakeFileSystem::Exists(const std::string& path) const { return files_.count(path) > 0; }

std::vector<std::string> FakeFileSystem::FileNames() const {
  std::vector<std::string> names;
  for (const auto& [name, file] : files_) names.push_back(name);
  return names;
}

std::size_t FakeFileSystem::CountCalls(FileCall call) const {
  return static_cast<std::size_t>(std::count_if(
      log_.begin(), log_.end(), [call](const LoggedCall& c) { return c.call == call; }));
}

bool FakeFileSystem::ParentExists(const std::string& path) const {
  return directories_.count(ParentOf(path)) > 0;
}

// Logs the call, even one that is about to fail, and returns the first planned fault that matches
// it, or null. A fault is not used up by matching, and the pointer refers into faults_.
const Fault* FakeFileSystem::Enter(FileCall call, const std::string& path, std::size_t size,
                                   std::int64_t offset) {
  // Both numbers are taken before the call is logged, so they count from 0. After an open and two
  // reads, a third read has index 3 and occurrence 2.
  std::size_t index = log_.size();
  std::size_t occurrence = CountCalls(call);
  log_.push_back({call, path, size, offset});
  for (const Fault& fault : faults_) {
    // A fault with an index matches that position in the log whatever the call is; one without an
    // index needs both the kind of call and its occurrence.
    if (fault.index && *fault.index == index) return &fault;
    if (!fault.index && fault.call && *fault.call == call && fault.occurrence == occurrence) {
      return &fault;
    }
  }
  return nullptr;
}

// The order of the checks decides which error is reported when several apply: a planned fault, the
// handle limit, a folder, a missing name, then access.
OpenResult FakeFileSystem::Open(const std::string& path, FileAccess access) {
  if (const Fault* fault = Enter(FileCall::kOpen, path)) return {kNoHandle, fault->error};
  if (handles_.size() >= open_limit_) return {kNoHandle, IoError::kTooManyFiles};
  if (directories_.count(path)) return {kNoHandle, IoError::kIsDirectory};
  File* file = Find(path);
  if (file == nullptr) {
    // A missing file in an existing folder is told apart from a missing folder.
    return {kNoHandle, ParentExists(path) ? IoError::kNoEntry : IoError::kNoDirectory};
  }
  // Access for both reading and writing sets both flags and so needs both rights.
  bool reads = access != FileAccess::kWriteOnly;
  bool writes = access != FileAccess::kReadOnly;
  if ((reads && !file->may_read) || (writes && !file->may_write)) {
    return {kNoHandle, IoError::kAccessDenied};
  }
  FileHandle handle = next_handle_++;
  handles_[handle] = Handle{path, access};
  return {handle, IoError::kNone, static_cast<std::int64_t>(file->bytes.size()), {1, file->inode}};
}

OpenResult FakeFileSystem::OpenForReading(const std::string& path) {
  return Open(path, FileAccess::kReadOnly);
}

// Unlike Open, refuses a FIFO or a device, after the access check. It is logged as a call of its
// own kind, so a fault planned for an occurrence of kOpen does not hit it.
OpenResult FakeFileSystem::OpenRegularFile(const std::string& path) {
  if (const Fault* fault = Enter(FileCall::kOpenRegularFile, path))
    return {kNoHandle, fault->error};
  if (handles_.size() >= open_limit_) return {kNoHandle, IoError::kTooManyFiles};
  if (directories_.count(path)) return {kNoHandle, IoError::kIsDirectory};
  File* file = Find(path);
  if (file == nullptr) {
    return {kNoHandle, ParentExists(path) ? IoError::kNoEntry : IoError::kNoDirectory};
  }
  if (!file->may_read) return {kNoHandle, IoError::kAccessDenied};
  if (file->node == File::Node::kFifo) return {kNoHandle, IoError::kIsFifo};
  if (file->node == File::Node::kDevice) return {kNoHandle, IoError::kIsDevice};
  FileHandle handle = next_handle_++;
  handles_[handle] = Handle{path, FileAccess::kReadOnly};
  return {handle, IoError::kNone, static_cast<std::int64_t>(file->bytes.size()), {1, file->inode}};
}

// Standard input is an entry in files_ under a reserved path, so a test sets it up like any other
// file.
OpenResult FakeFileSystem::OpenStandardInput() {
  const std::string path = kStandardInputPath;
  if (const Fault* fault = Enter(FileCall::kOpenStandardInput, path)) {
    return {kNoHandle, fault->error};
  }
  if (handles_.size() >= open_limit_) return {kNoHandle, IoError::kTooManyFiles};
  File* file = Find(path);
  if (file == nullptr) return {kNoHandle, IoError::kBadHandle};  // no standard input at all
  FileHandle handle = next_handle_++;
  handles_[handle] = Handle{path, FileAccess::kReadOnly, standard_input_position_};
  // The size stays -1 for anything but a regular file, where no length can be told in advance.
  OpenResult result{handle, IoError::kNone, -1, {1, file->inode}};
  if (file->node == File::Node::kRegular) {
    result.start = standard_input_position_;
    // The size is what remains from the current position: 100 bytes at position 30 give 70, and a
    // position past the end gives 0, not a negative size.
    result.size = std::max<std::int64_t>(
        static_cast<std::int64_t>(file->bytes.size()) - standard_input_position_, 0);
  }
  return result;
}

OpenResult FakeFileSystem::OpenForWriting(const std::string& path) {
  return Open(path, FileAccess::kWriteOnly);
}

OpenResult FakeFileSystem::CreateNew(const std::string& path) {
  if (const Fault* fault = Enter(FileCall::kCreateNew, path)) return {kNoHandle, fault->error};
  if (handles_.size() >= open_limit_) return {kNoHandle, IoError::kTooManyFiles};
  if (!ParentExists(path)) return {kNoHandle, IoError::kNoDirectory};
  // An existing name is reported before a closed folder, so kAccessDenied means that the name was
  // free.
  if (Find(path) != nullptr || directories_.count(path)) return {kNoHandle, IoError::kExists};
  if (closed_directories_.count(ParentOf(path))) return {kNoHandle, IoError::kAccessDenied};
  files_[path] = File{{}, 0644};
  files_[path].inode = next_inode_++;
  FileHandle handle = next_handle_++;
  handles_[handle] = Handle{path, FileAccess::kWriteOnly};
  return {handle, IoError::kNone};
}

// Copies what the file holds from the offset on, up to the size of the buffer. An offset at or
// past the end gives 0 bytes, which the reading calls pass on as a success with nothing read.
std::size_t FakeFileSystem::CopyOut(const std::string& path, std::span<std::uint8_t> buffer,
                                    std::int64_t offset) {
  const File& file = files_[path];
  if (offset < 0 || static_cast<std::size_t>(offset) >= file.bytes.size()) return 0;
  std::size_t count = std::min(buffer.size(), file.bytes.size() - static_cast<std::size_t>(offset));
  std::copy_n(file.bytes.begin() + offset, count, buffer.begin());
  return count;
}

// Reads at the handle's own position and moves it on by the count returned.
TransferResult FakeFileSystem::Read(FileHandle handle, std::span<std::uint8_t> buffer) {
  auto it = handles_.find(handle);
  std::string path = it == handles_.end() ? "" : it->second.path;
  // The call is logged before the handle is checked, so a read on an unknown handle still appears
  // in the log, with an empty path.
  const Fault* fault = Enter(FileCall::kRead, path, buffer.size());
  if (it == handles_.end() || it->second.access == FileAccess::kWriteOnly) {
    return {0, IoError::kOther};
  }
  // A fault without a short count is an outright error. One with a short count lets the transfer
  // succeed but caps it, as below.
  if (fault && !fault->short_count) return {0, fault->error};
  std::size_t count = CopyOut(path, buffer, it->second.offset);
  // With 80 bytes left, a buffer of 100 and a short count of 10, the caller is told 10 and the
  // next read goes on from the eleventh byte.
  if (fault) count = std::min(count, *fault->short_count);
  it->second.offset += static_cast<std::int64_t>(count);
  return {count, IoError::kNone};
}

// Takes the offset from the caller and leaves the handle's own position alone.
TransferResult FakeFileSystem::ReadAt(FileHandle handle, std::span<std::uint8_t> buffer,
                                      std::int64_t offset) {
  auto it = handles_.find(handle);
  std::string path = it == handles_.end() ? "" : it->second.path;
  const Fault* fault = Enter(FileCall::kReadAt, path, buffer.size(), offset);
  if (it == handles_.end() || it->second.access == FileAccess::kWriteOnly) {
    return {0, IoError::kOther};
  }
  if (fault && !fault->short_count) return {0, fault->error};
  std::size_t count = CopyOut(path, buffer, offset);
  if (fault) count = std::min(count, *fault->short_count);
  return {count, IoError::kNone};
}

TransferResult FakeFileSystem::WriteAt(FileHandle handle, std::span<const std::uint8_t> bytes,
                                       std::int64_t offset) {
  auto it = handles_.find(handle);
  std::string path = it == handles_.end() ? "" : it->second.path;
  const Fault* fault = Enter(FileCall::kWriteAt, path, bytes.size(), offset);
  if (it == handles_.end() || it->second.access == FileAccess::kReadOnly) {
    return {0, IoError::kOther};
  }
  if (fault && !fault->short_count) return {0, fault->error};
  // A short write stores only the first bytes and reports how many; the caller has to write the
  // rest.
  std::size_t count = fault ? std::min(bytes.size(), *fault->short_count) : bytes.size();
  File& file = files_[path];
  auto end = static_cast<std::size_t>(offset) + count;
  // The file grows when needed and never shrinks here. Writing 5 bytes at offset 20 of a 10-byte
  // file makes it 25 long, with zeros in bytes 10 to 19. This must come before the copy, which
  // needs the room.
  if (file.bytes.size() < end) file.bytes.resize(end);
  std::copy_n(bytes.begin(), count, file.bytes.begin() + offset);
  return {count, IoError::kNone};
}

IoError FakeFileSystem::Truncate(FileHandle handle, std::int64_t length) {
  auto it = handles_.find(handle);
  std::string path = it == handles_.end() ? "" : it->second.path;
  // The log entry carries the new length in its offset field.
  if (const Fault* fault = Enter(FileCall::kTruncate, path, 0, length)) return fault->error;
  if (it == handles_.end()) return IoError::kOther;
  // Works in both directions: a shorter length cuts the file, a longer one fills it up with zeros.
  files_[path].bytes.resize(static_cast<std::size_t>(length));
  return IoError::kNone;
}

IoError FakeFileSystem::SetPermissions(FileHandle handle, unsigned permissions) {
  auto it = handles_.find(handle);
  std::string path = it == handles_.end() ? "" : it->second.path;
  if (const Fault* fault = Enter(FileCall::kSetPermissions, path)) return fault->error;
  if (it == handles_.end()) return IoError::kOther;
  // The file is found by the path in the handle, which is why a rename has to update the open
  // handles.
  files_[path].permissions = permissions;
  return IoError::kNone;
}

IoError FakeFileSystem::SetOwner(FileHandle handle, unsigned owner, unsigned group) {
  auto it = handles_.find(handle);
  std::string path = it == handles_.end() ? "" : it->second.path;
  if (const Fault* fault = Enter(FileCall::kSetOwner, path)) return fault->error;
  if (it == handles_.end()) return IoError::kOther;
  files_[path].owner = owner;
  files_[path].group = group;
  return IoError::kNone;
}

IoError FakeFileSystem::Sync(FileHandle handle) {
  auto it = handles_.find(handle);
  std::string path = it == handles_.end() ? "" : it->second.path;
  if (const Fault* fault = Enter(FileCall::kSync, path)) return fault->error;
  return it == handles_.end() ? IoError::kOther : IoError::kNone;
}

IoError FakeFileSystem::Close(FileHandle handle) {
  auto it = handles_.find(handle);
  std::string path = it == handles_.end() ? "" : it->second.path;
  // The fault is held back instead of returned at once, because the handle has to be released
  // first.
  const Fault* fault = Enter(FileCall::kClose, path);
  if (it == handles_.end()) return IoError::kOther;
  handles_.erase(it);  // released even when the close reports an error
  return fault ? fault->error : IoError::kNone;
}

FileStatus FakeFileSystem::Status(const std::string& path) {
  // The call is logged and counted, but a fault that matches it does not change the answer.
  Enter(FileCall::kStatus, path);
  if (directories_.count(path)) return {FileKind::kDirectory, 0755, true};
  const File* file = Find(path);
  // A missing file is not an error here: it gives a FileStatus with its default values.
  if (file == nullptr) return {};
  if (file->node == File::Node::kFifo) return {FileKind::kFifo, file->permissions, false};
  if (file->node == File::Node::kDevice) return {FileKind::kDevice, file->permissions, false};
  return {FileKind::kRegular, file->permissions, file->may_write, IoError::kNone,
          file->links,        file->owner,       file->group};
}

// Answers from the same set of closed folders that CreateNew checks, so the two agree.
IoError FakeFileSystem::CreateAccess(const std::string& directory) {
  if (const Fault* fault = Enter(FileCall::kCreateAccess, directory)) return fault->error;
  if (!directories_.count(directory)) return IoError::kNoEntry;
  return closed_directories_.count(directory) ? IoError::kAccessDenied : IoError::kNone;
}

// Adds the file that a test has set to turn up in the middle of a rename, as if another program
// had made it. It happens once, and as it goes through AddFile it leaves no entry in the log.
void FakeFileSystem::Appear() {
  if (!appearing_) return;
  AddFile(appearing_->first, std::move(appearing_->second));
  appearing_.reset();
}

RenameResult FakeFileSystem::RenameNoReplace(const std::string& from, const std::string& to) {
  if (const Fault* fault = Enter(FileCall::kRenameNoReplace, from)) return {fault->error};
  // This comes before the check of the target, so a file that appears under the new name makes the
  // rename fail with kExists. A rename stopped by a fault leaves the file still to appear.
  Appear();
  if (files_.count(to) || directories_.count(to)) return {IoError::kExists};
  auto it = files_.find(from);
  if (it == files_.end()) return {IoError::kNoEntry};
  if (rename_by_link_) {
    // The two names share the file, as far as a copy shows it.
    it->second.links = 2;
    files_[to] = it->second;
    // Taking the old name away is a logged call of its own, so a fault can hit it. Then both names
    // stay with a link count of 2, and the result reports a successful rename together with the
    // failed removal.
    const IoError removed = Remove(from);
    if (removed == IoError::kNone) files_[to].links = 1;
    return {IoError::kNone, removed};
  }
  // The contents are moved out before the old entry is erased, and the new one is made only
  // afterwards.
  File moved = std::move(it->second);
  files_.erase(it);
  files_[to] = std::move(moved);
  // Open handles follow the file to its new name, so writing and closing after the rename still
  // work.
  for (auto& [handle, open] : handles_) {
    if (open.path == from) open.path = to;
  }
  return {};
}

// Unlike RenameNoReplace, overwrites a file at the target, even one that Appear has just put
// there. Only a folder there stops it.
IoError FakeFileSystem::Rename(const std::string& from, const std::string& to) {
  if (const Fault* fault = Enter(FileCall::kRename, from)) return fault->error;
  Appear();
  auto it = files_.find(from);
  if (it == files_.end()) return IoError::kNoEntry;
  if (directories_.count(to)) return IoError::kIsDirectory;
  File moved = std::move(it->second);
  files_.erase(it);
  files_[to] = std::move(moved);
  for (auto& [handle, open] : handles_) {
    if (open.path == from) open.path = to;
  }
  return IoError::kNone;
}

IoError FakeFileSystem::Remove(const std::string& path) {
  if (const Fault* fault = Enter(FileCall::kRemove, path)) return fault->error;
  // Only files can be removed; the path of a folder gives kNoEntry.
  return files_.erase(path) ? IoError::kNone : IoError::kNoEntry;
}

DirectoryListing FakeFileSystem::ListDirectory(const std::string& path) {
  if (const Fault* fault = Enter(FileCall::kListDirectory, path)) return {{}, fault->error};
  std::vector<std::string> names;
  // The root already ends in a slash; adding another would match nothing.
  std::string prefix = path == "/" ? "/" : path + "/";
  auto add_child = [&](const std::string& full) {
    // Keeps direct children only. For the prefix "/a/", "/a/b" gives "b", "/a/b/c" is dropped for
    // its further slash, and "/ab" does not match at all.
    if (full.size() > prefix.size() && full.compare(0, prefix.size(), prefix) == 0 &&
        full.find('/', prefix.size()) == std::string::npos) {
      names.push_back(full.substr(prefix.size()));
    }
  };
  for (const auto& [name, file] : files_) add_child(name);
  for (const auto& dir : directories_) add_child(dir);
  return {names, IoError::kNone};
}

std::string FakeFileSystem::CurrentDirectory() {
  Enter(FileCall::kCurrentDirectory, current_directory_);
  return current_directory_;
}

}  // namespace radeziz::testing
