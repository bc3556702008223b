#include "check/diagnostic_codes.h"

#include <cstdio>
#include <string>

namespace radeziz::check {

std::string CodeName(Code code) {
  char name[8];
  std::snprintf(name, sizeof name, "RZ%03d", static_cast<int>(code));
  return name;
}

const CodeInfo& InfoOf(Code code) {
  for (const CodeInfo& info : kCodes) {
    if (info.code == code) return info;
  }
  return kCodes.front();  // every Code has its row; the test of the table sees to it
}

std::string_view SeverityName(Severity severity) {
  switch (severity) {
    case Severity::kError:
      return "error";
    case Severity::kWarning:
      return "warning";
    case Severity::kNote:
      break;
  }
  return "note";
}

}  // namespace radeziz::check
