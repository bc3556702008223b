// The control script reader: cuts the script's bytes into script lines, trims them and skips
// comment lines, and answers whether the script has ended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_source.h"
#include "base/failure.h"

namespace radeziz {

// The byte that ends the data of a script: nothing after it is read.
inline constexpr std::uint8_t kEndOfFileMark = 26;
// The most characters a script line may hold.
inline constexpr std::size_t kLongestScriptLine = 32767;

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
  // The bytes that end a run of text within a line (script_reader.cc).
  class RunStops;

  explicit ScriptReader(ByteSource& source);

  // The next script line that is not a comment line. Fails with kInputPastEndOfFile when
  // only blanks or comment lines remain, with kIllegalFunctionCall for a line longer than
  // 32767 characters.
  std::string ReadScriptLine(CallSite where = {});
  // The same line as a view, valid until the next read: for a line that is only looked at,
  // such as a number, so that it is not copied.
  std::string_view ReadScriptLineText(CallSite where = {});
  // Where the latest script line began (the one ReadScriptLine returned last, or the one it
  // failed on): the line of the text file, from 1, where CR LF, LF and CR alone each end a
  // line as text editors take them, that holds the first character of the line's text (the
  // first byte from the line's start equal to it); for an empty text, or a line that failed
  // before its text was known, the line where it began after the blanks before it.
  std::uint64_t LineNumber() const;
  // Keeps the line number of the latest script line for PinnedLineNumber(), which tells it
  // later, after further lines have been read; a new pin replaces the old one.
  void PinLatestLine();
  std::uint64_t PinnedLineNumber() const;
  // Marks the latest script line so that its number can be told later, as a pin can, for
  // lines whose number is seldom wanted (a source's name, told only when a failure names the
  // source). Marks are numbered as the line ends are counted anyway: a mark costs no count of
  // its own. Returns the mark, for MarkedLineNumber().
  std::size_t MarkLatestLine();
  std::uint64_t MarkedLineNumber(std::size_t mark) const;
  // The text of the latest script line, as ReadScriptLine returned it; valid until the next
  // read.
  std::string_view LatestText() const { return latest_text_; }
  // How many script lines ReadScriptLine has returned.
  std::uint64_t LinesReturned() const { return lines_returned_; }
  // Whether the bytes read so far hold a line feed, and a carriage return.
  bool SawLineFeed() const { return saw_line_feed_; }
  bool SawCarriageReturn() const { return saw_carriage_return_; }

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
  // The end of the run of bytes from `from` that are none of `stops`; at most filled_.
  std::size_t RunEnd(std::size_t from, const RunStops& stops) const;
  // Appends the run from the read position that RunEnd gives to collected_, and consumes it.
  // Fails with kIllegalFunctionCall when the line grows longer than 32767 characters.
  void CollectRun(const RunStops& stops, const CallSite& where);
  // A plain line (no quote, no line feed, NUL or end-of-file mark in it) that lies whole in
  // the buffer from the read position, ended by a comma or by a CR whose next byte is there
  // too: consumed, and returned as it stands in the buffer. Nothing is consumed otherwise.
  // Most lines are such, and need not be copied byte by byte.
  std::optional<std::string_view> TakePlainLineInBuffer();
  // Collects one script line and makes its text, before the outer trimming; a view into the
  // buffer or into collected_, valid until the next read.
  std::string_view CollectLine(const CallSite& where);
  // Counts the line ends of the buffer before `end`, for LineNumber(), numbering a pinned
  // line on the way.
  void CountLinesBefore(std::size_t end) const;
  void CountLineEnds(std::size_t end) const;
  // Notes that the script line starting at the next byte is the latest.
  void MarkLineStart();
  // Moves the latest line's start to the first byte of its `text`, for its number.
  void MoveLineStartToText(std::string_view text);
  // Before a block goes: numbers the line being collected where its text began in the block,
  // or keeps searching in the next one while only blanks have come.
  void SettleLineStartInBlock();
  // Finds `first` from `from` to the read position; true when found.
  bool FindTextStart(char first, std::size_t from);
  // Counts the line number of the latest script line, unless that is done.
  void ResolveLineNumber() const;

  ByteSource* source_;
  // Read-ahead: kBlockSize bytes, and a NUL after the data; only what a read filled is looked
  // at, so it is not zero-filled first.
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t filled_ = 0;    // how many bytes of buffer_ hold data
  std::size_t position_ = 0;  // the next byte to read in buffer_
  bool ended_ = false;        // the end of data has been met; never cleared
  std::string collected_;     // the line being collected, kept for its capacity
  // Line numbers are counted lazily: every line notes where it starts, and the line feeds
  // before that are counted when its number is asked for or its block is about to go.
  std::size_t line_start_ = 0;  // in buffer_
  bool line_start_at_end_ = false;
  mutable bool line_number_known_ = true;
  mutable std::size_t counted_ = 0;             // buffer_ bytes before this one are in line_ends_
  mutable std::uint64_t line_ends_ = 0;         // line ends met before buffer_[counted_]
  mutable bool after_carriage_return_ = false;  // the byte before buffer_[counted_] is a CR
  std::size_t pin_start_ = 0;                   // in buffer_, while pin_pending_
  mutable bool pin_pending_ = false;
  mutable std::uint64_t pin_number_ = 0;
  // Marks: a number once known, else the line's start in buffer_; those from
  // marks_numbered_ on wait for their number, in the order of their starts.
  mutable std::vector<std::uint64_t> marks_;
  mutable std::size_t marks_numbered_ = 0;
  mutable std::uint64_t line_number_ = 1;
  bool collecting_ = false;       // a line is being collected
  bool text_pending_ = false;     // its start is numbered, but its text begins in a later block
  std::string_view latest_text_;  // in buffer_ or collected_, until the next read
  std::uint64_t lines_returned_ = 0;
  bool saw_line_feed_ = false;
  bool saw_carriage_return_ = false;

  // For offset() and line_begin(): the bytes of the blocks before the one in buffer_.
  std::uint64_t consumed_before_ = 0;
  std::uint64_t line_begin_ = 0;
  ScriptLineObserver* observer_ = nullptr;
};

}  // namespace radeziz
