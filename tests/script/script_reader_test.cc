/*
 * Feeds scripts from memory through ScriptReader and checks the lines it returns, its end test and
 * the file line numbers it reports. The main table gives each script as a list of steps played in
 * order on one reader, since every read or end test depends on what was consumed before. Most
 * scripts are run again with the bytes split into small chunks, because results must not depend on
 * where a block ends. The later tests cover block boundaries, the lasting end state, and line
 * numbers asked for at once, through a pin or through marks.
 */
#include "script/script_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "base/failure.h"
#include "support/failure_of.h"
#include "support/memory_source.h"

namespace radeziz {
namespace {

using testing::FailureOf;
using testing::MemorySource;

constexpr std::size_t kWhole = MemorySource::kWhole;

// One step of reading a script: a line read, an end test, or a read that fails.
struct Step {
  enum Kind { kLine, kEnded, kNotEnded, kFails } kind;
  std::string text;
  // Compared only in a kFails step.
  FailureNumber failure = FailureNumber::kInputPastEndOfFile;
};

Step Line(std::string text) { return {Step::kLine, std::move(text)}; }
const Step kEnded{Step::kEnded, ""};
const Step kNotEnded{Step::kNotEnded, ""};
Step Fails(FailureNumber number) { return {Step::kFails, "", number}; }
const Step kPastEnd = Fails(FailureNumber::kInputPastEndOfFile);

struct ReaderCase {
  std::string name;
  std::string bytes;
  std::vector<Step> steps;
};

// Prints the name alone, as the bytes may hold zero bytes or more than 32767 characters.
void PrintTo(const ReaderCase& test_case, std::ostream* out) { *out << test_case.name; }

// A CR ends a script line, with or without a LF after it, while a LF alone is dropped and joins
// its neighbours. A comma also ends a line outside quotes, even within a comment: "# tables,
// colours" yields "colours". Byte 0x1A ends the data, even inside quotes. AtEnd does not look past
// comments or blanks, so it can be false just before a read that fails, as in CommentAfterLastRule
// and OnlyBlanks.
std::vector<ReaderCase> ReaderCases() {
  using namespace std::string_literals;
  // The longest plain line accepted; one more character fails, also when a comma follows. After an
  // opening quote this length already fails.
  const std::string longest(32767, 'x');
  // Texts with zero bytes need the s suffix, since a plain literal would be cut at the first one.
  // Literals are split after \x1a where a hex digit follows, because the escape would otherwise
  // take that digit in.
  return {
      {"CrLfAfterEveryLine",
       "3\r\nA.WAD\r\nB.WAD\r\n",
       {Line("3"), kNotEnded, Line("A.WAD"), Line("B.WAD"), kEnded, kPastEnd}},
      {"LastLineWithoutLineEnd", "1\r\n2", {Line("1"), kNotEnded, Line("2"), kEnded, kPastEnd}},
      {"CommasSplitARule",
       "0, 33, 0, 255, 1\r\n",
       {Line("0"), Line("33"), Line("0"), Line("255"), Line("1"), kEnded}},
      {"CommaCutsAComment", "# tables, colours\r\n", {Line("colours"), kEnded}},
      {"LineFeedsRunLinesTogether", "1\n2\n3,4\r\n", {Line("123"), Line("4"), kEnded}},
      {"LineFeedsOnlyGiveOneLine", "1\n2\n", {Line("12"), kEnded, kPastEnd}},
      {"CrAfterLineFeedIsDropped", "1\n\r2\r3", {Line("12"), Line("3"), kEnded}},
      {"CrWithoutLineFeed", "1\r\r2", {Line("1"), Line(""), Line("2")}},
      {"BlankLinesAreEmptyLines", "1\r\n\r\n   \r\n2", {Line("1"), Line(""), Line(""), Line("2")}},
      {"BlanksAroundLinesRemoved", "  12  ,  x  ", {Line("12"), Line("x"), kEnded}},
      {"IndentedComment", "   # note\r\n5", {Line("5")}},
      {"QuotedComment", "\"# note\"\r\n5", {Line("5")}},
      {"QuotedName", "\"My Base.WAD\"\r\n", {Line("My Base.WAD"), kEnded}},
      {"QuotedCommasAndLineEnds", "\"a,b\r\nc\"\r\n", {Line("a,b\r\nc"), kEnded}},
      {"QuotedKeepsTabs", "\"\ta\t\"", {Line("\ta\t")}},
      {"QuoteNeverClosed", "\"abc, d", {Line("abc, d"), kEnded, kPastEnd}},
      {"AfterClosingQuote",
       "\"a\"  ,\"b\"x\r\n\"c\"\r\n\"d\"\r",
       {Line("a"), Line("b"), Line("x"), Line("c"), Line("d"), kEnded}},
      {"TabThenQuote", "\t\"a b\" c\r\n", {Line("a b"), kEnded}},
      {"QuoteInsideAPlainLine", "a\"b\r\n", {Line("a\"b")}},
      {"LeadingTabRemoved", "\t12\r\n", {Line("12")}},
      {"TrailingTabKept", "12\t\r\n", {Line("12\t")}},
      {"ZeroBytesDropped", "1\0 2\r\n\0\"a\0b\"\0"s, {Line("1 2"), Line("ab"), kEnded}},
      {"MarkAfterLastLineEnd", "1\r\n\x1a", {Line("1"), kEnded, kPastEnd}},
      {"MarkEndsTheData",
       "1\r\n2\x1a"
       "3\r\n",
       {Line("1"), Line("2"), kEnded, kPastEnd}},
      {"MarkInsideQuotes",
       "\"a\x1a"
       "b\"",
       {Line("a"), kEnded}},
      {"BlankLineAfterLastRule", "1\r\n\r\n", {Line("1"), kNotEnded, Line(""), kEnded}},
      {"CommentAfterLastRule", "1\r\n# end\r\n", {Line("1"), kNotEnded, kPastEnd, kEnded}},
      {"EmptyScript", "", {kEnded, kPastEnd, kEnded}},
      {"OnlyBlanks", "   ", {kNotEnded, kPastEnd, kEnded}},
      {"LongRunsEndAtEveryByteThatEndsDropsOrMarks",
       "plain text, comma\r\nsecond line\nwith a line feed\r\na NUL\0 inside\r\n"
       "\"quoted, with a NUL\0 and a mark\x1a"s,
       {Line("plain text"), Line("comma"), Line("second linewith a line feed"),
        Line("a NUL inside"), Line("quoted, with a NUL and a mark"), kEnded}},
      {"LongRunThenMark",
       "a long plain line\x1a, not read\r\n",
       {Line("a long plain line"), kEnded}},
      {"LongestLine", longest + "\r\n1", {Line(longest), Line("1")}},
      {"LongestLineBeforeAComma", longest + ",1", {Line(longest), Line("1")}},
      {"LineTooLong", longest + "x", {Fails(FailureNumber::kIllegalFunctionCall)}},
      {"LineTooLongBeforeAComma", longest + "x,1", {Fails(FailureNumber::kIllegalFunctionCall)}},
      {"QuotedLineTooLong", "\"" + longest, {Fails(FailureNumber::kIllegalFunctionCall)}},
  };
}

// Pairs a script with the chunk size its bytes are served in.
class ReaderTableTest : public ::testing::TestWithParam<std::tuple<ReaderCase, std::size_t>> {};

TEST_P(ReaderTableTest, ReadsLinesAndEnd) {
  const auto& [test_case, chunk] = GetParam();
  MemorySource source(test_case.bytes, chunk);
  ScriptReader reader(source);
  // The same reader serves all steps, so a failed read must leave it usable: EmptyScript tests for
  // the end again after the failure.
  for (std::size_t i = 0; i < test_case.steps.size(); ++i) {
    const Step& step = test_case.steps[i];
    SCOPED_TRACE("step " + std::to_string(i));
    switch (step.kind) {
      case Step::kLine:
        EXPECT_EQ(reader.ReadScriptLine(), step.text);
        break;
      case Step::kEnded:
        EXPECT_TRUE(reader.AtEnd());
        break;
      case Step::kNotEnded:
        EXPECT_FALSE(reader.AtEnd());
        break;
      case Step::kFails:
        // Only the failure number is compared; the lambda drops any line returned.
        EXPECT_EQ(FailureOf([&] { reader.ReadScriptLine(); }), step.failure);
        break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, ReaderTableTest,
                         ::testing::Combine(::testing::ValuesIn(ReaderCases()),
                                            ::testing::Values(kWhole, 1, 3)),
                         [](const auto& info) {
                           // The chunk goes into the name because googletest needs unique names
                           // within a suite: EmptyScriptWhole, EmptyScriptChunk1,
                           // EmptyScriptChunk3.
                           const std::size_t chunk = std::get<1>(info.param);
                           return std::get<0>(info.param).name +
                                  (chunk == kWhole ? std::string("Whole")
                                                   : "Chunk" + std::to_string(chunk));
                         });

TEST(ScriptReaderTest, LinesAcrossManyBlocks) {
  // Well over one 64 KiB block, so lines and line ends straddle the block boundaries.
  std::string bytes;
  // Even numbers end with a comma and odd ones with CR LF, as in "0,1\r\n2,3\r\n". That makes
  // about 184,000 bytes, nearly three blocks.
  for (int i = 0; i < 30000; ++i) bytes += std::to_string(i) + (i % 2 ? "\r\n" : ",");
  MemorySource source(bytes, kWhole);
  ScriptReader reader(source);
  // ASSERT stops at the first wrong line; one lost or doubled line would make the following ones
  // fail too.
  for (int i = 0; i < 30000; ++i) ASSERT_EQ(reader.ReadScriptLine(), std::to_string(i));
  EXPECT_TRUE(reader.AtEnd());
}

// Once the end has been seen it stays, even if the source gains bytes afterwards.
TEST(ScriptReaderTest, EndIsNeverForgotten) {
  MemorySource source("1", kWhole);
  ScriptReader reader(source);
  EXPECT_EQ(reader.ReadScriptLine(), "1");
  EXPECT_TRUE(reader.AtEnd());
  // Taken after the end was found, so any later request to the source would show as a difference.
  const int calls = source.calls();
  source.Append("2\r\n");
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_THROW(reader.ReadScriptLine(), RunFailure);
  // Neither the second end test nor the failed read may have asked the source again.
  EXPECT_EQ(source.calls(), calls);
}

// Where each script line begins, as an editor numbers the lines of the file, and the text
// returned, whatever pieces the bytes come in.
TEST(ScriptReaderTest, LineNumbersAndLatestText) {
  // Mixes a comment, a blank line, a trailing comma, a quoted line end, a lone CR and a lone LF,
  // each of which moves the file's line count and the script's apart.
  const std::string script =
      "2\r\n# a comment\r\n  base.wad\r\n\r\nnight.wad\r\n0, 33,\r\n\"a\r\nb\"\r\n7\r8\n9";
  struct Expected {
    std::uint64_t line;
    std::string text;
  };
  const std::vector<Expected> expected = {{1, "2"},
                                          {3, "base.wad"},
                                          {4, ""},
                                          {5, "night.wad"},
                                          {6, "0"},
                                          {6, "33"},
                                          {6, ""},
                                          {7, "a\r\nb"},
                                          {9, "7"},
                                          // A CR alone ends a line too; a LF alone ends a
                                          // line of the file but not the script line.
                                          {10, "89"}};
  for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, kWhole}) {
    MemorySource source(script, chunk);
    ScriptReader reader(source);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(reader.ReadScriptLine(), expected[i].text) << "chunk " << chunk << " line " << i;
      EXPECT_EQ(reader.LineNumber(), expected[i].line) << "chunk " << chunk << " line " << i;
      EXPECT_EQ(reader.LatestText(), expected[i].text) << "chunk " << chunk << " line " << i;
      EXPECT_EQ(reader.LinesReturned(), i + 1);
    }
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_TRUE(reader.SawCarriageReturn());
  }
}

// A script line is numbered where its text begins, past the line feeds, zero bytes and blanks
// dropped before it, however the bytes arrive; an empty one where it begins.
TEST(ScriptReaderTest, LineIsNumberedWhereItsTextBegins) {
  struct Case {
    std::string script;
    std::vector<std::uint64_t> lines;  // of each script line in turn
  };
  const Case kCases[] = {
      // The text is empty: the line it began on, after the blanks before it.
      {std::string("1\r\n  \n\n\r \r\n0,33,0,255,0\r\n"), {1, 2, 6, 6, 6, 6, 6}},
      {std::string("0\r\n") + std::string(2, '\0') + "\n0,99,0,0,0\r\n", {1, 3, 3, 3, 3, 3}},
      {std::string("1\r\n\n\n\t base.wad\r\n"), {1, 4}},
      {std::string("1\r\n  \"\n x\"\r\n"), {1, 2}},
      {std::string("1\r\n\n\n\"  x\"\r\n"), {1, 4}},
      {std::string("1\r\n\n\n\"  \"\r\n"), {1, 2}},
  };
  for (std::size_t k = 0; k < std::size(kCases); ++k) {
    const Case& c = kCases[k];
    for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, kWhole}) {
      MemorySource source(c.script, chunk);
      ScriptReader reader(source);
      for (std::size_t i = 0; i < c.lines.size(); ++i) {
        // The text is not compared here; the read only moves the reader on to the next number.
        reader.ReadScriptLine();
        EXPECT_EQ(reader.LineNumber(), c.lines[i])
            << "case " << k << " chunk " << chunk << " line " << i;
      }
    }
  }
}

// Marked lines are told later the numbers LineNumber() gave as they were read, with pins
// among them, across blocks and whatever pieces the bytes come in.
TEST(ScriptReaderTest, MarkedLinesKeepTheirNumbers) {
  std::string long_script;
  for (int i = 0; i < 30000; ++i) {
    // Every seventh number is preceded by a blank stretch with a line feed, so its text begins one
    // file line after its script line does.
    long_script += (i % 7 == 0 ? "  \n\t" : "") + std::to_string(i) + (i % 3 ? "\r\n" : ",");
  }
  const std::string kScripts[] = {
      "2\r\n# a comment\r\n  base.wad\r\n\r\nnight.wad\r\n0, 33,\r\n\"a\r\nb\"\r\n7\r8\n9",
      std::string("1\r\n  \n\n\r \r\n0,33,0,255,0\r\n"),
      std::string("1\r\n\n\n\t base.wad\r\n\"  x\"\r\n  \"\n x\"\r\n"),
      long_script,
  };
  for (const std::string& script : kScripts) {
    // The numbers LineNumber() gives in a plain pass, without marks or pins, are the yardstick for
    // the passes below.
    std::vector<std::uint64_t> numbers;
    {
      MemorySource source(script, kWhole);
      ScriptReader reader(source);
      // This loop needs scripts that do not end in a comment or stray blanks, for there AtEnd is
      // still false and the read would throw.
      while (!reader.AtEnd()) {
        reader.ReadScriptLine();
        numbers.push_back(reader.LineNumber());
      }
    }
    for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, kWhole}) {
      // Single bytes are tried only on the short scripts; the long one still runs in chunks of
      // three and whole.
      if (chunk == 1 && script.size() > 1000) continue;
      MemorySource source(script, chunk);
      ScriptReader reader(source);
      std::vector<std::size_t> marks;
      std::vector<std::uint64_t> pinned;
      for (std::size_t i = 0; i < numbers.size(); ++i) {
        reader.ReadScriptLine();
        // The mark belongs to the line just read, so it must be taken before the next read.
        marks.push_back(reader.MarkLatestLine());
        // Odd lines are pinned and looked up one read later, which shows that a pin outlasts the
        // next line. Each new pin replaces the one before it, so the lookup has to come first.
        if (i % 2 == 1) reader.PinLatestLine();
        if (i % 2 == 0 && i > 0) pinned.push_back(reader.PinnedLineNumber());
      }
      EXPECT_TRUE(reader.AtEnd());
      // Marks are resolved only after the whole script has been read, when the early lines of the
      // long one are blocks behind.
      for (std::size_t i = 0; i < numbers.size(); ++i) {
        ASSERT_EQ(reader.MarkedLineNumber(marks[i]), numbers[i])
            << "chunk " << chunk << " line " << i;
      }
      for (std::size_t k = 0; k < pinned.size(); ++k) {
        ASSERT_EQ(pinned[k], numbers[2 * k + 1]) << "chunk " << chunk << " pin " << k;
      }
    }
  }
}

TEST(ScriptReaderTest, EndOfDataIsOnTheLastLineAndUnixLineEndsAreSeen) {
  for (std::size_t chunk : {std::size_t{1}, kWhole}) {
    MemorySource source("1\nx.wad\n", chunk);
    ScriptReader reader(source);
    EXPECT_EQ(reader.ReadScriptLine(), "1x.wad");  // line feeds alone end no line
    // The failed read also moves LineNumber to the end of the data and clears LatestText, so the
    // checks below must follow it.
    EXPECT_THROW(reader.ReadScriptLine(), RunFailure);
    EXPECT_EQ(reader.LineNumber(), 3u) << chunk;  // where the data end: after the last line end
    EXPECT_EQ(reader.LatestText(), "");
    EXPECT_TRUE(reader.SawLineFeed());
    EXPECT_FALSE(reader.SawCarriageReturn());
  }
}

}  // namespace
}  // namespace radeziz
