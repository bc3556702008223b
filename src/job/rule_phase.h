// The rule phase: mapping rules are read from the control script five lines at a time,
// echoed, and entered into the SourceGrid until the script has ended.
#pragma once

#include "job/wad_list.h"
#include "mix/source_grid.h"

namespace radeziz {

class Console;
class FileTable;
class ScriptReader;

// Reads, echoes and enters rules until the script ends after a complete rule, then closes
// the script's file number. A rule whose source has no WadList entry fails with
// kSubscriptOutOfRange when its echo needs the name; a rule reaching outside the grid fails
// with kSubscriptOutOfRange after its echo.
void ReadMappingRules(ScriptReader& script, int script_file_number, FileTable& files,
                      Console& console, const WadList& wad_list, SourceGrid& grid);

// Prints the echo line of one rule.
void EchoRule(const MappingRule& rule, const WadList& wad_list, Console& console);

}  // namespace radeziz
