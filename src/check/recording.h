// Stand-ins that let the checker run the program's own phases and see what they did: the read
// side of the file system with a log of the files opened, the script's bytes kept as they are
// read, a console that writes into memory, and a log of the script lines collected.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/byte_source.h"
#include "platform/platform.h"
#include "script/script_reader.h"

namespace radeziz::check {

// Thrown when the script holds more bytes than the checker takes.
struct ScriptTooLarge {
  std::size_t limit;
};

// The read side of another file system, every call passed on: the readers below change only
// the calls they override.
class ForwardingReader : public FileReader {
 public:
  explicit ForwardingReader(FileReader& reader) : reader_(&reader) {}

  OpenResult OpenForReading(const std::string& path) override {
    return reader_->OpenForReading(path);
  }
  OpenResult OpenRegularFile(const std::string& path) override {
    return reader_->OpenRegularFile(path);
  }
  OpenResult OpenStandardInput() override { return reader_->OpenStandardInput(); }
  TransferResult Read(FileHandle handle, std::span<std::uint8_t> buffer) override {
    return reader_->Read(handle, buffer);
  }
  TransferResult ReadAt(FileHandle handle, std::span<std::uint8_t> buffer,
                        std::int64_t offset) override {
    return reader_->ReadAt(handle, buffer, offset);
  }
  IoError Close(FileHandle handle) override { return reader_->Close(handle); }
  FileStatus Status(const std::string& path) override { return reader_->Status(path); }
  DirectoryListing ListDirectory(const std::string& path) override {
    return reader_->ListDirectory(path);
  }
  IoError CreateAccess(const std::string& directory) override {
    return reader_->CreateAccess(directory);
  }
  std::string CurrentDirectory() override { return reader_->CurrentDirectory(); }

 protected:
  FileReader* reader_;
};

// Passes every call on to `reader` and keeps a list of the opens and their results. Made for a
// job, it takes the first file opened for the script: where that is a plain file, the part of
// it that the job did not read is read from the same handle just before the job closes it, so
// the script is opened once and read whole, never again by name.
class RecordingReader : public ForwardingReader {
 public:
  struct Open {
    std::string path;
    IoError error;
    std::int64_t size;
  };

  explicit RecordingReader(FileReader& reader) : ForwardingReader(reader) {}
  // For a job: reads no more of the script than `max_script_bytes` in all.
  RecordingReader(FileReader& reader, std::size_t max_script_bytes)
      : ForwardingReader(reader), keeps_script_(true), max_script_bytes_(max_script_bytes) {}

  const std::vector<Open>& opens() const { return opens_; }
  // The script's bytes after those the job read.
  const std::vector<std::uint8_t>& script_rest() const { return script_rest_; }
  // The first read of the script that failed, the job's own or one of the rest; kNone if none.
  IoError script_read_error() const { return script_read_error_; }
  // Whether that failing read was one of the rest, which the job never read.
  bool script_rest_failed() const { return script_rest_failed_; }
  // The script holds more than the limit.
  bool script_too_large() const { return script_too_large_; }

  // `look` is called with the index in opens() of each open file, and its handle, just before
  // the file is closed: the checker reads what it wants to know of a source while the job
  // still has it open, so no source is opened twice.
  using Look = std::function<void(std::size_t open, FileReader& reader, FileHandle handle)>;
  void LookBeforeClosing(Look look) { look_ = std::move(look); }

  OpenResult OpenForReading(const std::string& path) override;
  TransferResult Read(FileHandle handle, std::span<std::uint8_t> buffer) override;
  IoError Close(FileHandle handle) override;

 private:
  void ReadScriptRest();

  bool keeps_script_ = false;
  std::size_t max_script_bytes_ = 0;
  std::vector<Open> opens_;
  std::map<FileHandle, std::size_t> open_of_handle_;
  Look look_;
  FileHandle script_ = kNoHandle;  // while the script is open
  bool script_opened_ = false;
  bool script_is_plain_file_ = false;
  std::size_t script_read_ = 0;  // bytes the job read
  bool script_ended_ = false;    // the job read to the end
  std::vector<std::uint8_t> script_rest_;
  IoError script_read_error_ = IoError::kNone;
  bool script_rest_failed_ = false;
  bool script_too_large_ = false;
};

// The file system's read side with one file's bytes given in memory: `path` reads as `bytes`,
// whatever the file holds, so a repair can be checked before it is written.
class ScriptInMemoryReader : public ForwardingReader {
 public:
  ScriptInMemoryReader(FileReader& reader, std::string path, std::span<const std::uint8_t> bytes)
      : ForwardingReader(reader), path_(std::move(path)), bytes_(bytes) {}

  OpenResult OpenForReading(const std::string& path) override;
  TransferResult Read(FileHandle handle, std::span<std::uint8_t> buffer) override;
  TransferResult ReadAt(FileHandle handle, std::span<std::uint8_t> buffer,
                        std::int64_t offset) override;
  IoError Close(FileHandle handle) override;

 private:
  // A handle that no platform gives out: the files it hands out are numbered from 0.
  static constexpr FileHandle kInMemory = -2;

  std::size_t CopyOut(std::span<std::uint8_t> buffer, std::size_t from) const;

  std::string path_;
  std::span<const std::uint8_t> bytes_;
  std::size_t next_ = 0;  // for sequential reads
};

// Hands on the blocks of `source` unchanged and keeps a copy of them. Throws ScriptTooLarge
// once more than `limit` bytes have come.
class RecordingByteSource : public ByteSource {
 public:
  RecordingByteSource(ByteSource& source, std::size_t limit) : source_(&source), limit_(limit) {}
  std::size_t ReadBlock(std::span<std::uint8_t> buffer) override;

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  ByteSource* source_;
  std::size_t limit_;
  std::vector<std::uint8_t> bytes_;
};

// Bytes held in memory, handed out as asked.
class MemoryByteSource : public ByteSource {
 public:
  explicit MemoryByteSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t ReadBlock(std::span<std::uint8_t> buffer) override;

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t next_ = 0;
};

// A console target that is no terminal and keeps what is written.
class MemoryTerminal : public Terminal {
 public:
  const std::string& output() const { return output_; }

  bool StandardOutputIsTerminal() override { return false; }
  bool StandardInputIsTerminal() override { return false; }
  bool LeadsForegroundJob() override { return false; }
  int Width() override { return 0; }
  IoError WriteStandardOutput(std::span<const char> bytes) override {
    output_.append(bytes.begin(), bytes.end());
    return IoError::kNone;
  }
  // The run's own diagnostics are not part of what it prints; the checker says more.
  IoError WriteStandardError(std::span<const char>) override { return IoError::kNone; }
  void Pause(std::chrono::milliseconds) override {}
  void DiscardPendingInput() override {}
  void WaitForKey() override {}

 private:
  std::string output_;
};

// Every line the reader collects, in order.
class LineLog : public ScriptLineObserver {
 public:
  struct Line {
    std::uint64_t begin;
    std::uint64_t end;
    std::string text;
    bool comment;
  };

  void LineCollected(std::uint64_t begin, std::uint64_t end, std::string_view text) override;

  const std::vector<Line>& lines() const { return lines_; }
  // How many of them were returned as script lines, that is were no comment lines.
  std::size_t script_lines() const { return script_lines_; }

 private:
  std::vector<Line> lines_;
  std::size_t script_lines_ = 0;
};

}  // namespace radeziz::check
