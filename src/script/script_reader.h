// The control script reader: cuts the script's bytes into script lines, trims them and skips
// comment lines, and answers whether the script has ended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/byte_source.h"
#include "base/failure.h"

namespace radeziz {

// Told of every line the reader collects, comment lines included: where it lies in the
// script's bytes and its text after trimming. For programs that show what was read.
class ScriptLineObserver {
 public:
  virtual ~ScriptLineObserver() = default;
  // `begin` is the byte offset of the line's first byte after the blanks skipped before it;
  // `end` is the offset just past the bytes consumed with it (its line end included).
  virtual void LineCollected(std::uint64_t begin, std::uint64_t end, std::string_view text) = 0;
};

class ScriptReader {
 public:
  explicit ScriptReader(ByteSource& source);

  // The next script line that is not a comment line. Fails with 62 when only blanks or
  // comment lines remain, with 5 for a line longer than 32767 characters.
  std::string ReadScriptLine(CallSite where = {});
  // True when no further character can be read: the end of the file, or the end-of-file
  // mark (code 26) next or met before. Looks one byte ahead and consumes nothing.
  bool AtEnd();

  // Reports every collected line to `observer` (nothing by default); it must outlive the
  // reader or be reset.
  void set_observer(ScriptLineObserver* observer) { observer_ = observer; }
  // The byte offset of the next byte to be read; at the end of data, where the data ended.
  std::uint64_t offset() const { return consumed_before_ + position_; }
  // The byte offset where the line being collected, or the last one collected, began.
  std::uint64_t line_begin() const { return line_begin_; }

 private:
  // Bytes asked of the source at a time.
  static constexpr std::size_t kBlockSize = 64 * 1024;

  // The next byte without consuming it, or -1 at the end of data (the end of the file or the
  // end-of-file mark). Refills the buffer when it has run empty.
  int Peek();
  // Consumes the byte that Peek() returned; only valid when that was not -1.
  void Advance() { ++position_; }
  // The next byte, consumed, or -1 at the end of data.
  int Get();
  // Collects one script line and makes its text, before the outer trimming.
  std::string_view CollectLine(const CallSite& where);

  ByteSource* source_;
  std::vector<std::uint8_t> buffer_;  // read-ahead, kBlockSize bytes
  std::size_t filled_ = 0;            // how many bytes of buffer_ hold data
  std::size_t position_ = 0;          // the next byte to read in buffer_
  bool ended_ = false;                // the end of data has been met; never cleared
  std::string collected_;             // the line being collected, kept for its capacity

  // For offset() and line_begin(): the bytes of the blocks before the one in buffer_.
  std::uint64_t consumed_before_ = 0;
  std::uint64_t line_begin_ = 0;
  ScriptLineObserver* observer_ = nullptr;
};

}  // namespace radeziz
