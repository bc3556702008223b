/*
 * Opens an archive, a bare lump or standard input and hands out the colour maps, translucency
 * tables and flats in it. Construction gets the input first and then its directory into file_,
 * which the reading methods below rely on. A RunFailure from the layers beneath is caught here and
 * turned into a Refuse with a message for the user, mostly through Checked and RefuseFor.
 */
#include "preview/preview_input.h"

#include <memory>

#include "base/program_failure.h"
#include "files/file_name.h"
#include "wad/wad_directory.h"
#include "wad/wad_failure.h"

namespace radeziz::preview {
namespace {

// A read of the file that failed is said with the system's words; the checked directory
// reader (wad/) fails with a whole sentence for the user, which the preview gives as its
// refusal.
[[noreturn]] void RefuseFor(const RunFailure& failure, const std::string& name) {
  Refuse(InputFailureText(failure, name));
}

// The trailing decltype keeps a reference result a reference, where plain auto would copy it;
// ReadFlat gets its directory entry this way.
template <typename Call>
auto Checked(const std::string& name, Call call) -> decltype(call()) {
  try {
    return call();
  } catch (const RunFailure& failure) {
    RefuseFor(failure, name);
  }
}

MapInput Opened(FileTable& files, Environment* environment, int number, const std::string& name,
                const std::string& path) {
  // Standard input is decided by name alone, before any search, so path and environment play no
  // part in it.
  if (name == kStandardInputName) return ReadWholeStandardInput(files, number);
  try {
    if (environment != nullptr) return MapInput::OpenSearching(files, *environment, number, name);
    return MapInput::Open(files, number, name, path);
  } catch (const RunFailure& failure) {
    // A name with a slash or backslash is reported as a plain path, without a list of searched
    // places, even when an environment was given.
    const bool searched = environment != nullptr && name.find_first_of("/\\") == std::string::npos;
    // A failure that carries the system's own words is not treated as missing, so those words
    // reach the user through RefuseFor.
    const bool missing =
        failure.number == FailureNumber::kFileNotFound && failure.detail.system_text.empty();
    // Where it was looked for.
    if (missing && searched) Refuse(failure.detail.explanation);
    if (missing) {
      Refuse("cannot open " + Quoted(name) + ": " +
             std::string(FailureMessage(FailureNumber::kFileNotFound)));
    }
    RefuseFor(failure, name);
  }
}

}  // namespace

MapInput ReadWholeStandardInput(FileTable& files, int number) {
  try {
    return MapInput::ReadStandardInput(files, number);
  } catch (const RunFailure& failure) {
    RefuseFor(failure, kStandardInputName);
  }
}

PreviewInput::PreviewInput(FileTable& files, FileReader& /*reader*/, Environment* environment,
                           int number, std::string name, std::string path)
    : input_(Opened(files, environment, number, name, path)) {
  // A negative size marks an input that is not a regular file. This has to come before
  // ReadDirectory, which works on the same input.
  if (input_.size() < 0) Refuse("cannot read " + Quoted(name) + ": not a regular file");
  ReadDirectory();
}

PreviewInput::PreviewInput(MapInput input) : input_(std::move(input)) { ReadDirectory(); }

void PreviewInput::ReadDirectory() {
  try {
    file_.emplace(input_);
    // Stays inside the try, so that a RunFailure from it gets the bare-lump sentence added by the
    // handler below.
    if (file_->form() == ColormapFile::Form::kNeither) file_->FailAsNoArchive();
  } catch (const RunFailure& failure) {
    // Failed reads, and failures without an explanation, are worded by RefuseFor; the others
    // already explain themselves and keep their text.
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

// The notes are replaced only after a successful read, since Checked does not return on failure;
// they then describe the latest map read.
Colormap PreviewInput::ReadColormap(const std::string& lump) {
  const ColormapLump read = Checked(name(), [&] { return file_->ReadColormap(lump); });
  notes_ = file_->Notes(read);
  return read.map;
}

// A given name is put in capitals before the lookup; without one the lump TRANMAP is read.
std::unique_ptr<const TranslucencyTable> PreviewInput::ReadTranslucencyTable(
    const std::optional<std::string>& lump) {
  const std::string wanted = lump ? LumpNameInCapitals(*lump) : std::string("TRANMAP");
  return std::make_unique<const TranslucencyTable>(
      Checked(name(), [&] { return file_->ReadTranslucencyTable(wanted); }));
}

// Judges by size alone and reads no lump data. The first entry with the name decides, and an
// absent name gives false.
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
  // The extent is checked against the input's size before the entry is used, so a directory entry
  // pointing past the end is refused before its data is read.
  const LumpEntry& entry = Checked(name(), [&]() -> const LumpEntry& {
    const LumpEntry& found = FindFlat(file_->entries(), flat, name());
    CheckLumpExtent(found, input_.size(), 0, what, name());
    return found;
  });
  // The size must match exactly: 64 x 64 is 4096 bytes, so a lump of 4160 is refused rather than
  // cut short.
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
