// The one way a run fails: a failure number and the place in the program that called the
// failing operation travel up as a RunFailure to the driver, which prints the report, closes
// every file and ends the run with status 255. Lower layers never print or exit themselves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace radeziz {

enum class FailureNumber : int {
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kSubscriptOutOfRange = 9,
  kTypeMismatch = 13,
  kOutOfStringSpace = 14,
  kDeviceFault = 25,
  kBadFileNameOrNumber = 52,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kFileAlreadyOpen = 55,
  kDeviceIoError = 57,
  kDiskFull = 61,
  kInputPastEndOfFile = 62,
  kBadRecordNumber = 63,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kDiskNotReady = 71,
  kDiskMediaError = 72,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

// The place in the program that called an operation. A parameter of this type defaulted
// with {} captures the file and line of the caller.
struct CallSite {
  constexpr CallSite(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE())
      : file_name(file), line(line) {}
  const char* file_name;
  unsigned line;
};

struct RunFailure {
  FailureNumber number;
  CallSite where;
};

// Ends the current operation with a failure; the driver reports it.
[[noreturn]] void Fail(FailureNumber number, CallSite where = {});

// The message text of a failure number; "Unprintable error" for one without a message.
std::string_view FailureMessage(int number);

// The location of a call site as "HHHH:HHHH": fixed for a build, the same from run to run.
std::string FormatLocation(const CallSite& where);

}  // namespace radeziz
