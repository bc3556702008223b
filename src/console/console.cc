#include "console/console.h"

#include <algorithm>
#include <array>
#include <utility>

namespace radeziz {

namespace {
// Output is held back in blocks of this size; a display gets every line when it ends.
constexpr std::size_t kFlushThreshold = 1024 * 1024;

// The characters of NumberText, held in place so that printing a number allocates nothing.
class NumberChars {
 public:
  explicit NumberChars(std::int32_t value) {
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

  std::string_view view() const {
    return std::string_view(chars_.data() + start_, chars_.size() - start_);
  }

 private:
  std::array<char, 12> chars_;  // sign or blank, at most 10 digits, blank
  std::size_t start_;           // the first character in chars_
};

}  // namespace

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
      pending_(std::move(other.pending_)) {}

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

void Console::PrintPiece(std::string_view text, std::string_view more, bool line_end) {
  if (NeedsLineEndFirst(width_, pos_, text.size() + more.size())) EndLine();
  Put(text, more);
  if (line_end) EndLine();
}

void Console::Put(std::string_view text, std::string_view more) {
  pending_ += text;
  if (!more.empty()) pending_ += more;
  std::size_t column = static_cast<std::size_t>(pos_) + text.size() + more.size();
  if (target_ == OutputTarget::kDisplay && column > static_cast<std::size_t>(width_)) {
    // The display continues a long piece on the next rows; a row filled exactly to the
    // last column keeps its cursor there until the next character.
    column = (column - 1) % static_cast<std::size_t>(width_) + 1;
  }
  // Past the width only "beyond it" matters, so the count stops there.
  pos_ = static_cast<int>(std::min(column, static_cast<std::size_t>(width_) + 1));
  if (pending_.size() >= kFlushThreshold) Flush();
}

void Console::EndLine() {
  pending_ += kLineEnd;
  pos_ = 0;
  if (target_ == OutputTarget::kDisplay || pending_.size() >= kFlushThreshold) Flush();
}

void Console::WriteUnfitted(std::string_view text) {
  pending_ += text;
  Flush();
}

void Console::Flush() {
  if (pending_.empty()) return;
  // A refused write costs only the text: the run goes on to its end and its archive.
  static_cast<void>(terminal_->WriteStandardOutput(pending_));
  pending_.clear();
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
