// ParseArguments of gen_cli.h: the command line of radeziz-gen read into its Options, every
// option's value checked, the options of one kind of output refused with the other.
#include <cstdlib>
#include <map>
#include <span>
#include <string_view>

#include "base/option_scanner.h"
#include "base/words.h"
#include "gen/gen_cli.h"
#include "wad/wad_records.h"

namespace radeziz::gen {
namespace {

using colour::Metric;
using colour::RgbValue;

// The value of one hexadecimal digit in either case, or -1 for any other character, which
// ParseColour tests for before it combines two digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// RRGGBB in hexadecimal, with or without a leading #.
std::optional<RgbValue> ParseColour(std::string text) {
  if (!text.empty() && text[0] == '#') text.erase(0, 1);
  if (text.size() != 6) return std::nullopt;
  int channels[3];
  for (int i = 0; i < 3; ++i) {
    const int high = HexDigit(text[2 * i]);
    const int low = HexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // "FF8000" gives 15 * 16 + 15 = 255, 8 * 16 + 0 = 128 and 0.
    channels[i] = high * 16 + low;
  }
  return RgbValue{static_cast<double>(channels[0]), static_cast<double>(channels[1]),
                  static_cast<double>(channels[2])};
}

// The highest palette index taken: four digits.
constexpr int kLargestPaletteIndex = 9999;

// A percentage of 0 to 100 with decimals allowed ("37.5").
std::optional<double> ParsePercent(const std::string& text) {
  const std::size_t dot = text.find('.');
  const std::string whole = text.substr(0, dot);
  const std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
  if (whole.empty() && fraction.empty()) return std::nullopt;
  // Keeps out what strtod would take but a percentage may not have: a sign, leading spaces, an
  // exponent as in "1e2", or a second dot, which ends up in the fraction.
  for (char c : whole + fraction) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  // "5." is refused, while ".5" passes as 0.5.
  if (dot != std::string::npos && fraction.empty()) return std::nullopt;
  // Only digits and one dot are left: strtod gives the double nearest to the decimal.
  const double value = std::strtod(text.c_str(), nullptr);
  // "100.0" passes and "100.5" does not; the digits-only rule has already excluded values below
  // zero.
  if (value > 100) return std::nullopt;
  return value;
}

// Indices and ranges of indices, 0 to 255, separated by commas: "0-191,208-223".
std::optional<colour::IndexSet> ParseList(const std::string& text) {
  colour::IndexSet set;
  std::size_t start = 0;
  if (text.empty()) return std::nullopt;
  // The bound is <= so that a trailing comma leaves one more, empty item for the number reader
  // instead of passing unnoticed. In "0-191,208" start goes 0, 6, 10, and 10 is past the size of
  // 9.
  while (start <= text.size()) {
    // Without a further comma find gives npos, the largest size_t, and min turns it into the end
    // of the text. Otherwise comma + 1 would wrap to 0 and the loop would start over.
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string item = text.substr(start, comma - start);
    const std::size_t dash = item.find('-');
    const std::optional<int> first = ReadWholeNumber(item.substr(0, dash), 255);
    // A lone index is a range of one. In "208-223" the dash is at 3, so first is 208 and last 223.
    const std::optional<int> last =
        dash == std::string::npos ? first : ReadWholeNumber(item.substr(dash + 1), 255);
    if (!first || !last || *first > *last) return std::nullopt;
    // Ranges may overlap or repeat; setting a bit twice changes nothing.
    for (int i = *first; i <= *last; ++i) set.set(static_cast<std::size_t>(i));
    start = comma + 1;
  }
  return set;
}

// The options of a translucency table.
bool IsTableOption(const std::string& name) {
  // --converge also belongs to the tables but takes no value, so ParseArguments sets it and it
  // never comes through here.
  return name == "--tranmap" || name == "--rule" || name == "--orient";
}

// Applies the value of a translucency table's option (IsTableOption) to `options`; returns the
// usage error, empty when none.
std::string ApplyTableValue(const std::string& name, const std::string& value, Options& options) {
  if (name == "--tranmap") {
    const std::optional<int> percent = ReadWholeNumber(value, 100);
    if (!percent) {
      return "--tranmap takes a whole percentage from 0 to 100, not " + Quoted(value);
    }
    // Giving a percentage is what switches the run to a translucency table, even at 0.
    options.tranmap = true;
    options.table.percent = *percent;
  } else if (name == "--rule") {
    const std::optional<colour::TranslucencyRule> table_rule = colour::TranslucencyRuleNamed(value);
    if (!table_rule) {
      return "--rule takes boom, editor, linear, additive or subtractive, not " + Quoted(value);
    }
    options.table.rule = *table_rule;
  } else if (name == "--orient") {
    const std::optional<colour::TableOrientation> orientation = colour::OrientationNamed(value);
    if (!orientation) return "--orient takes bg-rows or fg-rows, not " + Quoted(value);
    options.table.orientation = *orientation;
  }
  return "";
}

// Applies the value of an option that details a colour map's rule (the rounding of table 32's
// luma and of the light targets, the tint's rule and brightness, table 33) to `options`;
// returns the usage error, empty when none.
std::string ApplyRuleDetail(const std::string& name, const std::string& value, Options& options) {
  colour::MapRule& rule = options.rule;
  if (name == "--luma-round") {
    static const std::map<std::string, colour::LumaRounding> kRoundings = {
        {"round", colour::LumaRounding::kRound},
        {"trunc", colour::LumaRounding::kTrunc},
        {"scale256", colour::LumaRounding::kScale256}};
    const auto found = kRoundings.find(value);
    if (found == kRoundings.end()) {
      return "--luma-round takes round, trunc or scale256, not " + Quoted(value);
    }
    rule.luma.rounding = found->second;
  } else if (name == "--targets") {
    static const std::map<std::string, colour::LightRounding> kRoundings = {
        {"exact", colour::LightRounding::kExact},
        {"round", colour::LightRounding::kRound},
        {"trunc", colour::LightRounding::kTrunc}};
    const auto found = kRoundings.find(value);
    if (found == kRoundings.end()) {
      return "--targets takes exact, round or trunc, not " + Quoted(value);
    }
    rule.light_rounding = found->second;
  } else if (name == "--tint-rule") {
    if (value != "plain" && value != "intensity") {
      return "--tint-rule takes plain or intensity, not " + Quoted(value);
    }
    options.tint_rule =
        value == "intensity" ? colour::TintRule::kIntensity : colour::TintRule::kPlain;
  } else if (name == "--tint-bright") {
    // ParsePercent serves as the reader of plain decimals here; its limit of 100 is then narrowed
    // to 10, so "10" passes and "10.5" does not.
    const std::optional<double> bright = ParsePercent(value);
    if (!bright || *bright > 10) {
      return "--tint-bright takes a number from 0 to 10, decimals allowed, not " + Quoted(value);
    }
    options.tint_bright = *bright;
  } else if (name == "--last") {
    // Six characters are a colour, even all digits ("001020"); anything else an index.
    const std::optional<RgbValue> colour =
        value.size() == 6 ? ParseColour(value) : std::optional<RgbValue>{};
    const std::optional<int> index =
        value.size() == 6 ? std::optional<int>{} : ReadWholeNumber(value, 255);
    // The length has settled which of the two could be set: "16" is index 16, "001020" the colour
    // 0, 16, 32. Neither is set for a malformed value, which is refused.
    if (index) {
      rule.last_index = *index;
    } else if (colour) {
      rule.last_colour = *colour;
    } else {
      return "--last takes an index from 0 to 255 or a colour RRGGBB in hexadecimal, not " +
             Quoted(value);
    }
  }
  // Also reached for a name that none of the branches knows, which then counts as applied; a value
  // option added to kOptions needs its branch here, in ApplyTableValue or in ApplyValue.
  return "";
}

// Applies the value of one option to `options`; returns the usage error, empty when none.
std::string ApplyValue(const std::string& name, const std::string& value, Options& options) {
  colour::MapRule& rule = options.rule;
  if (name == "--palette-index") {
    const std::optional<int> index = ReadWholeNumber(value, kLargestPaletteIndex);
    if (!index) {
      return "--palette-index takes a whole number from 0 to " +
             std::to_string(kLargestPaletteIndex) + ", not " + Quoted(value);
    }
    options.palette_index = *index;
  } else if (name == "-o" || name == "--output") {
    if (value.empty()) return name + " needs a file name";
    options.output = value;
  } else if (name == "--into") {
    if (value.empty()) return "--into needs a WAD file name";
    options.into = value;
  } else if (name == "--lump") {
    const std::optional<std::string> lump = LumpNameToWrite(value);
    if (!lump) {
      return "--lump takes 1 to 8 characters of A-Z, 0-9 and [ ] - _ \\, not " + Quoted(value);
    }
    options.lump = *lump;
  } else if (name == "--fade") {
    const std::optional<RgbValue> fade = ParseColour(value);
    if (!fade) return "--fade takes a colour RRGGBB in hexadecimal, not " + Quoted(value);
    rule.fade = *fade;
  } else if (name == "--tint") {
    const std::size_t colon = value.find(':');
    const std::optional<RgbValue> tint = ParseColour(value.substr(0, colon));
    // The colon is tested before the percentage is read: npos + 1 wraps to 0, and a value without
    // a colon would be taken whole as the percentage.
    if (!tint || colon == std::string::npos) {
      return "--tint takes RRGGBB:P, a colour in hexadecimal and a percentage, not " +
             Quoted(value);
    }
    const std::optional<double> percent = ParsePercent(value.substr(colon + 1));
    if (!percent) {
      return "--tint takes a percentage from 0 to 100 after the colon, not " +
             Quoted(value.substr(colon + 1));
    }
    rule.tint = colour::Tint{*tint, *percent};
  } else if (name == "--keep" || name == "--from") {
    // The list goes both to the colour map's rule and to the table's recipe, because --tranmap may
    // come later on the command line.
    const std::optional<colour::IndexSet> list = ParseList(value);
    if (!list) {
      return name + " takes indices 0 to 255 and ranges, separated by commas (0-191,208), not " +
             Quoted(value);
    }
    (name == "--keep" ? rule.keep : rule.candidates) = *list;
    (name == "--keep" ? options.table.keep : options.table.candidates) = *list;
  } else if (name == "--luma") {
    static const std::map<std::string, colour::LumaWeights> kWeights = {
        {"bt709", colour::LumaWeights::kBt709},
        {"bt601", colour::LumaWeights::kBt601},
        {"typo", colour::LumaWeights::kClassic},
        {"mean", colour::LumaWeights::kMean}};
    const auto found = kWeights.find(value);
    if (found == kWeights.end()) {
      return "--luma takes bt709, bt601, typo or mean, not " + Quoted(value);
    }
    rule.luma.weights = found->second;
  } else if (name == "--invuln") {
    if (value == "none") {
      rule.invulnerability.reset();
      return "";
    }
    const std::size_t dash = value.find('-');
    const std::optional<RgbValue> a = ParseColour(value.substr(0, dash));
    // The dash is tested before substr for the same reason as the colon of --tint: npos + 1 would
    // be 0.
    const std::optional<RgbValue> b =
        dash == std::string::npos ? std::nullopt : ParseColour(value.substr(dash + 1));
    if (!a || !b) {
      return "--invuln takes two colours RRGGBB-RRGGBB in hexadecimal, or none, not " +
             Quoted(value);
    }
    rule.invulnerability = colour::InvulnerabilityRamp{*a, *b};
  } else if (name == "--match") {
    static const std::map<std::string, Metric> kMetrics = {
        {"rgb", Metric::kRgb}, {"ciede2000", Metric::kCiede2000}, {"oklab", Metric::kOklab}};
    const auto found = kMetrics.find(value);
    if (found == kMetrics.end()) {
      return "--match takes rgb, ciede2000 or oklab, not " + Quoted(value);
    }
    // Stored twice, like the lists of --keep and --from, since it is not yet known which kind of
    // lump is made.
    rule.metric = found->second;
    options.table.metric = found->second;
  } else if (IsTableOption(name)) {
    return ApplyTableValue(name, value, options);
  } else {
    return ApplyRuleDetail(name, value, options);
  }
  return "";
}

// The last field says whether the option takes a value, the second is its short name. --help and
// --version are not listed; ReadUsualArguments reports them by itself.
constexpr KnownOption kOptions[] = {
    {"--palette-index", "", true},
    {"--output", "-o", true},
    {"--lump", "", true},
    {"--fade", "", true},
    {"--tint", "", true},
    {"--keep", "", true},
    {"--from", "", true},
    {"--luma", "", true},
    {"--invuln", "", true},
    {"--match", "", true},
    {"--force", "", false},
    {"--boom", "", false},
    {"--monotone", "", false},
    {"--into", "", true},
    // Translucency tables.
    {"--tranmap", "", true},
    {"--rule", "", true},
    {"--orient", "", true},
    {"--converge", "", false},
    // The other editors' rules and table 33.
    {"--luma-round", "", true},
    {"--targets", "", true},
    {"--reversed", "", false},
    {"--last", "", true},
    {"--tint-rule", "", true},
    {"--tint-bright", "", true},
};

// The options that make sense only for a colour map, and those only for a translucency table.
constexpr std::string_view kMapOnly[] = {"--fade",   "--tint",     "--luma",
                                         "--invuln", "--monotone", "--boom"};
// --tranmap itself is not in the list: it is what makes these options valid.
constexpr std::string_view kTableOnly[] = {"--rule", "--orient", "--converge"};

// Why the options given do not go together, or empty.
std::string Mismatch(const Options& options, const std::map<std::string, bool>& given) {
  // given is const here, so it is searched with find; operator[] would insert a missing key.
  auto was_given = [&](std::string_view name) {
    const auto found = given.find(std::string(name));
    return found != given.end() && found->second;
  };
  // The two arrays differ in length and so in type; the explicit span gives both branches one
  // type. The alien options are those of the kind not being made.
  const std::span<const std::string_view> alien =
      options.tranmap ? std::span<const std::string_view>(kMapOnly) : kTableOnly;
  for (std::string_view name : alien) {
    if (!was_given(name)) continue;
    return options.tranmap ? std::string(name) + " is for colour maps, not for --tranmap"
                           : std::string(name) + " goes with --tranmap";
  }
  // "--tranmap 50 --rule additive" ends here in either order, because the whole command line has
  // been read by now.
  if (options.tranmap && options.table.rule == colour::TranslucencyRule::kAdditive &&
      options.table.percent != 100) {
    return "--rule additive draws the foreground at full weight: give --tranmap 100, not " +
           std::to_string(options.table.percent);
  }
  return "";
}

}  // namespace

// Scans the arguments into Options, then settles what depends on several of them: combinations,
// the default names of a table, and the tint. These steps wait for the end of the scan because
// options may come in any order.
std::optional<Options> ParseArguments(const std::vector<std::string>& args, std::string& error) {
  Options options;
  std::map<std::string, bool> given;
  const std::optional<UsualArguments> read = ReadUsualArguments(
      args, kOptions, "PALETTE",
      [&](const ScannedArgument& arg) -> std::string {
        if (arg.option == "--force" || arg.option == "--boom" || arg.option == "--monotone" ||
            arg.option == "--converge" || arg.option == "--reversed") {
          // A reference to the one member to set. The chain ends in monotone, so a new flag needs
          // its own link here as well as in the condition above.
          bool& flag = arg.option == "--force"      ? options.force
                       : arg.option == "--boom"     ? options.boom
                       : arg.option == "--converge" ? options.table.converge
                       : arg.option == "--reversed" ? options.rule.reversed
                                                    : options.rule.monotone;
          // A repeated flag is accepted, unlike a repeated value option below.
          flag = true;
          given[arg.option] = true;
          return "";
        }
        // given is keyed by arg.option while the message uses arg.name, so -o and --output count
        // as one option and the user sees the spelling used.
        if (given[arg.option]) return "option " + arg.name + " given twice";
        given[arg.option] = true;
        return ApplyValue(arg.name, arg.value, options);
      },
      error);
  if (!read) return std::nullopt;
  if (!read->help && !read->version) {
    error = Mismatch(options, given);
    if (!error.empty()) return std::nullopt;
  }
  if (options.tranmap) {
    // Asks whether the option was given, not whether its value differs from the default, so an
    // explicit -o COLORMAP.wad is kept for a table too.
    if (!given["--output"]) options.output = kDefaultTableOutput;
    if (!given["--lump"]) options.lump = "TRANMAP";
  }
  if (given["--output"] && given["--into"]) {
    error = "--into and --output name two places for the map; give one";
    return std::nullopt;
  }
  // Only now is it certain that --tint, --tint-rule and --tint-bright have all been seen; without
  // --tint there is nothing to fill in.
  if (options.rule.tint) {
    options.rule.tint->rule = options.tint_rule;
    options.rule.tint->bright = options.tint_bright;
  }
  options.palette = read->operand;
  options.help = read->help;
  options.version = read->version;
  return options;
}

}  // namespace radeziz::gen
