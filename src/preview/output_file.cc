#include "preview/output_file.h"

#include <optional>

#include "files/atomic_file.h"
#include "files/file_name.h"
#include "preview/png_encoder.h"
#include "preview/preview_failure.h"

namespace radeziz::preview {
namespace {

std::string ForceHint() { return "; use --force to replace it"; }

// Only read from: a failing close loses nothing.
void CloseQuietly(FileTable& files, int number) {
  try {
    files.CloseFile(number);
  } catch (const RunFailure&) {
  }
}

}  // namespace

std::string DefaultOutputName(std::string_view archive) {
  const std::size_t slash = archive.find_last_of("/\\");
  std::string_view base = slash == std::string_view::npos ? archive : archive.substr(slash + 1);
  // A leading dot starts a name, not an extension.
  const std::size_t dot = base.find_last_of('.');
  if (dot != std::string_view::npos && dot > 0) base = base.substr(0, dot);
  return std::string(base) + ".png";
}

OutputName ResolveOutputName(FileReader& reader, const std::string& shown) {
  try {
    return {shown, ResolveFileName(shown, reader.CurrentDirectory())};
  } catch (const RunFailure& failure) {
    Refuse("cannot write " + Quoted(shown) + ": " + std::string(FailureMessage(failure.number)));
  }
}

void CheckOutput(FileTable& files, FileReader& reader, int number, const OutputName& output,
                 const std::vector<InputArchive>& inputs, bool force) {
  const FileStatus status = reader.Status(output.path);
  if (status.kind == FileKind::kMissing) return;
  if (status.kind == FileKind::kDirectory) {
    Refuse("cannot write " + Quoted(output.shown) + ": it is a folder");
  }
  // A device or a pipe is not opened: that might wait for a writer, or have effects.
  if (status.kind == FileKind::kOther) {
    if (force) return;
    Refuse("will not replace " + Quoted(output.shown) + ": it is not a plain file" + ForceHint());
  }

  std::vector<std::uint8_t> start(8);
  std::size_t count = 0;
  FileIdentity identity;
  std::optional<FailureNumber> unreadable;
  try {
    // The name exists as written, so the letter-case matching of the file table stays out of
    // it; a symbolic link is followed, to the file that a write through it would change.
    if (!files.OpenReadOnlyFile(output.path, number)) return;  // a link to nothing
    identity = files.Identity(number);
    count = files.ReadRecord(number, start, 1);
  } catch (const RunFailure& failure) {
    unreadable = failure.number;
  }
  CloseQuietly(files, number);

  for (const InputArchive& input : inputs) {
    if (identity != FileIdentity{} && identity == input.identity) {
      Refuse("will not write over " + Quoted(output.shown) + ": it is the archive " +
             Quoted(input.name) + ", which is read here");
    }
  }
  if (force) return;
  if (unreadable) {
    Refuse("will not replace " + Quoted(output.shown) + ": it cannot be read (" +
           std::string(FailureMessage(*unreadable)) + "), so it may not be a PNG picture" +
           ForceHint());
  }
  start.resize(count);
  if (!StartsLikePng(start)) {
    Refuse("will not replace " + Quoted(output.shown) + ": it is not a PNG picture" + ForceHint());
  }
}

void WriteOutput(FileWriter& writer, const OutputName& output,
                 std::span<const std::uint8_t> bytes) {
  try {
    ReplaceFile(writer, output.path, bytes);
  } catch (const RunFailure& failure) {
    // The detail says which step failed, and whether the earlier picture may be part new.
    const std::string& explanation = failure.detail.explanation;
    Refuse("cannot write " + Quoted(output.shown) + ": " +
               std::string(FailureMessage(failure.number)) +
               (explanation.empty() ? "" : "; " + explanation),
           LeftBehindText(failure.detail).value_or(""));
  }
}

}  // namespace radeziz::preview
