#include "preview/preview_input.h"

#include <memory>

#include "base/program_failure.h"
#include "files/file_name.h"
#include "wad/wad_directory.h"
#include "wad/wad_failure.h"

namespace radeziz::preview {
namespace {

std::string Reason(const RunFailure& failure) {
  return std::string(FailureMessage(failure.number));
}

// The file layer says only "Path/File access error" for a folder; say what it is.
bool IsFolder(FileReader& reader, const std::string& name) {
  try {
    return reader.Status(ResolveFileName(name, reader.CurrentDirectory())).kind ==
           FileKind::kDirectory;
  } catch (const RunFailure&) {
    return false;
  }
}

// A read of the file that failed is said in the failure table's words; the checked directory
// reader (wad/) fails with a whole sentence for the user, which the preview gives as its
// refusal.
[[noreturn]] void RefuseFor(const RunFailure& failure, const std::string& name) {
  if (failure.detail.explanation.empty() || failure.detail.action == "read") {
    Refuse("cannot read " + Quoted(name) + ": " + Reason(failure));
  }
  Refuse(failure.detail.explanation);
}

template <typename Call>
auto Checked(const std::string& name, Call call) -> decltype(call()) {
  try {
    return call();
  } catch (const RunFailure& failure) {
    RefuseFor(failure, name);
  }
}

MapInput Opened(FileTable& files, FileReader& reader, Environment* environment, int number,
                const std::string& name, const std::string& path) {
  if (name == kStandardInputName) return ReadWholeStandardInput(files, number);
  const std::string& opened = path.empty() ? name : path;
  try {
    if (environment != nullptr) return MapInput::OpenSearching(files, *environment, number, name);
    return MapInput::Open(files, number, name, path);
  } catch (const RunFailure& failure) {
    const bool searched = environment != nullptr && name.find_first_of("/\\") == std::string::npos;
    if (failure.number == FailureNumber::kFileNotFound && searched) {
      // Where it was looked for.
      Refuse(failure.detail.explanation);
    }
    if (failure.number == FailureNumber::kFileNotFound && !failure.detail.explanation.empty()) {
      Refuse("cannot open " + Quoted(name) + ": " +
             std::string(FailureMessage(FailureNumber::kFileNotFound)));
    }
    if (IsFolder(reader, opened)) Refuse("cannot open " + Quoted(name) + ": it is a folder");
    Refuse("cannot open " + Quoted(name) + ": " + Reason(failure));
  }
}

}  // namespace

MapInput ReadWholeStandardInput(FileTable& files, int number) {
  try {
    return MapInput::ReadStandardInput(files, number);
  } catch (const RunFailure& failure) {
    Refuse("cannot read " + Quoted(kStandardInputName) + ": " +
           (failure.detail.explanation.empty() ? Reason(failure) : failure.detail.explanation));
  }
}

PreviewInput::PreviewInput(FileTable& files, FileReader& reader, Environment* environment,
                           int number, std::string name, std::string path)
    : input_(Opened(files, reader, environment, number, name, path)) {
  if (input_.size() < 0) Refuse("cannot read " + Quoted(name) + ": not a regular file");
  ReadDirectory();
}

PreviewInput::PreviewInput(MapInput input) : input_(std::move(input)) { ReadDirectory(); }

void PreviewInput::ReadDirectory() {
  try {
    file_.emplace(input_);
    if (file_->form() == ColormapFile::Form::kNeither) file_->FailAsNoArchive();
  } catch (const RunFailure& failure) {
    if (failure.detail.explanation.empty() || failure.detail.action == "read") {
      RefuseFor(failure, name());
    }
    // Neither form: say both, since a bare lump is read as well.
    Refuse(failure.detail.explanation + (failure.number == FailureNumber::kBadFileMode
                                             ? "; nor is it a bare COLORMAP lump, which has " +
                                                   std::to_string(kColormapSize) + " bytes"
                                             : ""));
  }
}

bool PreviewInput::HasLump(std::string_view lump) const { return file_->HasLump(lump); }

ColormapFile::Choice PreviewInput::ChooseColormaps(const std::optional<std::string>& lump) const {
  return file_->ChooseColormaps(lump);
}

Colormap PreviewInput::ReadColormap(const std::string& lump) {
  return Checked(name(), [&] { return file_->ReadColormap(lump); });
}

std::unique_ptr<const TranslucencyTable> PreviewInput::ReadTranslucencyTable(
    const std::optional<std::string>& lump) {
  const std::string wanted = lump ? LumpNameInCapitals(*lump) : std::string("TRANMAP");
  return std::make_unique<const TranslucencyTable>(
      Checked(name(), [&] { return file_->ReadTranslucencyTable(wanted); }));
}

bool PreviewInput::LumpIsTable(const std::string& lump) const {
  if (is_bare_table()) return true;
  const std::string wanted = LumpNameInCapitals(lump);
  for (const LumpEntry& entry : file_->entries()) {
    if (entry.HasName(wanted)) return entry.lump_size >= kTranslucencySize;
  }
  return false;
}

Flat PreviewInput::ReadFlat(std::string_view flat) {
  const std::string what = "the flat " + std::string(flat);
  if (is_bare_colormap() || is_bare_table()) {
    Refuse(Quoted(name()) +
           (is_bare_table() ? " is a bare translucency table" : " is a bare COLORMAP lump") +
           " and holds no flats; " + what + " is read from an archive such as the game's IWAD");
  }
  const LumpEntry& entry = Checked(name(), [&]() -> const LumpEntry& {
    const LumpEntry& found = FindFlat(file_->entries(), flat, name());
    CheckLumpExtent(found, input_.size(), 0, what, name());
    return found;
  });
  if (entry.lump_size != static_cast<std::int32_t>(kFlatSize)) {
    Refuse(what + " of " + Quoted(name()) + " has " + std::to_string(entry.lump_size) +
           " bytes; a flat has " + std::to_string(kFlatSize) + " (64 x 64)");
  }
  Flat pixels;
  Checked(name(), [&] {
    input_.Read(entry.data_offset, pixels);
    return 0;
  });
  return pixels;
}

}  // namespace radeziz::preview
