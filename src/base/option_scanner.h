// The one reading of a command line into operands and options, shared by the programs that take
// options (radeziz-gen, radeziz-preview, radeziz-check). It only sorts the arguments; each
// program words its own messages and keeps its own rules (an option given twice, options that
// go together).
//
// The grammar: an argument that does not start with "-", "-" alone (standard input) and an
// empty one are operands, and so is every argument after the first "--". An option takes its
// value as "--name VALUE" (the next argument, whatever it is) or "--name=VALUE"; a short name
// ("-o") only in the separate form. "-h", "--help" and "--version" are known to every program.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace radeziz {

struct KnownOption {
  std::string_view name;        // the long name, "--output"
  std::string_view short_name;  // "-o", or empty
  bool takes_value = false;
};

struct ScannedArgument {
  enum class Kind {
    kOperand,
    kOption,        // an option of the table, with its value where it takes one
    kHelp,          // -h or --help
    kVersion,       // --version
    kUnknown,       // an option not in the table, or --help or --version given a value
    kValueForFlag,  // --name=VALUE for an option of the table that takes no value
    kMissingValue,  // an option that takes a value, last on the line
  };
  Kind kind = Kind::kOperand;
  std::string text;     // the argument as given (an operand, an option with "=VALUE")
  std::string name;     // an option as written, without "=VALUE"
  std::string option;   // the table's long name of a known option
  std::string value;    // the value of an option that takes one
  bool joined = false;  // the value was given as --name=VALUE

  friend bool operator==(const ScannedArgument&, const ScannedArgument&) = default;
};

// Sorts `args` (without the program's name) by `options`, in their order; an option's value
// from the next argument is not listed again.
std::vector<ScannedArgument> ScanArguments(const std::vector<std::string>& args,
                                           std::span<const KnownOption> options);

// The usual words, used by radeziz-gen and radeziz-preview, for an argument that will not do:
// "unknown option '--name'", "option --name takes no value" and "option --name needs a value";
// empty for an operand, an option of the table, help and version.
std::string UsualOptionError(const ScannedArgument& arg);

// The usual reading of radeziz-gen and radeziz-preview, in the order of the arguments: one
// operand, called `operand_name` in the messages ("more than one PALETTE given: 'a' and 'b'",
// "no PALETTE given"); -h or --help, and --version, end the reading; the usual words for an
// option that will not do; and each option of the table handed to `apply`, which returns why
// it will not do, or nothing. On bad usage returns nothing and sets `error` to the reason.
struct UsualArguments {
  std::string operand;
  bool help = false;
  bool version = false;
};
using ApplyOption = std::function<std::string(const ScannedArgument& option)>;
std::optional<UsualArguments> ReadUsualArguments(const std::vector<std::string>& args,
                                                 std::span<const KnownOption> options,
                                                 std::string_view operand_name,
                                                 const ApplyOption& apply, std::string& error);

// The one reading of a whole number in an option's value: decimal digits only (no sign, no
// blank), leading zeros allowed whatever their count, so that "007" and "0255" read as 7 and
// 255; nothing when the text is not that or its value is above `largest`.
std::optional<int> ReadWholeNumber(std::string_view text, int largest);

}  // namespace radeziz
