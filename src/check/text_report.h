// The report for people: the script as read, the sources, the rules, the picture of the map,
// the findings in the form compilers use, and the outcome.
#pragma once

#include <string>

#include "check/report_types.h"

namespace radeziz::check {

// "SCRIPT:LINE:COLUMN: severity: message [RZnnn]"
std::string FindingLine(const CheckReport& report, const Diagnostic& diagnostic);

enum class ReportLength {
  kWhole,  // every section
  kBrief,  // the findings and the outcome only
};

std::string TextReport(const CheckReport& report, ReportLength length = ReportLength::kWhole);

// One sentence on how the run ends.
std::string OutcomeText(const CheckReport& report);

}  // namespace radeziz::check
