#include "console/console.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <utility>

namespace radeziz {

namespace {
// Output is held back in blocks of this size; a display gets every line when it ends.
constexpr std::size_t kFlushThreshold = 1024 * 1024;

// Copies `text` to `out` and returns the end of the copy. Up to 16 bytes are copied as two
// fixed-size copies that may overlap, which compile to a few moves: the pieces of a line are
// short, and a call per piece would cost more than the copy.
[[gnu::always_inline]] inline char* CopyText(char* out, std::string_view text) {
  const std::size_t n = text.size();
  const char* in = text.data();
  if (n > 16) {
    std::memcpy(out, in, n);
  } else if (n >= 8) {
    std::memcpy(out, in, 8);
    std::memcpy(out + n - 8, in + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(out, in, 4);
    std::memcpy(out + n - 4, in + n - 4, 4);
  } else if (n >= 2) {
    std::memcpy(out, in, 2);
    std::memcpy(out + n - 2, in + n - 2, 2);
  } else if (n == 1) {
    *out = *in;
  }
  return out + n;
}

}  // namespace

NumberChars::NumberChars(std::int32_t value) {
  // Widen first so that the magnitude of the most negative value is representable.
  const std::int64_t wide = value;
  auto magnitude = static_cast<std::uint32_t>(wide < 0 ? -wide : wide);
  start_ = chars_.size();
  chars_[--start_] = ' ';
  do {
    chars_[--start_] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  chars_[--start_] = wide < 0 ? '-' : ' ';
}

bool NeedsLineEndFirst(int width, int pos, std::size_t length) {
  if (pos <= 0) return false;
  if (pos > width) return true;
  return length > static_cast<std::size_t>(width - pos);
}

std::string NumberText(std::int32_t value) { return std::string(NumberChars(value).view()); }

Console::Console(Terminal& terminal, OutputTarget target, int width)
    : terminal_(&terminal), target_(target), width_(width > 0 ? width : kDefaultConsoleWidth) {}

Console Console::ForTerminal(Terminal& terminal) {
  OutputTarget target =
      terminal.StandardOutputIsTerminal() ? OutputTarget::kDisplay : OutputTarget::kByteStream;
  return Console(terminal, target, terminal.Width());
}

Console::Console(Console&& other) noexcept
    : terminal_(std::exchange(other.terminal_, nullptr)),
      target_(other.target_),
      width_(other.width_),
      pos_(other.pos_),
      held_(std::move(other.held_)),
      held_size_(std::exchange(other.held_size_, 0)),
      held_capacity_(std::exchange(other.held_capacity_, 0)) {}

Console::~Console() {
  if (terminal_ != nullptr) Flush();
}

void Console::PrintText(std::string_view text, bool line_end) { PrintPiece(text, {}, line_end); }

void Console::PrintText(std::string_view text, std::string_view more, bool line_end) {
  PrintPiece(text, more, line_end);
}

void Console::PrintNumber(std::int32_t value, bool line_end) {
  PrintPiece(NumberChars(value).view(), {}, line_end);
}

void Console::PrintPieces(std::span<const ConsolePiece> pieces, bool line_end) {
  std::size_t total = 0;
  for (const ConsolePiece& piece : pieces) total += piece.text.size() + piece.more.size();
  if (pos_ < 0 || static_cast<std::size_t>(pos_) + total > static_cast<std::size_t>(width_)) {
    // Some piece may need a line end first, or wrap on a display: one at a time.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      PrintPiece(pieces[i].text, pieces[i].more, line_end && i + 1 == pieces.size());
    }
    if (pieces.empty() && line_end) EndLine();
    return;
  }
  // The whole fits on the rest of the line, so no piece needs a line end first and none goes
  // past the last column; and the block does not fill up within it, so nothing is flushed
  // before its end: the pieces are copied at once.
  if (held_size_ + total < kFlushThreshold) {
    if (held_capacity_ - held_size_ < total) Reserve(held_size_ + total);
    char* out = held_.get() + held_size_;
    for (const ConsolePiece& piece : pieces) {
      out = CopyText(out, piece.text);
      if (!piece.more.empty()) out = CopyText(out, piece.more);
    }
    held_size_ += total;
  } else {
    for (const ConsolePiece& piece : pieces) {
      Hold(piece.text);
      Hold(piece.more);
      if (held_size_ >= kFlushThreshold) Flush();
    }
  }
  pos_ += static_cast<int>(total);
  if (line_end) EndLine();
}

void Console::PrintPiece(std::string_view text, std::string_view more, bool line_end) {
  if (NeedsLineEndFirst(width_, pos_, text.size() + more.size())) EndLine();
  Put(text, more);
  if (line_end) EndLine();
}

void Console::Put(std::string_view text, std::string_view more) {
  Hold(text);
  Hold(more);
  std::size_t column = static_cast<std::size_t>(pos_) + text.size() + more.size();
  if (target_ == OutputTarget::kDisplay && column > static_cast<std::size_t>(width_)) {
    // The display continues a long piece on the next rows; a row filled exactly to the
    // last column keeps its cursor there until the next character.
    column = (column - 1) % static_cast<std::size_t>(width_) + 1;
  }
  // Past the width only "beyond it" matters, so the count stops there.
  pos_ = static_cast<int>(std::min(column, static_cast<std::size_t>(width_) + 1));
  if (held_size_ >= kFlushThreshold) Flush();
}

void Console::EndLine() {
  Hold(kLineEnd);
  pos_ = 0;
  if (target_ == OutputTarget::kDisplay || held_size_ >= kFlushThreshold) Flush();
}

void Console::Reserve(std::size_t size) {
  const std::size_t capacity = std::max({size, 2 * held_capacity_, std::size_t{64}});
  auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
  if (held_size_ > 0) std::memcpy(bigger.get(), held_.get(), held_size_);
  held_ = std::move(bigger);
  held_capacity_ = capacity;
}

void Console::Hold(std::string_view text) {
  if (held_capacity_ - held_size_ < text.size()) Reserve(held_size_ + text.size());
  held_size_ = static_cast<std::size_t>(CopyText(held_.get() + held_size_, text) - held_.get());
}

void Console::WriteUnfitted(std::string_view text) {
  Hold(text);
  Flush();
}

void Console::Flush() {
  if (held_size_ == 0) return;
  // A refused write costs only the text: the run goes on to its end and its archive.
  static_cast<void>(terminal_->WriteStandardOutput(std::span<const char>(held_.get(), held_size_)));
  held_size_ = 0;
}

void Console::WriteErrorLine(std::string_view text) {
  // Whatever standard output holds back goes first, so that on a shared display the line
  // stands after it.
  Flush();
  std::string line(text);
  line += '\n';
  static_cast<void>(terminal_->WriteStandardError(line));
}

}  // namespace radeziz
