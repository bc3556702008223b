// The one way a run fails: a failure number and the place in the program that called the
// failing operation travel up as a RunFailure to the one place that reports it. Lower layers
// never print or exit themselves.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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

// One row per failure number: the number and the message the report prints. This is the only
// list; the report and the tests read it.
struct FailureKind {
  FailureNumber number;
  std::string_view message;
};

inline constexpr std::array<FailureKind, 23> kFailureKinds{{
    {FailureNumber::kIllegalFunctionCall, "Illegal function call"},
    {FailureNumber::kOverflow, "Overflow"},
    {FailureNumber::kOutOfMemory, "Out of memory"},
    {FailureNumber::kSubscriptOutOfRange, "Subscript out of range"},
    {FailureNumber::kTypeMismatch, "Type mismatch"},
    {FailureNumber::kOutOfStringSpace, "Out of string space"},
    {FailureNumber::kDeviceFault, "Device fault"},
    {FailureNumber::kBadFileNameOrNumber, "Bad file name or number"},
    {FailureNumber::kFileNotFound, "File not found"},
    {FailureNumber::kBadFileMode, "Bad file mode"},
    {FailureNumber::kFileAlreadyOpen, "File already open"},
    {FailureNumber::kDeviceIoError, "Device I/O error"},
    {FailureNumber::kDiskFull, "Disk full"},
    {FailureNumber::kInputPastEndOfFile, "Input past end of file"},
    {FailureNumber::kBadRecordNumber, "Bad record number"},
    {FailureNumber::kBadFileName, "Bad file name"},
    {FailureNumber::kTooManyFiles, "Too many files"},
    {FailureNumber::kDeviceUnavailable, "Device unavailable"},
    {FailureNumber::kPermissionDenied, "Permission denied"},
    {FailureNumber::kDiskNotReady, "Disk not ready"},
    {FailureNumber::kDiskMediaError, "Disk-media error"},
    {FailureNumber::kPathFileAccessError, "Path/File access error"},
    {FailureNumber::kPathNotFound, "Path not found"},
}};

// The place in the program that called an operation. A parameter of this type defaulted
// with {} captures the file and line of the caller.
struct CallSite {
  constexpr CallSite(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE())
      : file_name(file), line(line) {}
  const char* file_name;
  unsigned line;
};

// What a failure is about, as far as the layer that met it knows, for the diagnostic line that
// follows the report. Every field may be empty.
struct FailureDetail {
  std::string explanation;        // what went wrong, in words a user can act on
  int file_number = 0;            // the numbered file concerned; 0 for none
  std::string file_name;          // that file's name as written
  std::string path;               // the name it resolved to
  std::string action;             // what was done to it: "open", "read", "close"
  std::string system_text;        // the system's own words for its error
  std::uint64_t script_line = 0;  // the script's line at fault, when not the latest one read
  // A temporary file that could not be removed after the failure, and the system's words for
  // why it could not.
  std::string left_behind;
  std::string left_behind_text;

  static FailureDetail Explaining(std::string text) {
    FailureDetail detail;
    detail.explanation = std::move(text);
    return detail;
  }
};

struct RunFailure {
  FailureNumber number;
  CallSite where;
  FailureDetail detail = {};
};

// Ends the current operation with a failure; the driver reports it.
[[noreturn]] void Fail(FailureNumber number, CallSite where = {});
[[noreturn]] void Fail(FailureNumber number, FailureDetail detail, CallSite where = {});

// The row of kFailureKinds for a number, or nothing for a number without one.
std::optional<FailureKind> FindFailureKind(int number);

// The message text of a failure number; "Unprintable error" for one without a message.
std::string_view FailureMessage(int number);
inline std::string_view FailureMessage(FailureNumber number) {
  return FailureMessage(static_cast<int>(number));
}

// The location of a call site as "HHHH:HHHH": fixed for a build, the same from run to run.
std::string FormatLocation(const CallSite& where);
// The same nine characters, without allocating: for a report made when the memory is gone.
std::array<char, 9> LocationCharacters(const CallSite& where);

}  // namespace radeziz
