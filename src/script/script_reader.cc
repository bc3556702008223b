#include "script/script_reader.h"

#include <algorithm>

#include "base/failure.h"

namespace radeziz {
namespace {

constexpr int kEndOfData = -1;
constexpr std::uint8_t kEndOfFileMark = 26;
constexpr std::size_t kLongestLine = 32767;

bool IsBlank(char c) { return c == ' '; }

// Adds one character to a line being collected, refusing lines longer than kLongestLine.
void Collect(std::string& collected, int c, const CallSite& where) {
  if (collected.size() >= kLongestLine) Fail(FailureNumber::kIllegalFunctionCall, where);
  collected.push_back(static_cast<char>(c));
}

// The text of a collected line: leading blanks, tabs and line feeds are passed over; a line
// that then begins with a double quote gives what stands between that quote and the next one
// (or the end), untrimmed; any other gives the rest without its trailing blanks.
// Then, as ReadScriptLine wants it, without its blanks at either end: a view into `collected`.
std::string_view MakeLineText(const std::string& collected) {
  std::string_view all(collected);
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

// Bytes that a plain line takes as they are: none that ends, drops or marks anything.
bool IsOrdinary(std::uint8_t c) {
  return c != '\n' && c != '\r' && c != ',' && c != 0 && c != kEndOfFileMark;
}

}  // namespace

ScriptReader::ScriptReader(ByteSource& source) : source_(&source), buffer_(kBlockSize) {}

int ScriptReader::Peek() {
  if (ended_) return kEndOfData;
  if (position_ >= filled_) {
    // A short block is no end: only a block of no bytes is.
    consumed_before_ += filled_;
    filled_ = std::min(source_->ReadBlock(buffer_), buffer_.size());
    position_ = 0;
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

std::string_view ScriptReader::CollectLine(const CallSite& where) {
  int c;
  do {
    c = Get();
  } while (c == ' ');
  if (c == kEndOfData) Fail(FailureNumber::kInputPastEndOfFile, where);
  line_begin_ = offset() - 1;

  std::string& collected = collected_;  // kept between lines for its capacity
  collected.clear();
  if (c == '"') {
    // Quoted text: everything up to the closing quote, line ends and commas included.
    Collect(collected, c, where);
    while ((c = Get()) != kEndOfData && c != '"') {
      if (c != 0) Collect(collected, c, where);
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
      // The ordinary bytes that follow, straight from the buffer.
      std::size_t run = position_;
      while (run < filled_ && IsOrdinary(buffer_[run])) ++run;
      if (run > position_) {
        if (collected.size() + (run - position_) > kLongestLine) {
          Fail(FailureNumber::kIllegalFunctionCall, where);
        }
        collected.append(reinterpret_cast<const char*>(buffer_.data() + position_),
                         run - position_);
        position_ = run;
      }
    }
  }
  return MakeLineText(collected);
}

std::string ScriptReader::ReadScriptLine(CallSite where) {
  for (;;) {
    std::string_view line = CollectLine(where);
    if (observer_ != nullptr) observer_->LineCollected(line_begin_, offset(), line);
    if (line.empty() || line.front() != '#') return std::string(line);
  }
}

bool ScriptReader::AtEnd() { return Peek() == kEndOfData; }

}  // namespace radeziz
