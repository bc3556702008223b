#include "script/script_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "base/failure.h"
#include "script/script_layout.h"

namespace radeziz {
namespace {

constexpr int kEndOfData = -1;
constexpr std::size_t kLongestLine = kLongestScriptLine;

bool IsBlank(char c) { return c == ' '; }

// Adds one character to a line being collected, refusing lines longer than kLongestLine.
void Collect(std::string& collected, int c, const CallSite& where) {
  if (collected.size() >= kLongestLine) Fail(FailureNumber::kIllegalFunctionCall, where);
  collected.push_back(static_cast<char>(c));
}

// The text of a collected line: leading blanks, tabs and line feeds are passed over; a line
// that then begins with a double quote gives what stands between that quote and the next one
// (or the end), untrimmed; any other gives the rest without its trailing blanks.
// Then, as ReadScriptLine wants it, without its blanks at either end: a view into `all`.
std::string_view MakeLineText(std::string_view all) {
  std::size_t start = 0;
  while (start < all.size() && (all[start] == ' ' || all[start] == '\t' || all[start] == '\n')) {
    ++start;
  }
  std::string_view text = all.substr(start);
  if (!text.empty() && text.front() == '"') {
    const std::size_t close = text.find('"', 1);
    text = text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
  }
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

}  // namespace

// A set of bytes that end a run of text, NUL always among them: as a list for std::strcspn,
// and as flags for looking at a few bytes one by one.
class ScriptReader::RunStops {
 public:
  constexpr explicit RunStops(const char* list) : list_(list) {
    flags_[0] = true;
    for (const char* c = list; *c != '\0'; ++c) flags_[static_cast<unsigned char>(*c)] = true;
  }

  // The length of the run at `text`, which a NUL ends at the latest.
  std::size_t RunLength(const char* text) const {
    // Most runs are a few bytes (a number), shorter than it takes to set up the search.
    for (std::size_t n = 0; n < kShortRun; ++n) {
      if (flags_[static_cast<unsigned char>(text[n])]) return n;
    }
    return kShortRun + std::strcspn(text + kShortRun, list_);
  }

 private:
  static constexpr std::size_t kShortRun = 8;
  const char* list_;
  std::array<bool, 256> flags_{};
};

namespace {

constexpr char kPlainStopList[] = {'\n', '\r', ',', static_cast<char>(kEndOfFileMark), '\0'};
constexpr char kQuotedStopList[] = {'"', static_cast<char>(kEndOfFileMark), '\0'};
// A run of plain text ends at a byte that ends, drops or marks anything (a NUL is dropped).
constexpr ScriptReader::RunStops kPlainStops(kPlainStopList);
// A run of quoted text ends at the closing quote, a NUL or the end-of-file mark.
constexpr ScriptReader::RunStops kQuotedStops(kQuotedStopList);

// What the text of a line being collected begins with, judged from the bytes collected so far
// by the trimming of MakeLineText: its first character, '\0' when it is sure to be empty, or
// nothing while only blanks (and an opening quote) have come.
std::optional<char> SettledFirstCharacter(std::string_view all) {
  std::size_t at = 0;
  while (at < all.size() && (all[at] == ' ' || all[at] == '\t' || all[at] == '\n')) ++at;
  if (at < all.size() && all[at] == '"') {
    for (++at; at < all.size() && IsBlank(all[at]); ++at) {
    }
    if (at < all.size() && all[at] == '"') return '\0';
  }
  if (at >= all.size()) return std::nullopt;
  return all[at];
}

}  // namespace

ScriptReader::ScriptReader(ByteSource& source)
    : source_(&source), buffer_(std::make_unique_for_overwrite<std::uint8_t[]>(kBlockSize + 1)) {}

int ScriptReader::Peek() {
  if (ended_) return kEndOfData;
  if (position_ >= filled_) {
    // The bytes of this block are about to go: what the line numbers need of them is taken now.
    SettleLineStartInBlock();
    CountLinesBefore(filled_);
    // A short block is no end: only a block of no bytes is.
    consumed_before_ += filled_;
    filled_ = std::min(source_->ReadBlock(std::span(buffer_.get(), kBlockSize)), kBlockSize);
    buffer_[filled_] = 0;
    position_ = 0;
    counted_ = 0;
    const auto block = std::span(buffer_.get(), filled_);
    saw_line_feed_ = saw_line_feed_ || std::ranges::find(block, '\n') != block.end();
    saw_carriage_return_ = saw_carriage_return_ || std::ranges::find(block, '\r') != block.end();
    if (filled_ == 0) {
      ended_ = true;
      return kEndOfData;
    }
  }
  const std::uint8_t byte = buffer_[position_];
  if (byte == kEndOfFileMark) {
    // Neither the mark nor anything after it is ever read.
    ended_ = true;
    return kEndOfData;
  }
  return byte;
}

int ScriptReader::Get() {
  const int c = Peek();
  if (c != kEndOfData) Advance();
  return c;
}

void ScriptReader::CountLinesBefore(std::size_t end) const {
  // A pinned line and marked lines are numbered on the way, each before the count passes its
  // start: the marks follow one another through the block, and the pin falls among them.
  for (;;) {
    const bool mark_waits = marks_numbered_ < marks_.size() && end > marks_[marks_numbered_];
    const bool pin_waits = pin_pending_ && end > pin_start_;
    if (mark_waits && (!pin_waits || marks_[marks_numbered_] <= pin_start_)) {
      CountLineEnds(static_cast<std::size_t>(marks_[marks_numbered_]));
      marks_[marks_numbered_++] = line_ends_ + 1;
    } else if (pin_waits) {
      CountLineEnds(pin_start_);
      pin_number_ = line_ends_ + 1;
      pin_pending_ = false;
    } else {
      break;
    }
  }
  CountLineEnds(end);
}

void ScriptReader::CountLineEnds(std::size_t end) const {
  if (end <= counted_) return;
  // A line ends with CR LF, with LF or with CR alone, as editors take them: every CR counts,
  // and every LF that does not follow a CR, also across the pieces counted. One branchless
  // pass, which the compiler turns into vector code: in pieces of 240 bytes (15 blocks of 16),
  // whose count fits in a byte, so that the vector lanes are bytes too.
  const std::uint8_t* bytes = buffer_.get();
  std::uint64_t ends = 0;
  std::size_t at = counted_;
  if (bytes[at] == '\r' || (bytes[at] == '\n' && !after_carriage_return_)) ++ends;
  for (++at; at < end;) {
    const std::size_t piece_end = std::min(end, at + 240);
    std::uint8_t piece = 0;
    for (; at < piece_end; ++at) {
      const std::uint8_t carriage_return = bytes[at] == '\r';
      const std::uint8_t lone_line_feed = (bytes[at] == '\n') & (bytes[at - 1] != '\r');
      piece = static_cast<std::uint8_t>(piece + (carriage_return | lone_line_feed));
    }
    ends += piece;
  }
  line_ends_ += ends;
  after_carriage_return_ = bytes[end - 1] == '\r';
  counted_ = end;
}

std::size_t ScriptReader::RunEnd(std::size_t from, const RunStops& stops) const {
  // The NUL after the data ends the run there at the latest.
  return from + stops.RunLength(reinterpret_cast<const char*>(buffer_.get() + from));
}

void ScriptReader::CollectRun(const RunStops& stops, const CallSite& where) {
  const std::size_t end = RunEnd(position_, stops);
  if (collected_.size() + (end - position_) > kLongestLine) {
    Fail(FailureNumber::kIllegalFunctionCall, where);
  }
  collected_.append(reinterpret_cast<const char*>(buffer_.get() + position_), end - position_);
  position_ = end;
}

std::optional<std::string_view> ScriptReader::TakePlainLineInBuffer() {
  if (ended_ || position_ >= filled_ || buffer_[position_] == '"') return std::nullopt;
  const std::size_t start = position_;
  const std::size_t end = RunEnd(start, kPlainStops);
  // Too long a line is left to CollectLine, which refuses it.
  if (end - start > kLongestLine) return std::nullopt;
  std::size_t next;
  if (end < filled_ && buffer_[end] == ',') {
    next = end + 1;
  } else if (end + 1 < filled_ && buffer_[end] == '\r') {
    next = buffer_[end + 1] == '\n' ? end + 2 : end + 1;
  } else {
    return std::nullopt;
  }
  position_ = next;
  return std::string_view(reinterpret_cast<const char*>(buffer_.get() + start), end - start);
}

void ScriptReader::MarkLineStart() {
  // The line begins at its first byte that is not a blank; its number is counted only when
  // asked for, and moved to its text's first character once the text is known.
  // Called right after Peek() has passed the blanks: the data have ended, or a byte waits.
  line_start_at_end_ = ended_;
  line_start_ = std::min(position_, filled_);
  line_number_known_ = false;
  text_pending_ = false;
  collecting_ = true;
  if (line_start_at_end_) return;
  line_begin_ = offset();
}

// The first byte from the line's start that is the text's first character is where the text
// begins: the line feeds, zero bytes, blanks and opening quote dropped before it are passed
// over, across text lines and blocks. An empty text keeps the line's start.
bool ScriptReader::FindTextStart(char first, std::size_t from) {
  const auto wanted = static_cast<std::uint8_t>(first);
  const std::size_t end = std::min(position_, filled_);
  for (std::size_t at = from; at < end; ++at) {
    if (buffer_[at] != wanted) continue;
    // Counted as the start itself is: lazily, unless a pending search ends here.
    if (text_pending_) {
      CountLinesBefore(at);
      line_number_ = line_ends_ + 1;
      text_pending_ = false;
    } else {
      line_start_ = at;
    }
    return true;
  }
  return false;
}

void ScriptReader::SettleLineStartInBlock() {
  if (!collecting_ || line_start_at_end_ || (line_number_known_ && !text_pending_)) {
    ResolveLineNumber();
    return;
  }
  const std::optional<char> first = SettledFirstCharacter(collected_);
  if (text_pending_) {
    // The text began in this block, or begins later still.
    if (first) {
      if (*first != '\0') FindTextStart(*first, 0);
      text_pending_ = false;
    }
    return;
  }
  if (first && *first != '\0') FindTextStart(*first, line_start_);
  ResolveLineNumber();
  // Only blanks so far: the number of the line's start stands for now (for a failure while it
  // is read, or an empty text), and the search goes on in the next block.
  text_pending_ = !first;
}

void ScriptReader::MoveLineStartToText(std::string_view text) {
  collecting_ = false;
  if (text.empty() || line_start_at_end_) {
    text_pending_ = false;
    return;
  }
  if (text_pending_) {
    if (!FindTextStart(text.front(), 0)) text_pending_ = false;
    return;
  }
  if (!line_number_known_) FindTextStart(text.front(), line_start_);
}

void ScriptReader::ResolveLineNumber() const {
  if (line_number_known_) return;
  // At the end of the data, the line is where the data end: after a final line end, the
  // line that follows it.
  CountLinesBefore(line_start_);
  line_number_ = line_ends_ + 1;
  line_number_known_ = true;
}

std::uint64_t ScriptReader::LineNumber() const {
  ResolveLineNumber();
  return line_number_;
}

void ScriptReader::PinLatestLine() {
  if (line_number_known_) {
    pin_number_ = line_number_;
    pin_pending_ = false;
  } else {
    pin_start_ = line_start_;
    pin_pending_ = true;
  }
}

std::size_t ScriptReader::MarkLatestLine() {
  if (line_number_known_) {
    // Known already, which its block's end or a question has made it: any marks waiting lie
    // before it, and are numbered first.
    if (marks_numbered_ < marks_.size()) {
      CountLinesBefore(static_cast<std::size_t>(marks_.back()) + 1);
    }
    marks_.push_back(line_number_);
    marks_numbered_ = marks_.size();
  } else {
    marks_.push_back(line_start_);
  }
  return marks_.size() - 1;
}

std::uint64_t ScriptReader::MarkedLineNumber(std::size_t mark) const {
  if (mark >= marks_numbered_) CountLinesBefore(static_cast<std::size_t>(marks_[mark]) + 1);
  return marks_[mark];
}

std::uint64_t ScriptReader::PinnedLineNumber() const {
  if (pin_pending_) CountLinesBefore(pin_start_ + 1);
  return pin_number_;
}

std::string_view ScriptReader::CollectLine(const CallSite& where) {
  while (Peek() == ' ') Advance();
  MarkLineStart();
  collected_.clear();
  if (const std::optional<std::string_view> line = TakePlainLineInBuffer()) {
    return MakeLineText(*line);
  }
  int c = Get();
  if (c == kEndOfData) Fail(FailureNumber::kInputPastEndOfFile, where);

  std::string& collected = collected_;  // kept between lines for its capacity
  collected.clear();
  if (c == '"') {
    // Quoted text: everything up to the closing quote, line ends and commas included.
    Collect(collected, c, where);
    while ((c = Get()) != kEndOfData && c != '"') {
      if (c != 0) Collect(collected, c, where);
      // The bytes that follow up to the next quote, NUL or mark, straight from the buffer.
      CollectRun(kQuotedStops, where);
    }
    if (c == '"') {
      while (Peek() == ' ') Advance();
      c = Peek();
      if (c == ',') {
        Advance();
      } else if (c == '\r') {
        Advance();
        if (Peek() == '\n') Advance();
      }
      // Anything else starts the next script line.
    }
  } else {
    // Plain text, starting with `c`.
    bool after_line_feed = false;  // the byte before `c` was a dropped line feed
    for (; c != kEndOfData; c = Get()) {
      if (c == '\n') {
        after_line_feed = true;
        continue;
      }
      if (c == '\r') {
        if (after_line_feed) {
          // A CR right after dropped line feeds is dropped too and ends nothing.
          after_line_feed = false;
          continue;
        }
        if (Peek() == '\n') Advance();
        break;
      }
      after_line_feed = false;
      if (c == 0) continue;
      if (c == ',') break;
      Collect(collected, c, where);
      // The plain bytes that follow, straight from the buffer.
      CollectRun(kPlainStops, where);
    }
  }
  return MakeLineText(collected);
}

std::string ScriptReader::ReadScriptLine(CallSite where) {
  return std::string(ReadScriptLineText(where));
}

std::string_view ScriptReader::ReadScriptLineText(CallSite where) {
  latest_text_ = {};
  for (;;) {
    std::string_view line = CollectLine(where);
    MoveLineStartToText(line);
    if (observer_ != nullptr) observer_->LineCollected(line_begin_, offset(), line);
    if (!IsCommentLine(line)) {
      ++lines_returned_;
      latest_text_ = line;
      return line;
    }
  }
}

bool ScriptReader::AtEnd() { return Peek() == kEndOfData; }

}  // namespace radeziz
