/*
 * Takes the mapping rules from the script one at a time, prints each and enters it in the grid.
 * ReadMappingRules drives the work and calls EchoRule between reading a rule and checking its
 * bounds, so a rule that does not fit is printed before it fails. The WadList must be filled
 * beforehand, since the echo takes the source's name from it. Rules apply in script order, and a
 * later one overwrites the cells it shares with an earlier one.
 */
#include "job/rule_phase.h"

#include <array>
#include <span>
#include <string>
#include <utility>

#include "base/failure.h"
#include "console/console.h"
#include "files/file_table.h"
#include "script/number.h"
#include "script/script_reader.h"

namespace radeziz {

void EchoRule(const MappingRule& rule, const WadList& wad_list, Console& console) {
  const NumberChars first_colour(rule.first_colour);
  const NumberChars last_colour(rule.last_colour);
  const NumberChars first_table(rule.first_table);
  const NumberChars last_table(rule.last_table);
  // The pieces as separate prints would give them; the numbers come before the name is looked
  // up, so a rule with no such source still shows them.
  std::array<ConsolePiece, 9> pieces{{{"Mapping colours"},
                                      {first_colour.view()},
                                      {"-"},
                                      {last_colour.view()},
                                      {" of table(s)"},
                                      {first_table.view()},
                                      {"-"},
                                      {last_table.view()},
                                      {"to COLORMAP in "}}};
  // With two WADs the list has three entries, so sources 0 to 2 pass and 3 fails. Fail does not
  // return, which keeps the index below in range.
  if (rule.source < 0 || static_cast<std::size_t>(rule.source) >= wad_list.size()) {
    console.PrintPieces(std::span(pieces).first(8), false);
    Fail(FailureNumber::kSubscriptOutOfRange,
         FailureDetail::Explaining("the rule's source " + std::to_string(rule.source) +
                                   " is outside 0 to " + std::to_string(wad_list.size() - 1) +
                                   " (0 is the built-in table, 1 to N the WADs opened)"));
  }
  pieces[8].more = wad_list[static_cast<std::size_t>(rule.source)].name;
  console.PrintPieces(pieces, true);
}

void ReadMappingRules(ScriptReader& script, int script_file_number, FileTable& files,
                      Console& console, const WadList& wad_list, SourceGrid& grid) {
  console.PrintText("", true);
  // The end is tested only after a rule, so at least one is asked for.
  do {
    MappingRule rule;
    bool first_field = true;
    for (std::int16_t* field : {&rule.first_table, &rule.last_table, &rule.first_colour,
                                &rule.last_colour, &rule.source}) {
      *field = LineToNumber(script.ReadScriptLineText());
      // A rule outside the map is told by the line where it begins.
      if (first_field) script.PinLatestLine();
      first_field = false;
    }
    EchoRule(rule, wad_list, console);
    // An empty rule, such as tables 5 to 4, fits whatever its other bounds are, and Enter then
    // changes nothing.
    if (!SourceGrid::Fits(rule)) {
      FailureDetail detail = FailureDetail::Explaining(
          "the rule reaches outside the map: tables " + std::to_string(rule.first_table) + " to " +
          std::to_string(rule.last_table) + ", colours " + std::to_string(rule.first_colour) +
          " to " + std::to_string(rule.last_colour) + " (tables 0 to " +
          std::to_string(kGridTables - 1) + " and colours 0 to " +
          std::to_string(kGridColours - 1) + " at most)");
      detail.script_line = script.PinnedLineNumber();
      Fail(FailureNumber::kSubscriptOutOfRange, std::move(detail));
    }
    grid.Enter(rule);
  } while (!script.AtEnd());
  files.CloseFile(script_file_number);
}

}  // namespace radeziz
