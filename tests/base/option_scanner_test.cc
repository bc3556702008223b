/*
 * Checks how a command line is sorted into operands and options, with one table of four options
 * shared by the scanning tests. Small builder functions spell out the expected ScannedArgument
 * values, and the result of ScanArguments is compared with them as a list. The same table then
 * feeds UsualOptionError, which puts one scanned argument into words, and ReadUsualArguments,
 * which hands options to a callback and ends at the first error or at help or version.
 * ReadWholeNumber is tested apart, from a text and an upper limit alone.
 */
#include "base/option_scanner.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace radeziz {
namespace {

using Kind = ScannedArgument::Kind;

// The last field says whether the option takes a value. One short name belongs to each kind, so
// the scanner has to report --output for -o and --brief for -q.
constexpr KnownOption kOptions[] = {
    {"--output", "-o", true},
    {"--map", "", true},
    {"--force", "", false},
    {"--brief", "-q", false},
};

// Only the kind and the text are set: an operand has no name or value to report, even when it
// looks like an option, as --force does after "--".
ScannedArgument Operand(std::string text) {
  return {Kind::kOperand, std::move(text), "", "", "", false};
}

// The text is the argument as given, without a value that stood apart: "-o" "a.wad" has text and
// name -o, option --output and value a.wad.
ScannedArgument Option(std::string text, std::string name, std::string option, std::string value,
                       bool joined) {
  return {Kind::kOption,     std::move(text),  std::move(name),
          std::move(option), std::move(value), joined};
}

// Not a known option with its value; `joined` where "=..." follows the name.
ScannedArgument Other(Kind kind, std::string text, std::string name, std::string option = "") {
  // For --force=yes the name --force differs from the text, so joined is true; -q=1 lacks the two
  // dashes, so it is false. This must be worked out before the return moves text and name away.
  const bool joined = text.starts_with("--") && text != name;
  return {kind, std::move(text), std::move(name), std::move(option), "", joined};
}

}  // namespace

// GoogleTest finds PrintTo by argument-dependent lookup, which does not look into an unnamed
// namespace; hence the unnamed namespace closes before this function and opens again after it.
void PrintTo(const ScannedArgument& arg, std::ostream* out) {
  *out << "{kind " << static_cast<int>(arg.kind) << ", text [" << arg.text << "], name ["
       << arg.name << "], option [" << arg.option << "], value [" << arg.value << "], joined "
       << arg.joined << "}";
}

namespace {

// The two lists may differ in length: a separate value and the first "--" give no entry of their
// own, so --map --force x is three arguments but two entries.
struct Case {
  std::vector<std::string> args;
  std::vector<ScannedArgument> scanned;
};

TEST(OptionScannerTest, SortsEachFormOfArgument) {
  const Case cases[] = {
      {{}, {}},
      {{"mix.hb"}, {Operand("mix.hb")}},
      // Standard input and an empty name are operands.
      {{"-", ""}, {Operand("-"), Operand("")}},
      // After the first "--" everything is an operand, a second "--" too.
      {{"--", "--force", "--", "-o"}, {Operand("--force"), Operand("--"), Operand("-o")}},
      {{"--output", "a.wad"}, {Option("--output", "--output", "--output", "a.wad", false)}},
      {{"-o", "a.wad"}, {Option("-o", "-o", "--output", "a.wad", false)}},
      {{"--output=a=b"}, {Option("--output=a=b", "--output", "--output", "a=b", true)}},
      {{"--map="}, {Option("--map=", "--map", "--map", "", true)}},
      // The separate form takes the next argument, whatever it is.
      {{"--map", "--force", "x"},
       {Option("--map", "--map", "--map", "--force", false), Operand("x")}},
      // A short name has no joined form.
      {{"-o=a.wad"}, {Other(Kind::kUnknown, "-o=a.wad", "-o=a.wad")}},
      {{"--force", "-q"},
       {Option("--force", "--force", "--force", "", false),
        Option("-q", "-q", "--brief", "", false)}},
      {{"--force=yes"}, {Other(Kind::kValueForFlag, "--force=yes", "--force", "--force")}},
      {{"-q=1"}, {Other(Kind::kUnknown, "-q=1", "-q=1")}},
      {{"--output"}, {Other(Kind::kMissingValue, "--output", "--output", "--output")}},
      {{"--frobnicate=2", "-x"},
       {Other(Kind::kUnknown, "--frobnicate=2", "--frobnicate"),
        Other(Kind::kUnknown, "-x", "-x")}},
      {{"--=x"}, {Other(Kind::kUnknown, "--=x", "--")}},
      {{"-h", "--help", "--version"},
       {Other(Kind::kHelp, "-h", "-h"), Other(Kind::kHelp, "--help", "--help"),
        Other(Kind::kVersion, "--version", "--version")}},
      {{"--help=1", "--version=2"},
       {Other(Kind::kUnknown, "--help=1", "--help"),
        Other(Kind::kUnknown, "--version=2", "--version")}},
      // Options and operands keep their order.
      {{"a", "-o", "b", "c"},
       {Operand("a"), Option("-o", "-o", "--output", "b", false), Operand("c")}},
  };
  for (const Case& c : cases) {
    std::string line;
    // The brackets keep an empty argument visible in a failure message: "-" and "" print as [-]
    // [].
    for (const std::string& arg : c.args) line += " [" + arg + "]";
    EXPECT_EQ(ScanArguments(c.args, kOptions), c.scanned) << line;
  }
}

TEST(OptionScannerTest, GivesTheUsualWordsForAnArgumentThatWillNotDo) {
  // The words name the option as it was typed, so -o is not turned into --output, and an unknown
  // --frobnicate=2 loses its value. An empty text means that the argument is acceptable.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--frobnicate=2"}, "unknown option '--frobnicate'"},
      {{"-o=a.wad"}, "unknown option '-o=a.wad'"},
      {{"--help=1"}, "unknown option '--help'"},
      {{"--force=yes"}, "option --force takes no value"},
      {{"-o"}, "option -o needs a value"},
      {{"a.wad"}, ""},
      {{"-o", "a.wad"}, ""},
      {{"--force"}, ""},
      {{"-h"}, ""},
  };
  for (const auto& [args, words] : cases) {
    const std::vector<ScannedArgument> scanned = ScanArguments(args, kOptions);
    // Each case must scan to exactly one entry, and the assertion stops the test before front() is
    // called on an empty list.
    ASSERT_EQ(scanned.size(), 1u) << args.front();
    EXPECT_EQ(UsualOptionError(scanned.front()), words) << args.front();
  }
}

// The usual reading stops at the first argument that will not do, in the order given.
TEST(OptionScannerTest, ReadsTheUsualWayInTheOrderGiven) {
  struct UsualCase {
    std::vector<std::string> args;
    std::string read;  // operand, help, version and options applied; or the error
  };
  const UsualCase cases[] = {
      {{"a.wad"}, "a.wad"},
      {{"-o", "x", "a.wad", "--force"}, "a.wad --output=x --force="},
      {{}, "error: no PALETTE given"},
      {{"-o", "x"}, "error: no PALETTE given"},
      {{"a", "b", "--frob"}, "error: more than one PALETTE given: 'a' and 'b'"},
      {{"--frob", "a", "b"}, "error: unknown option '--frob'"},
      {{"-o", "bad", "a"}, "error: bad value 'bad' for -o"},
      {{"a", "b", "-o", "bad"}, "error: more than one PALETTE given: 'a' and 'b'"},
      // Help and version end the reading, whatever follows.
      {{"--help", "--frob"}, " help"},
      {{"a", "--version", "b", "c"}, "a version"},
      {{"--frob", "--help"}, "error: unknown option '--frob'"},
      {{"--force=1"}, "error: option --force takes no value"},
      {{"a", "-o"}, "error: option -o needs a value"},
  };
  for (const UsualCase& c : cases) {
    std::string applied;
    std::string error;
    const std::optional<UsualArguments> read = ReadUsualArguments(
        c.args, kOptions, "PALETTE",
        [&](const ScannedArgument& arg) -> std::string {
          // The callback refuses an option by returning words, which must come back unchanged as
          // the error. Returning an empty text accepts it.
          if (arg.value == "bad") return "bad value 'bad' for " + arg.name;
          applied += " " + arg.option + "=" + arg.value;
          return "";
        },
        error);
    // Folds the whole outcome into one text, operand first wherever it stood: -o x a.wad --force
    // becomes "a.wad --output=x --force=". The blank at the start of " help" shows that help is
    // accepted without an operand.
    const std::string got = read ? read->operand + (read->help ? " help" : "") +
                                       (read->version ? " version" : "") + applied
                                 : "error: " + error;
    EXPECT_EQ(got, c.read) << (c.args.empty() ? "(none)" : c.args.front());
  }
}

// One rule for every count of digits: leading zeros never decide; the value does.
TEST(OptionScannerTest, ReadsAWholeNumberByItsValue) {
  struct NumberCase {
    std::string text;
    // The largest value still accepted: with 255, "255" is read and "256" is refused.
    int largest;
    std::optional<int> value;
  };
  const NumberCase cases[] = {
      {"0", 255, 0},
      {"255", 255, 255},
      {"007", 255, 7},
      {"0255", 255, 255},
      {"00000000000000000000255", 255, 255},
      {"256", 255, std::nullopt},
      {"0256", 255, std::nullopt},
      {"9999", 9999, 9999},
      {"99999", 9999, std::nullopt},
      {"99999999999999999999", 9999, std::nullopt},
      {"", 255, std::nullopt},
      {"+1", 255, std::nullopt},
      {"-1", 255, std::nullopt},
      {" 1", 255, std::nullopt},
      {"1 ", 255, std::nullopt},
      {"1.0", 255, std::nullopt},
      {"0x10", 255, std::nullopt},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(ReadWholeNumber(c.text, c.largest), c.value) << "'" << c.text << "'";
  }
}

}  // namespace
}  // namespace radeziz
