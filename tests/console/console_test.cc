/*
 * Checks the exact bytes a Console hands to a fake terminal and how many writes it takes for them.
 * Where text may still be held back, the Console sits in a scope of its own, because its end hands
 * over the rest before the output is compared. The fit cases are lists of Piece that go through
 * separate print calls and again through PrintPieces, so both ways must break lines at the same
 * places. The later tests cover when output goes out, its order, moving a Console and the write
 * count.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/fake_platform.h"

namespace radeziz {
namespace {

using testing::FakeTerminal;

// One call of the console: a text, a number when `number` is set, or a text in two parts
// when `more` is set.
struct Piece {
  std::string text;
  bool line_end = false;
  std::optional<std::int32_t> number = std::nullopt;
  std::optional<std::string> more = std::nullopt;
};

Piece Text(std::string text, bool line_end = false) { return Piece{std::move(text), line_end}; }
// The text stays empty: Print and PrintAsPieces look at `number` first and ignore the text when it
// is set.
Piece Number(std::int32_t value, bool line_end = false) { return Piece{"", line_end, value}; }
Piece TwoParts(std::string text, std::string more, bool line_end = false) {
  return Piece{std::move(text), line_end, std::nullopt, std::move(more)};
}

// Makes one console call per piece, so the console decides about the fit of each piece without
// knowing what follows it.
void Print(Console& console, const std::vector<Piece>& pieces) {
  for (const Piece& piece : pieces) {
    if (piece.number) {
      console.PrintNumber(*piece.number, piece.line_end);
    } else if (piece.more) {
      console.PrintText(piece.text, *piece.more, piece.line_end);
    } else {
      console.PrintText(piece.text, piece.line_end);
    }
  }
}

// The same pieces through PrintPieces: each run of pieces up to one that ends a line as one call.
void PrintAsPieces(Console& console, const std::vector<Piece>& pieces) {
  // The pieces in `line` hold views taken from these elements. Reserving one place per piece means
  // emplace_back never has to move them, which would leave the earlier views dangling.
  std::vector<NumberChars> numbers;
  numbers.reserve(pieces.size());
  std::vector<ConsolePiece> line;
  for (const Piece& piece : pieces) {
    if (piece.number) {
      line.push_back({numbers.emplace_back(*piece.number).view()});
    } else {
      // Both views point into `pieces`, which outlives the call. A piece without a second part
      // passes an empty one, which adds nothing to its length.
      line.push_back({piece.text, piece.more ? std::string_view(*piece.more) : ""});
    }
    // Pieces gather until one ends the line, and then go out together with that line end. Clearing
    // `line` keeps them from being printed again with the next run.
    if (!piece.line_end) continue;
    console.PrintPieces(line, true);
    line.clear();
  }
  // Pieces left after the last line end are printed with the line still open. With none left there
  // is no call at all, as in Print.
  if (!line.empty()) console.PrintPieces(line, false);
}

std::string Chars(std::size_t count, char c = 'x') { return std::string(count, c); }

TEST(NumberTextTest, SignOrBlankThenDigitsThenOneBlank) {
  struct Case {
    std::int32_t value;
    std::string text;
  };
  // The smallest value is written as a subtraction because 2147483648 does not fit a 32-bit int
  // literal. Its expected text also shows that the sign is not made by negating the value in 32
  // bits, which would overflow.
  const Case kCases[] = {
      {0, " 0 "},
      {2, " 2 "},
      {12, " 12 "},
      {-5, "-5 "},
      {-32768, "-32768 "},
      {32767, " 32767 "},
      {2147483647, " 2147483647 "},
      {-2147483647 - 1, "-2147483648 "},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(NumberText(c.value), c.text) << c.value;
    FakeTerminal terminal;
    {
      // The console prints a number in the same form as NumberText, trailing blank included, and
      // the line end comes after that blank: 12 gives " 12 " and then "\r\n".
      Console console(terminal, OutputTarget::kByteStream, 80);
      console.PrintNumber(c.value, true);
    }
    EXPECT_EQ(terminal.output, c.text + "\r\n") << c.value;
  }
}

// One row of the fit table: what is printed, on which kind of output and at which width.
// `transcript` is the whole output once the console is gone, and `name` identifies the row when it
// fails.
struct FitCase {
  const char* name;
  OutputTarget target;
  int width;
  std::vector<Piece> pieces;
  std::string transcript;
};

// A piece stays on the line if it fits in what is left of the width; otherwise a line end goes
// before it, unless the line is still empty. After an overlong piece the targets differ: a byte
// stream counts the whole line, a display only its last row. After 100 characters at width 80, a
// byte stream has no room even for an empty piece, while a display stands at column 20 and takes
// 60 more, but not 61.
TEST(ConsoleFitTest, TranscriptsFollowTheFitRule) {
  // This path has 35 characters, so "to COLORMAP in " and the path make 50. The echo before them
  // is 45 long, and 45 + 50 is over 80. The first part alone would fit, at 60, so the two-part
  // case fails if the parts are fitted one by one.
  const std::string kNight = "D:\\ARCHIVES\\EXTRAS\\LEVELS\\NIGHT.WAD";
  // Chosen so that "COLORMAP found in ", the name and " at" make 18 + 57 + 3 = 78 characters. The
  // number " 12 " needs four more, two too many for 80 columns.
  const std::string kLongName = Chars(57, 'n');
  // Some rows sit right on the limit. At width 40 the rule echo reaches 39 with " 0 " and exactly
  // 40 with "-", so " 33 " is the first piece to move down. In the display row with two long
  // parts, 50 + 45 = 95 characters wrap to column 15, and the 65 that follow fill that row to 80.
  const FitCase kCases[] = {
      {"a piece that just fits stays, and so does an empty one after it",
       OutputTarget::kByteStream,
       80,
       {Text(Chars(70)), Text(Chars(10, 'y')), Text("", true)},
       Chars(70) + Chars(10, 'y') + "\r\n"},
      {"a piece one too long goes to the next line",
       OutputTarget::kByteStream,
       80,
       {Text(Chars(70)), Text(Chars(11, 'y'), true)},
       Chars(70) + "\r\n" + Chars(11, 'y') + "\r\n"},
      {"a number that does not fit goes to the next line",
       OutputTarget::kByteStream,
       80,
       {Text(Chars(78)), Number(12, true)},
       Chars(78) + "\r\n 12 \r\n"},
      {"a long piece at the start of a line gets no line end before it",
       OutputTarget::kByteStream,
       80,
       {Text(Chars(100), true)},
       Chars(100) + "\r\n"},
      {"on a byte stream, even an empty piece after a long one starts a new line",
       OutputTarget::kByteStream,
       80,
       {Text(Chars(100)), Text("", true)},
       Chars(100) + "\r\n\r\n"},
      {"on a byte stream, a line filled exactly to the width takes nothing more",
       OutputTarget::kByteStream,
       80,
       {Text(Chars(80)), Text(""), Text("y", true)},
       Chars(80) + "\r\ny\r\n"},
      {"on a display, a long piece wraps and the line goes on from its last row",
       OutputTarget::kDisplay,
       80,
       {Text(Chars(100)), Text(Chars(60, 'y'), true)},
       Chars(100) + Chars(60, 'y') + "\r\n"},
      {"on a display, the rest of the last row is all there is",
       OutputTarget::kDisplay,
       80,
       {Text(Chars(100)), Text(Chars(61, 'y'), true)},
       Chars(100) + "\r\n" + Chars(61, 'y') + "\r\n"},
      {"on a display, an empty piece after a long one stays on its last row",
       OutputTarget::kDisplay,
       80,
       {Text(Chars(100)), Text("", true)},
       Chars(100) + "\r\n"},
      {"on a display, a row filled exactly takes an empty piece but not a character",
       OutputTarget::kDisplay,
       80,
       {Text(Chars(160)), Text(""), Text("y", true)},
       Chars(160) + "\r\ny\r\n"},
      {"on a display, a line end after a full row adds no empty row",
       OutputTarget::kDisplay,
       80,
       {Text(Chars(80), true), Text("y", true)},
       Chars(80) + "\r\ny\r\n"},
      {"an empty text with a line end at the start of a line is just a line end",
       OutputTarget::kByteStream,
       80,
       {Text("", true), Text("", true)},
       "\r\n\r\n"},
      {"progress and its end share one line",
       OutputTarget::kByteStream,
       80,
       {Text("Reading COLORMAP data..."), Text("Done.", true)},
       "Reading COLORMAP data...Done.\r\n"},
      {"a rule echo with a long archive name breaks after the tables",
       OutputTarget::kByteStream,
       80,
       {Text("Mapping colours"), Number(0), Text("-"), Number(255), Text(" of table(s)"),
        Number(32), Text("-"), Number(32), Text("to COLORMAP in " + kNight, true)},
       "Mapping colours 0 - 255  of table(s) 32 - 32 \r\nto COLORMAP in " + kNight + "\r\n"},
      {"a text in two parts is fitted as one piece",
       OutputTarget::kByteStream,
       80,
       {Text("Mapping colours"), Number(0), Text("-"), Number(255), Text(" of table(s)"),
        Number(32), Text("-"), Number(32), TwoParts("to COLORMAP in ", kNight, true)},
       "Mapping colours 0 - 255  of table(s) 32 - 32 \r\nto COLORMAP in " + kNight + "\r\n"},
      {"two parts that just fit stay on the line",
       OutputTarget::kByteStream,
       80,
       {Text(Chars(70)), TwoParts(Chars(4, 'y'), Chars(6, 'z')), Text("", true)},
       Chars(70) + Chars(4, 'y') + Chars(6, 'z') + "\r\n"},
      {"on a display, two long parts wrap as one piece",
       OutputTarget::kDisplay,
       80,
       {Text(Chars(70)), TwoParts(Chars(50, 'y'), Chars(45, 'z')), Text(Chars(65, 'w'), true)},
       Chars(70) + "\r\n" + Chars(50, 'y') + Chars(45, 'z') + Chars(65, 'w') + "\r\n"},
      {"a found line of 78 characters sends its number to a line of its own",
       OutputTarget::kDisplay,
       80,
       {Text("COLORMAP found in " + kLongName + " at"), Number(12, true)},
       "COLORMAP found in " + kLongName + " at\r\n 12 \r\n"},
      {"a width of 40 breaks a rule echo twice",
       OutputTarget::kByteStream,
       40,
       {Text("Mapping colours"), Number(0), Text("-"), Number(255), Text(" of table(s)"), Number(0),
        Text("-"), Number(33), Text("to COLORMAP in " + kNight, true)},
       "Mapping colours 0 - 255  of table(s) 0 -\r\n 33 \r\nto COLORMAP in " + kNight + "\r\n"},
      {"a width of 40 keeps 30 and 10 on one line",
       OutputTarget::kByteStream,
       40,
       {Text(Chars(30)), Text(Chars(10, 'y')), Text(Chars(30, 'z')), Text(Chars(11, 'w'), true)},
       Chars(30) + Chars(10, 'y') + "\r\n" + Chars(30, 'z') + "\r\n" + Chars(11, 'w') + "\r\n"},
      {"a display of 40 columns wraps at 40",
       OutputTarget::kDisplay,
       40,
       {Text(Chars(50)), Text(Chars(30, 'y')), Text(Chars(1, 'z'), true)},
       Chars(50) + Chars(30, 'y') + "\r\nz\r\n"},
      {"a display of one column wraps every character",
       OutputTarget::kDisplay,
       1,
       {Text("abc"), Text(""), Text("d"), Number(7, true)},
       "abc\r\nd\r\n 7 \r\n"},
      {"a width of 0 means 80",
       OutputTarget::kByteStream,
       0,
       {Text(Chars(70)), Text(Chars(10, 'y')), Text("z", true)},
       Chars(70) + Chars(10, 'y') + "\r\nz\r\n"},
      {"a negative width means 80",
       OutputTarget::kDisplay,
       -3,
       {Text(Chars(70)), Text(Chars(10, 'y')), Text("z", true)},
       Chars(70) + Chars(10, 'y') + "\r\nz\r\n"},
  };
  for (const FitCase& c : kCases) {
    // Each row runs on a fresh terminal and console for both ways of printing, so no line position
    // carries over. The same transcript must come out, which means PrintPieces fits its pieces one
    // by one and not the line as a whole.
    for (bool as_pieces : {false, true}) {
      FakeTerminal terminal;
      {
        Console console(terminal, c.target, c.width);
        if (as_pieces) {
          PrintAsPieces(console, c.pieces);
        } else {
          Print(console, c.pieces);
        }
      }
      EXPECT_EQ(terminal.output, c.transcript) << c.name << (as_pieces ? ", as pieces" : "");
    }
  }
}

TEST(ConsoleFitTest, ForTerminalTakesTargetAndWidthFromTheTerminal) {
  // `width` is what the terminal reports and `console_width` what the console must use. They
  // differ where the terminal reports 0, which becomes 80 on both targets.
  struct Case {
    bool stdout_is_terminal;
    int width;
    OutputTarget target;
    int console_width;
  };
  const Case kCases[] = {
      {true, 80, OutputTarget::kDisplay, 80},     {true, 132, OutputTarget::kDisplay, 132},
      {false, 40, OutputTarget::kByteStream, 40}, {false, 0, OutputTarget::kByteStream, 80},
      {true, 0, OutputTarget::kDisplay, 80},
  };
  for (const Case& c : kCases) {
    FakeTerminal terminal;
    terminal.stdout_is_terminal = c.stdout_is_terminal;
    terminal.width = c.width;
    Console console = Console::ForTerminal(terminal);
    EXPECT_EQ(console.target(), c.target) << c.width;
    EXPECT_EQ(console.width(), c.console_width) << c.width;
  }
}

TEST(ConsoleOutputTest, DisplayGetsEveryLineWhenItEnds) {
  FakeTerminal terminal;
  // No inner scope here: the checks run while the console is alive, so they see what a display
  // gets at each line end, not what the end of the console hands over.
  Console console(terminal, OutputTarget::kDisplay, 80);
  console.PrintText("WADs to open: ", false);
  console.PrintNumber(2, true);
  EXPECT_EQ(terminal.output, "WADs to open:  2 \r\n");
  console.PrintText("", true);
  EXPECT_EQ(terminal.output, "WADs to open:  2 \r\n\r\n");
  // 75 + 6 = 81 is one over the width, so a line end must come between the two texts. This also
  // shows that the count started again after the empty line.
  console.PrintText(Chars(75), false);
  console.PrintText("abcdef", true);
  EXPECT_EQ(terminal.output, "WADs to open:  2 \r\n\r\n" + Chars(75) + "\r\nabcdef\r\n");
}

TEST(ConsoleOutputTest, NothingIsReorderedOrLost) {
  for (OutputTarget target : {OutputTarget::kDisplay, OutputTarget::kByteStream}) {
    FakeTerminal terminal;
    {
      Console console(terminal, target, 80);
      console.PrintText("first", true);
      console.PrintText("Reading COLORMAP data...", false);
      // The text brings its own line ends. The first one closes the open "Reading COLORMAP
      // data..." line, since the console adds none before it.
      console.WriteUnfitted("\r\nreport\r\n");
      // Everything held back went out with the unfitted text, in order.
      EXPECT_EQ(terminal.output, "first\r\nReading COLORMAP data...\r\nreport\r\n");
      console.PrintText("open", false);
      // Flush hands over the open line but does not end it, so "last" and the number follow "open"
      // directly in the final output.
      console.Flush();
      EXPECT_EQ(terminal.output, "first\r\nReading COLORMAP data...\r\nreport\r\nopen");
      console.PrintText("last", false);
      console.PrintNumber(-1, false);
    }
    // The end of the console hands over the open line too.
    EXPECT_EQ(terminal.output, "first\r\nReading COLORMAP data...\r\nreport\r\nopenlast-1 ");
  }
}

TEST(ConsoleOutputTest, MovedConsoleKeepsItsLineAndWritesOnce) {
  FakeTerminal terminal;
  {
    // The width of 20 shows that the line position moves along: 15 + 6 = 21 needs a line end,
    // while a console that started at column 0 would print none. `first` is destroyed after
    // `second` and must have nothing left to write, or the 15 characters would appear twice.
    Console first(terminal, OutputTarget::kByteStream, 20);
    first.PrintText(Chars(15), false);
    Console second(std::move(first));
    second.PrintText("abcdef", true);
  }
  EXPECT_EQ(terminal.output, Chars(15) + "\r\nabcdef\r\n");
}

TEST(ConsoleOutputTest, LongByteStreamRunTakesFewWrites) {
  FakeTerminal terminal;
  std::string expected;
  {
    Console console(terminal, OutputTarget::kByteStream, 80);
    for (int i = 0; i < 10000; ++i) {
      console.PrintText("Mapping colours", false);
      console.PrintNumber(i % 256, false);
      console.PrintText("-", false);
      console.PrintNumber(255, false);
      console.PrintText("to COLORMAP in night.wad", true);
      // Built without any fitting: the longest line has 15 + 5 + 1 + 5 + 24 = 50 characters, well
      // within 80, so no extra line end is due.
      expected += "Mapping colours" + NumberText(i % 256) + "-" + NumberText(255) +
                  "to COLORMAP in night.wad\r\n";
    }
  }
  EXPECT_EQ(terminal.output, expected);
  // The output is 515,684 bytes, so the limit is 15 + 2 = 17 writes for 50,000 print calls.
  // Writing at each line end, as a display does, would take 10,000.
  EXPECT_LE(terminal.write_calls, expected.size() / (32 * 1024) + 2);
}

TEST(ConsoleOutputTest, PiecesPastTheBlockSizeAreWrittenAsSeparatePrintsAre) {
  // 40,000 echo lines are about 2 MB: the held-back block fills up within a line, once.
  std::vector<std::vector<Piece>> lines;
  for (int i = 0; i < 40000; ++i) {
    lines.push_back({Text("Mapping colours"), Number(i % 256), Text("-"), Number(255),
                     TwoParts("to COLORMAP in ", "night.wad", true)});
  }
  FakeTerminal separate;
  FakeTerminal as_pieces;
  {
    Console console(separate, OutputTarget::kByteStream, 80);
    for (const auto& line : lines) Print(console, line);
  }
  {
    Console console(as_pieces, OutputTarget::kByteStream, 80);
    // Each line becomes one PrintPieces call, against five calls in Print. The block therefore
    // fills up in the middle of a PrintPieces call, where text could be lost or written in a
    // different order.
    for (const auto& line : lines) PrintAsPieces(console, line);
  }
  EXPECT_EQ(as_pieces.output, separate.output);
  EXPECT_EQ(as_pieces.write_calls, separate.write_calls);
  // One write for the block that filled up and one for the rest at the end of the console.
  EXPECT_EQ(separate.write_calls, 2u);
}

TEST(ConsoleOutputTest, FlushWithNothingHeldBackWritesNothing) {
  FakeTerminal terminal;
  {
    Console console(terminal, OutputTarget::kDisplay, 80);
    console.PrintText("line", true);
    // The line already went out when it ended, so both flushes and the end of the console find
    // nothing to hand over and must not make an empty write.
    console.Flush();
    console.Flush();
  }
  EXPECT_EQ(terminal.output, "line\r\n");
  EXPECT_EQ(terminal.write_calls, 1u);
}

}  // namespace
}  // namespace radeziz
