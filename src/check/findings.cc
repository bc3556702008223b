/*
 * Builds the findings of a check and ties them to places in the script. A finding starts from a
 * byte offset, which Add turns into a line and column through the report's positions before
 * appending it. OffsetOf and LineOffset supply that offset from a line's text, and LineHolding
 * goes the other way, from an offset to its line. All of them work on the one report the class
 * refers to, so its bytes and lines must be filled in first.
 */
#include "check/findings.h"

#include <algorithm>

#include "check/text_positions.h"
#include "script/script_reader.h"
#include "wad/colormap_format.h"

namespace radeziz::check {

namespace {

constexpr std::size_t kQuotedLength = 40;

}  // namespace

// The cut counts bytes of the raw text, before VisibleText rewrites them: 40 bytes are shown
// whole, 41 show the first 40 and three dots.
std::string Quote(std::string_view text) {
  std::string shown = VisibleText(text.substr(0, kQuotedLength));
  if (text.size() > kQuotedLength) shown += "...";
  return "\"" + shown + "\"";
}

std::string Cell(int k) {
  return "table " + std::to_string(k / kColourCount) + ", colour " +
         std::to_string(k % kColourCount);
}

std::string Number(long long value) { return std::to_string(value); }

std::string FailsWith(FailureNumber number) {
  return "fails with " + std::string(FailureMessage(number));
}

std::string RadezizFailsWith(FailureNumber number) { return "radeziz " + FailsWith(number); }

void Findings::Add(Code code, std::uint64_t offset, std::string message,
                   std::optional<FailureNumber> failure, bool refusal) {
  Diagnostic diagnostic;
  diagnostic.code = code;
  diagnostic.offset = offset;
  diagnostic.at = report_.positions.At(offset);
  diagnostic.message = std::move(message);
  diagnostic.failure = failure;
  diagnostic.refusal = refusal;
  report_.diagnostics.push_back(std::move(diagnostic));
}

// Walks text and bytes together, skipping bytes that don't match the next character. For the bytes
// "ab" in their quotes and the text ab, index 1 skips the opening quote, matches a, then returns
// begin + 2. An index past the text, or a character not found before the line's end, gives the
// line's beginning.
std::uint64_t Findings::OffsetOf(const ScriptLine& line, std::size_t index) const {
  std::uint64_t at = line.begin;
  for (std::size_t i = 0; i < line.text.size(); ++i) {
    while (at < line.end && report_.bytes[at] != static_cast<std::uint8_t>(line.text[i])) ++at;
    if (at >= line.end) return line.begin;
    if (i == index) return at;
    ++at;
  }
  return line.begin;
}

std::uint64_t Findings::LineOffset(const ScriptLine& line) const {
  return line.text.empty() ? line.begin : OffsetOf(line, 0);
}

// The binary search needs the lines sorted by begin. It finds the first line that starts after the
// offset, so the one before it is the sole candidate. As end is exclusive, lines at 0-5 and 7-12
// give null for offset 5.
const ScriptLine* Findings::LineHolding(std::uint64_t offset) const {
  auto after = std::upper_bound(lines().begin(), lines().end(), offset,
                                [](std::uint64_t at, const ScriptLine& l) { return at < l.begin; });
  if (after == lines().begin()) return nullptr;
  const ScriptLine& line = *(after - 1);
  return offset < line.end ? &line : nullptr;
}

// Without a mark the search stops at the end of the bytes, so the result is their full size.
std::size_t Findings::DataEnd() const {
  auto mark = std::find(report_.bytes.begin(), report_.bytes.end(), kEndOfFileMark);
  return static_cast<std::size_t>(mark - report_.bytes.begin());
}

}  // namespace radeziz::check
