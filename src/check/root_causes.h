// Findings that explain others. Line feeds without carriage returns (RZ101) and a byte-order
// mark (RZ102) change how every later line is read: names become numbers, rules shift, the run
// fails somewhere else. Such a root cause is listed before every other finding, and each
// finding that lies where the script reads differently because of it says that it follows from
// it.
//
// Where a cause reaches: the script is read again as it would be with that one cause mended
// (the line ends made CR LF, or the mark dropped); from the first script line that then reads
// differently (another text, or another part: count, name, rule field), or from the start of
// the rule it is a field of, every finding follows from the cause. Before that the script
// reads as meant, and its findings stand on their own.
#pragma once

#include "check/report_types.h"

namespace radeziz::check {

// Whether findings of `code` are root causes, to be listed first.
bool IsRootCause(Code code);

// Fills `caused_by` of every finding that follows from a root cause among the findings, and
// says so at the end of its message.
void MarkConsequences(CheckReport& report);

}  // namespace radeziz::check
