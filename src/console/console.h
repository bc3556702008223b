// The console writer: every message of the program goes through PrintText and PrintNumber,
// which apply the fit rule (a piece that does not fit on the rest of the line starts a new
// one) and end lines with carriage return and line feed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace radeziz {

enum class OutputTarget {
  kDisplay,     // standard output is the user's terminal: long pieces wrap on its rows
  kByteStream,  // a file, pipe or other device: long pieces stay on one line
};

inline constexpr int kDefaultConsoleWidth = 80;
inline constexpr std::string_view kLineEnd = "\r\n";

// The fit rule: with `pos` characters already on the line of a console `width` columns wide,
// does a piece of `length` characters need a line end before it?
bool NeedsLineEndFirst(int width, int pos, std::size_t length);

// The characters that stand for a number: sign or blank, digits, one trailing blank.
std::string NumberText(std::int32_t value);

// The characters of NumberText, held in place so that printing a number allocates nothing.
class NumberChars {
 public:
  explicit NumberChars(std::int32_t value);
  std::string_view view() const {
    return std::string_view(chars_.data() + start_, chars_.size() - start_);
  }

 private:
  std::array<char, 12> chars_;  // sign or blank, at most 10 digits, blank
  std::size_t start_;           // the first character in chars_
};

// One piece of a line for Console::PrintPieces: `text` followed by `more`, fitted as one.
struct ConsolePiece {
  std::string_view text;
  std::string_view more = {};
};

class Console {
 public:
  Console(Terminal& terminal, OutputTarget target, int width);
  // Settles the target and the width from the terminal, as a run does at start-up.
  static Console ForTerminal(Terminal& terminal);
  ~Console();

  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  Console(Console&& other) noexcept;
  Console& operator=(Console&&) = delete;

  void PrintText(std::string_view text, bool line_end);
  // Prints `text` followed by `more` as one piece, as if they were one string.
  void PrintText(std::string_view text, std::string_view more, bool line_end);
  void PrintNumber(std::int32_t value, bool line_end);
  // Prints the pieces in turn, exactly as as many PrintText calls would (the last one ending
  // the line when `line_end`). A line of many short pieces, such as a rule's echo, usually
  // fits on the rest of the line as a whole, and is then appended at once.
  void PrintPieces(std::span<const ConsolePiece> pieces, bool line_end);
  // Writes text as it stands, outside the fit rule (the failure report and the prompt).
  void WriteUnfitted(std::string_view text);
  // Hands everything held back to standard output.
  void Flush();
  // Writes one line of diagnostics to standard error, ended with a line feed, after
  // everything held back for standard output. It does not move the fit rule's column: it is
  // written where a line has just ended.
  void WriteErrorLine(std::string_view text);

  OutputTarget target() const { return target_; }
  int width() const { return width_; }

 private:
  // A piece is given in two parts, so that one made of two strings need not be joined first.
  void PrintPiece(std::string_view text, std::string_view more, bool line_end);
  void Put(std::string_view text, std::string_view more);
  void EndLine();

  Terminal* terminal_;
  OutputTarget target_;
  int width_;
  // Holds back `text` for standard output. The buffer is the console's own, grown as a string
  // would grow, so that the many short pieces of a line are copied without a call each.
  void Hold(std::string_view text);
  void Reserve(std::size_t size);

  int pos_ = 0;  // characters already on the current line (on a display, its current row)
  std::unique_ptr<char[]> held_;
  std::size_t held_size_ = 0;
  std::size_t held_capacity_ = 0;
};

}  // namespace radeziz
