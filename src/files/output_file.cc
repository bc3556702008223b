#include "files/output_file.h"

#include <optional>
#include <utility>

#include "base/words.h"
#include "files/atomic_file.h"
#include "files/file_name.h"

namespace radeziz {
namespace {

[[noreturn]] void Refuse(std::string message, std::string note = "") {
  throw OutputRefusal{std::move(message), std::move(note), false};
}

// A refusal that forcing the write lifts.
[[noreturn]] void RefuseUnlessForced(std::string message) {
  throw OutputRefusal{std::move(message), "", true};
}

// Only read from: a failing close loses nothing.
void CloseQuietly(FileTable& files, int number) {
  try {
    files.CloseFile(number);
  } catch (const RunFailure&) {
  }
}

}  // namespace

OutputName ResolveOutputName(FileReader& reader, const std::string& shown) {
  const std::string current_directory = reader.CurrentDirectory();
  if (current_directory.empty()) {
    // Resolving against anything else would write another file, as FileTable knows too.
    Refuse("cannot write " + Quoted(shown) +
           ": the current directory cannot be found (it was removed, lies outside the root, or "
           "below a directory you may not read)");
  }
  try {
    return {shown, ResolveFileName(shown, current_directory)};
  } catch (const RunFailure& failure) {
    // The name rules say why; the failure table's message alone would not.
    Refuse("cannot write " + Quoted(shown) + ": " +
           (failure.detail.explanation.empty() ? std::string(FailureMessage(failure.number))
                                               : failure.detail.explanation));
  }
}

void CheckOutput(FileTable& files, FileReader& reader, int number, const OutputName& output,
                 const std::vector<InputFile>& inputs, const OutputKind& kind, bool force) {
  const FileStatus status = reader.Status(output.path);
  if (status.kind == FileKind::kMissing) return;
  if (status.kind == FileKind::kDirectory) {
    Refuse("cannot write " + Quoted(output.shown) + ": it is a folder");
  }
  // The name cannot be looked at: say why, in the system's words, rather than guess.
  if (status.kind == FileKind::kUnknown) {
    Refuse("cannot write " + Quoted(output.shown) + ": " + SystemErrorText(status.error));
  }
  // A device or a pipe is never opened (that might wait for a writer, or have effects) and
  // never replaced, forced or not: the device would be gone, and a pipe's reader left waiting.
  if (status.kind == FileKind::kFifo || status.kind == FileKind::kDevice ||
      status.kind == FileKind::kOther) {
    const std::string what = status.kind == FileKind::kFifo     ? "a FIFO"
                             : status.kind == FileKind::kDevice ? "a device"
                                                                : "a socket";
    Refuse("will not replace " + Quoted(output.shown) + ": it is " + what +
           ", not a file, and only a regular file is ever replaced (--force or not)");
  }

  std::vector<std::uint8_t> start(kind.start_bytes);
  std::size_t count = 0;
  std::int64_t size = -1;
  FileIdentity identity;
  std::optional<FailureNumber> unreadable;
  try {
    // The name exists as written, so the letter-case matching of the file table stays out of
    // it; a symbolic link is followed, to the file that a write through it would change.
    // Never waiting: a link to a FIFO or a device is refused as no regular file.
    if (!files.OpenRegularFile(output.path, number)) return;  // a link to nothing
    identity = files.Identity(number);
    size = files.SizeWhenOpened(number);
    count = files.ReadRecord(number, start, 1);
  } catch (const RunFailure& failure) {
    unreadable = failure.number;
  }
  CloseQuietly(files, number);

  for (const InputFile& input : inputs) {
    if (identity != FileIdentity{} && identity == input.identity) {
      Refuse("will not write over " + Quoted(output.shown) + ": it is " + input.description +
             ", which is read here");
    }
  }
  if (force) return;
  if (unreadable) {
    RefuseUnlessForced("will not replace " + Quoted(output.shown) + ": it cannot be read (" +
                       std::string(FailureMessage(*unreadable)) + "), so it may not be " +
                       kind.may_not_be);
  }
  start.resize(count);
  if (!kind.accepts(start, size)) {
    RefuseUnlessForced("will not replace " + Quoted(output.shown) + ": it is " + kind.is_not);
  }
}

std::optional<std::string> WriteOutput(FileWriter& writer, const OutputName& output,
                                       std::span<const std::uint8_t> bytes) {
  try {
    return ReplaceFile(writer, output.path, bytes);
  } catch (const RunFailure& failure) {
    // The detail says which step failed, and whether the earlier file may be part new.
    const std::string& explanation = failure.detail.explanation;
    Refuse("cannot write " + Quoted(output.shown) + ": " +
               std::string(FailureMessage(failure.number)) +
               (explanation.empty() ? "" : "; " + explanation),
           LeftBehindText(failure.detail).value_or(""));
  }
}

}  // namespace radeziz
