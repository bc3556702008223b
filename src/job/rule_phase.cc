#include "job/rule_phase.h"

#include <string>
#include <utility>

#include "base/failure.h"
#include "console/console.h"
#include "files/file_table.h"
#include "script/number.h"
#include "script/script_reader.h"

namespace radeziz {

void EchoRule(const MappingRule& rule, const WadList& wad_list, Console& console) {
  console.PrintText("Mapping colours", false);
  console.PrintNumber(rule.first_colour, false);
  console.PrintText("-", false);
  console.PrintNumber(rule.last_colour, false);
  console.PrintText(" of table(s)", false);
  console.PrintNumber(rule.first_table, false);
  console.PrintText("-", false);
  console.PrintNumber(rule.last_table, false);
  if (rule.source < 0 || static_cast<std::size_t>(rule.source) >= wad_list.size()) {
    Fail(FailureNumber::kSubscriptOutOfRange,
         FailureDetail::Explaining("the rule's source " + std::to_string(rule.source) +
                                   " is outside 0 to " + std::to_string(wad_list.size() - 1) +
                                   " (0 is the built-in table, 1 to N the WADs opened)"));
  }
  console.PrintText("to COLORMAP in ", wad_list[static_cast<std::size_t>(rule.source)].name, true);
}

void ReadMappingRules(ScriptReader& script, int script_file_number, FileTable& files,
                      Console& console, const WadList& wad_list, SourceGrid& grid) {
  console.PrintText("", true);
  do {
    MappingRule rule;
    bool first_field = true;
    for (std::int16_t* field : {&rule.first_table, &rule.last_table, &rule.first_colour,
                                &rule.last_colour, &rule.source}) {
      *field = LineToNumber(script.ReadScriptLine());
      // A rule outside the map is told by the line where it begins.
      if (first_field) script.PinLatestLine();
      first_field = false;
    }
    EchoRule(rule, wad_list, console);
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
