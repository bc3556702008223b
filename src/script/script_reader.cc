#include "script/script_reader.h"

#include <algorithm>

#include "driver/failure.h"

namespace radeziz {
namespace {

constexpr int kEndOfData = -1;
constexpr std::uint8_t kEndOfFileMark = 26;
constexpr std::size_t kLongestLine = 32767;

bool IsBlank(char c) { return c == ' '; }

// Removes the blanks (code 32 only) at the end of `text`.
void TrimBlanksAtEnd(std::string& text) {
  while (!text.empty() && IsBlank(text.back())) text.pop_back();
}

// Removes the blanks (code 32 only) at the start of `text`.
void TrimBlanksAtStart(std::string& text) {
  std::size_t first = 0;
  while (first < text.size() && IsBlank(text[first])) ++first;
  text.erase(0, first);
}

// Adds one character to a line being collected, refusing lines longer than kLongestLine.
void Collect(std::string& collected, int c, const CallSite& where) {
  if (collected.size() >= kLongestLine) Fail(FailureNumber::kIllegalFunctionCall, where);
  collected.push_back(static_cast<char>(c));
}

// The text of a collected line: leading blanks, tabs and line feeds are passed over; a line
// that then begins with a double quote gives what stands between that quote and the next one
// (or the end), untrimmed; any other gives the rest without its trailing blanks.
std::string MakeLineText(const std::string& collected) {
  std::size_t start = 0;
  while (start < collected.size() &&
         (collected[start] == ' ' || collected[start] == '\t' || collected[start] == '\n')) {
    ++start;
  }
  if (start < collected.size() && collected[start] == '"') {
    const std::size_t close = collected.find('"', start + 1);
    const std::size_t end = close == std::string::npos ? collected.size() : close;
    return collected.substr(start + 1, end - start - 1);
  }
  std::string text = collected.substr(start);
  TrimBlanksAtEnd(text);
  return text;
}

}  // namespace

ScriptReader::ScriptReader(ByteSource& source) : source_(&source), buffer_(kBlockSize) {}

int ScriptReader::Peek() {
  if (ended_) return kEndOfData;
  if (position_ >= filled_) {
    // A short block is no end: only a block of no bytes is.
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

std::string ScriptReader::CollectLine(const CallSite& where) {
  int c;
  do {
    c = Get();
  } while (c == ' ');
  if (c == kEndOfData) Fail(FailureNumber::kInputPastEndOfFile, where);

  std::string collected;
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
    }
  }
  return MakeLineText(collected);
}

std::string ScriptReader::ReadScriptLine(CallSite where) {
  for (;;) {
    std::string line = CollectLine(where);
    TrimBlanksAtEnd(line);
    TrimBlanksAtStart(line);
    if (line.empty() || line.front() != '#') return line;
  }
}

bool ScriptReader::AtEnd() { return Peek() == kEndOfData; }

}  // namespace radeziz
