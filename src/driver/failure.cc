/*
 * Turns a failed operation into an exception and supplies the words for reporting it. Fail throws
 * the number together with the call site; FailureMessage then gives the text for the number, and
 * FormatLocation a hash of the site in place of its path and line. No state is kept between calls.
 */
#include "driver/failure.h"

#include <array>
#include <cstdio>
#include <utility>

namespace radeziz {

void Fail(FailureNumber number, CallSite where) { throw RunFailure{number, where}; }

std::string_view FailureMessage(int number) {
  static constexpr std::array<std::pair<int, std::string_view>, 23> kMessages{{
      {5, "Illegal function call"},
      {6, "Overflow"},
      {7, "Out of memory"},
      {9, "Subscript out of range"},
      {13, "Type mismatch"},
      {14, "Out of string space"},
      {25, "Device fault"},
      {52, "Bad file name or number"},
      {53, "File not found"},
      {54, "Bad file mode"},
      {55, "File already open"},
      {57, "Device I/O error"},
      {61, "Disk full"},
      {62, "Input past end of file"},
      {63, "Bad record number"},
      {64, "Bad file name"},
      {67, "Too many files"},
      {68, "Device unavailable"},
      {70, "Permission denied"},
      {71, "Disk not ready"},
      {72, "Disk-media error"},
      {75, "Path/File access error"},
      {76, "Path not found"},
  }};
  // The views point at string literals, so a caller may keep the result. A number outside the
  // table falls through to the general text.
  for (const auto& [known, message] : kMessages) {
    if (known == number) return message;
  }
  return "Unprintable error";
}

std::string FormatLocation(const CallSite& where) {
  // FNV-1a over the file's own name (not its directory, which differs between build trees)
  // and the line: stable for a build and distinct for nearly every call site.
  std::string_view file = where.file_name;
  if (auto slash = file.find_last_of('/'); slash != std::string_view::npos) {
    file.remove_prefix(slash + 1);
  }
  std::uint32_t hash = 2166136261u;
  auto mix = [&hash](unsigned char byte) {
    hash ^= byte;
    hash *= 16777619u;
  };
  for (char c : file) mix(static_cast<unsigned char>(c));
  for (int shift = 0; shift < 32; shift += 8) mix((where.line >> shift) & 0xFF);
  // Two groups of four digits, the colon and the terminating zero fill the ten bytes exactly.
  char text[10];
  std::snprintf(text, sizeof text, "%04X:%04X", static_cast<unsigned>(hash >> 16),
                static_cast<unsigned>(hash & 0xFFFF));
  return text;
}

}  // namespace radeziz
