// Where a program's output goes, and the checks that keep it from landing on anything of
// value: it never replaces a file the program has read, however the name is spelt (links
// included), never writes into a folder, and replaces an existing file only if that is of the
// program's own kind (a PNG picture, a WAD archive...) or the user forces it. Every refusal is
// an OutputRefusal whose message names the output as written; the program words how to force.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "files/file_table.h"
#include "platform/platform.h"

namespace radeziz {

// Why the output may not be written. The program on top reports it as its own refusal, with
// its own words for forcing the write where `forcible`.
struct OutputRefusal {
  std::string message;    // the whole line: "will not replace 'a.png': it is not a PNG picture"
  std::string note;       // a second line, such as a temporary file left behind; may be empty
  bool forcible = false;  // forcing the write would lift it
};

struct OutputName {
  std::string shown;  // as the user wrote it, or the default name, for messages
  std::string path;   // resolved against the current directory
};

// Resolves `shown` by the shared name rules; refuses a name they refuse, and any name where the
// current directory cannot be found.
OutputName ResolveOutputName(FileReader& reader, const std::string& shown);

// A file the run has read, to be kept from being written over.
struct InputFile {
  std::string description;  // "the archive 'doom2.wad'", as the refusal names it
  FileIdentity identity;
};

// What an existing file must be for the output to replace it unforced.
struct OutputKind {
  std::string may_not_be;       // "a PNG picture": "it cannot be read, so it may not be ..."
  std::string is_not;           // "not a PNG picture": "it is ..."
  std::size_t start_bytes = 0;  // how many of its first bytes the test reads
  // Whether a file of `size` bytes that begins with `start` (shorter for a shorter file) is of
  // the kind.
  std::function<bool(std::span<const std::uint8_t> start, std::int64_t size)> accepts;
};

// Refuses when `output` names one of `inputs` (by the file's identity), names a folder, a name
// that cannot be looked at (in the system's words: a name too long, a loop of links), or an
// existing file that is not of `kind` or cannot be read to tell, unless `force` (a forcible
// refusal); a FIFO, a device or a socket is never opened and never replaced, `force` or not. The
// existing file is opened under file number `number` of `files` to read its first bytes, and
// closed again.
void CheckOutput(FileTable& files, FileReader& reader, int number, const OutputName& output,
                 const std::vector<InputFile>& inputs, const OutputKind& kind, bool force);

// Replaces the output file by `bytes` as an atomic file; refuses with the failure's message and
// the step that failed, and names a temporary file left behind in the refusal's note. Returns
// what a write that succeeded must still say, for the program's warning (ReplaceFile).
[[nodiscard]] std::optional<std::string> WriteOutput(FileWriter& writer, const OutputName& output,
                                                     std::span<const std::uint8_t> bytes);

}  // namespace radeziz
