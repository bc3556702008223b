/*
 * Sorts command-line arguments into classified items and, for programs with one operand, reads
 * those items into a result or an error text. ScanArguments never fails: bad options become items
 * of their own kinds. ReadUsualArguments then walks the items in order, hands table options to the
 * caller's function and stops at the first error or request for help or version. ReadWholeNumber
 * stands apart, for option values.
 */
#include "base/option_scanner.h"

#include <algorithm>

namespace radeziz {

std::vector<ScannedArgument> ScanArguments(const std::vector<std::string>& args,
                                           std::span<const KnownOption> options) {
  using Kind = ScannedArgument::Kind;
  std::vector<ScannedArgument> scanned;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    ScannedArgument item;
    item.text = arg;
    // Only the first "--" is dropped; a second one finds options_ended set and becomes an operand.
    if (!options_ended && arg == "--") {
      options_ended = true;
      continue;
    }
    if (options_ended || arg.empty() || arg[0] != '-' || arg == "-") {
      scanned.push_back(std::move(item));
      continue;
    }
    // Only a long name has the joined form.
    const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string::npos;
    // The first "=" splits the argument, so "--map=a=b" has the name "--map" and the value "a=b".
    // Without one, equals is npos and the name is the whole argument.
    item.joined = equals != std::string::npos;
    item.name = arg.substr(0, equals);
    // Tested before the table, so no table entry can take over these three names.
    if (item.name == "-h" || item.name == "--help" || item.name == "--version") {
      item.kind = item.joined                ? Kind::kUnknown
                  : item.name == "--version" ? Kind::kVersion
                                             : Kind::kHelp;
      scanned.push_back(std::move(item));
      continue;
    }
    const auto known = std::find_if(options.begin(), options.end(), [&](const KnownOption& option) {
      return item.name == option.name ||
             (!option.short_name.empty() && item.name == option.short_name);
    });
    if (known == options.end()) {
      item.kind = Kind::kUnknown;
    } else {
      // The long name is stored even for a short spelling, so callers compare one form: "-q" gives
      // "--brief" where the table pairs them.
      item.option = std::string(known->name);
      if (!known->takes_value) {
        item.kind = item.joined ? Kind::kValueForFlag : Kind::kOption;
      } else if (item.joined) {
        item.kind = Kind::kOption;
        item.value = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        item.kind = Kind::kOption;
        // Stepping i here consumes the next argument unexamined: even "--" or "--help" becomes the
        // value and has no other effect.
        item.value = args[++i];
      } else {
        item.kind = Kind::kMissingValue;
      }
    }
    scanned.push_back(std::move(item));
  }
  return scanned;
}

std::string UsualOptionError(const ScannedArgument& arg) {
  switch (arg.kind) {
    case ScannedArgument::Kind::kUnknown:
      return "unknown option '" + arg.name + "'";
    case ScannedArgument::Kind::kValueForFlag:
      return "option " + arg.name + " takes no value";
    case ScannedArgument::Kind::kMissingValue:
      return "option " + arg.name + " needs a value";
    default:
      return "";
  }
}

std::optional<UsualArguments> ReadUsualArguments(const std::vector<std::string>& args,
                                                 std::span<const KnownOption> options,
                                                 std::string_view operand_name,
                                                 const ApplyOption& apply, std::string& error) {
  UsualArguments read;
  bool have_operand = false;
  // The whole line is scanned first, but errors come up in order, so a bad option after "--help"
  // goes unreported.
  for (const ScannedArgument& arg : ScanArguments(args, options)) {
    switch (arg.kind) {
      case ScannedArgument::Kind::kOperand:
        if (have_operand) {
          error = "more than one " + std::string(operand_name) + " given: '" + read.operand +
                  "' and '" + arg.text + "'";
          return std::nullopt;
        }
        read.operand = arg.text;
        have_operand = true;
        break;
      case ScannedArgument::Kind::kHelp:
        read.help = true;
        return read;
      case ScannedArgument::Kind::kVersion:
        read.version = true;
        return read;
      case ScannedArgument::Kind::kOption:
        error = apply(arg);
        if (!error.empty()) return std::nullopt;
        break;
      default:
        error = UsualOptionError(arg);
        return std::nullopt;
    }
  }
  if (!have_operand) {
    error = "no " + std::string(operand_name) + " given";
    return std::nullopt;
  }
  return read;
}

std::optional<int> ReadWholeNumber(std::string_view text, int largest) {
  if (text.empty()) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Checked at each digit, so that no count of digits can overflow.
    if (value > largest) return std::nullopt;
  }
  return value;
}

}  // namespace radeziz
