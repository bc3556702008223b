/*
 * Reads rules of five numbers, echoes each piece by piece and enters it in the grid until the
 * script ends. EchoRule needs a WadList that is already filled, and it runs before the bounds
 * check in ReadMappingRules.
 */
#include "mix/mapping_rules.h"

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
  // Tested only here, so the colours and tables are already printed when a source without an entry
  // fails.
  if (rule.source < 0 || static_cast<std::size_t>(rule.source) >= wad_list.size()) {
    Fail(FailureNumber::kSubscriptOutOfRange);
  }
  console.PrintText("to COLORMAP in ", wad_list[static_cast<std::size_t>(rule.source)].name, true);
}

void ReadMappingRules(ScriptReader& script, int script_file_number, FileTable& files,
                      Console& console, const WadList& wad_list, SourceGrid& grid) {
  console.PrintText("", true);
  do {
    MappingRule rule;
    for (std::int16_t* field : {&rule.first_table, &rule.last_table, &rule.first_colour,
                                &rule.last_colour, &rule.source}) {
      *field = LineToNumber(script.ReadScriptLine());
    }
    EchoRule(rule, wad_list, console);
    // Enter indexes the grid without a check of its own, so this test has to come first.
    if (!SourceGrid::Fits(rule)) Fail(FailureNumber::kSubscriptOutOfRange);
    grid.Enter(rule);
  } while (!script.AtEnd());
  files.CloseFile(script_file_number);
}

}  // namespace radeziz
