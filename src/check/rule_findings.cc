// The findings about the rules: sources that do not exist, rules outside the map, empty and hidden
// rules.
#include <algorithm>

#include "check/findings.h"
#include "mix/source_grid.h"
#include "wad/colormap_format.h"

namespace radeziz::check {

namespace {

// The cells a rule may set that no output reads: the grid's extra table and colour.
std::string OutsideTheMap() {
  return "table " + Number(kTableCount) + " or colour " + Number(kColourCount);
}

std::string MapSize() { return Number(kTableCount) + " x " + Number(kColourCount); }

void Rules(Findings& f) {
  const int wad_count = f.report().analysis.wad_count.value_or(0);
  for (const RuleReport& rule : f.report().rules) {
    if (!rule.converted) continue;
    const std::string who = "rule " + std::to_string(rule.number);
    const ScriptLine& first = f.lines()[rule.lines.lines[0]];
    const std::uint64_t at = f.LineOffset(first);
    const MappingRule& r = rule.rule;
    if (!rule.source_exists) {
      const ScriptLine& source = f.lines()[rule.lines.lines[4]];
      f.Add(Code::kNoSuchSource, f.LineOffset(source),
            who + " takes its cells from WAD " + std::to_string(r.source) +
                ", but the script names " + Plural(wad_count, "WAD", "WADs") +
                " (0 is the built-in identity table): " +
                RadezizFailsWith(FailureNumber::kSubscriptOutOfRange),
            FailureNumber::kSubscriptOutOfRange);
    }
    if (!rule.fits) {
      f.Add(Code::kRuleOutsideGrid, at,
            who + " covers tables " + std::to_string(r.first_table) + " to " +
                std::to_string(r.last_table) + " and colours " + std::to_string(r.first_colour) +
                " to " + std::to_string(r.last_colour) + ", beyond tables 0 to " +
                Number(kGridTables - 1) + " and colours 0 to " + Number(kGridColours - 1) + ": " +
                RadezizFailsWith(FailureNumber::kSubscriptOutOfRange) + " after its echo",
            FailureNumber::kSubscriptOutOfRange);
    }
    const RuleCoverage& covered = rule.coverage;
    if (!covered.entered) continue;
    if (r.IsEmpty()) {
      std::string why = r.first_table > r.last_table
                            ? "its first table " + std::to_string(r.first_table) +
                                  " is above its last table " + std::to_string(r.last_table)
                            : "its first colour " + std::to_string(r.first_colour) +
                                  " is above its last colour " + std::to_string(r.last_colour);
      f.Add(Code::kEmptyRule, at,
            who + " sets no cell: " + why + "; a range goes from the lower number to the higher");
      continue;
    }
    if (covered.cells_outside > 0 && covered.cells_set > 0) {
      f.Add(Code::kPartlyOutside, at,
            who + " reaches " + OutsideTheMap() + ": " +
                Plural(covered.cells_outside, "of its cells lies", "of its cells lie") +
                " outside the " + MapSize() + " map and change nothing; the map ends at table " +
                Number(kTableCount - 1) + " and colour " + Number(kColourCount - 1));
    } else if (covered.cells_set == 0) {
      f.Add(Code::kWhollyOutside, at,
            who + " lies wholly in " + OutsideTheMap() + ", outside the " + MapSize() +
                " map: it changes nothing");
    }
    if (covered.cells_set > 0 && covered.cells_kept == 0) {
      std::string by;
      for (std::size_t i = 0; i < covered.hidden_by.size(); ++i) {
        if (i == 5) {
          by += ", ...";
          break;
        }
        by += (i == 0 ? "" : ", ") + std::to_string(covered.hidden_by[i]);
      }
      f.Add(Code::kHiddenRule, at,
            who + " is hidden: later rules (" + by + ") take " +
                (covered.cells_set == 1 ? std::string("the one cell")
                                        : "all " + std::to_string(covered.cells_set) + " cells") +
                " it sets, so it changes nothing; delete it or move it after them");
    }
  }
}

// Whether no rule entered sets a cell of table `table`, so that it is the built-in identity
// table's. A rule that takes the table from WAD 0 says so on purpose.
bool LeftToIdentity(const CheckReport& report, int table) {
  return std::none_of(report.rules.begin(), report.rules.end(), [table](const RuleReport& rule) {
    const MappingRule& r = rule.rule;
    return rule.coverage.entered && !r.IsEmpty() && r.first_table <= table &&
           table <= r.last_table && r.first_colour < kColourCount;
  });
}

}  // namespace

void AddRuleFindings(Findings& f) { Rules(f); }

// Tables 32 and 33 are no light levels, so a mix of the light tables easily forgets them; what
// the identity does there is seen in the game. A script without sources makes the identity map
// on purpose.
void AddInvulnerabilityTableFindings(Findings& f) {
  const CheckReport& report = f.report();
  if (report.outcome.kind != JobOutcome::kComplete || report.sources.empty()) return;
  const bool invulnerability = LeftToIdentity(report, kTableCount - 2);
  const bool black = LeftToIdentity(report, kTableCount - 1);
  if (!invulnerability && !black) return;
  // At the last rule, where a rule for the tables would go; at the last line without rules.
  std::uint64_t at = 0;
  if (!report.rules.empty()) {
    at = f.LineOffset(f.lines()[report.rules.back().lines.lines[0]]);
  } else if (!f.lines().empty()) {
    at = f.LineOffset(f.lines().back());
  }
  std::string message = invulnerability && black
                            ? "tables 32-33 are"
                            : (invulnerability ? "table 32 is" : "table 33 is");
  message += " left to the built-in identity table: ";
  if (invulnerability) message += "the invulnerability effect will show the ordinary colours";
  if (invulnerability && black) {
    message += ", and ";
    message += "table 33, which the vanilla renderer draws all black, is no longer black";
  } else if (black) {
    message += "the vanilla renderer draws it all black, and it is no longer black";
  }
  f.Add(Code::kInvulnerabilityTablesLeft, at,
        message + "; take " + (invulnerability && black ? "them" : "it") +
            " from a source with a rule");
}

}  // namespace radeziz::check
