// An input of the preview: a WAD archive, a bare COLORMAP lump of 32 to 34 tables (a
// COLORMAP.lmp) or a bare 65,536-byte translucency table (a TRANMAP.lmp),
// a wad/map_input.h read by wad/colormap_file.h, with the preview's own words for a file that
// cannot be opened or read and for the flats it draws. Its refusals are ProgramFailures
// (base/program_failure.h), which RunPreview alone catches.
// The file is a numbered file of the shared file table, so its name follows the same rules and
// letter-case matching as radeziz's sources; "-" is standard input, read whole first, so that
// a pipe can be read at any position.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "files/file_table.h"
#include "preview/game_lumps.h"
#include "wad/colormap_file.h"
#include "wad/map_input.h"

namespace radeziz::preview {

// Standard input read whole (MapInput::ReadStandardInput); refuses, naming it "-", where it
// cannot be read.
MapInput ReadWholeStandardInput(FileTable& files, int number);

class PreviewInput {
 public:
  // Opens the file `name`, as the user wrote it (or `path`, where it was found, when given),
  // under file `number` of `files`, and reads its directory; "-" reads standard input. With
  // an `environment`, a name without a folder that is not here is looked for where Doom
  // engines look for their IWADs (MapInput::OpenSearching). Refuses (naming `name`) a file
  // that cannot be opened or read, one that is neither a WAD archive nor a bare colour map or
  // table, and a directory that lies outside the file.
  PreviewInput(FileTable& files, FileReader& reader, Environment* environment, int number,
               std::string name, std::string path = "");
  // The same over standard input, read already.
  explicit PreviewInput(MapInput input);
  // Its reader reads through the input this object holds, which therefore stays where it was
  // made.
  PreviewInput(const PreviewInput&) = delete;
  PreviewInput& operator=(const PreviewInput&) = delete;

  MapInput& input() { return input_; }
  const std::string& name() const { return input_.name(); }
  FileIdentity identity() const { return input_.identity(); }
  // A bare COLORMAP lump rather than an archive.
  bool is_bare_colormap() const { return file_->form() == ColormapFile::Form::kBareColormap; }
  // A bare translucency table rather than an archive.
  bool is_bare_table() const { return file_->form() == ColormapFile::Form::kBareTable; }
  // A bare table, or an archive with a TRANMAP lump and no COLORMAP: the preview draws a
  // translucency table of it.
  bool holds_table() const { return file_->HoldsTranslucencyTable(); }

  bool HasLump(std::string_view lump) const;
  // The colour maps it offers (ColormapFile::ChooseColormaps).
  ColormapFile::Choice ChooseColormaps(const std::optional<std::string>& lump) const;
  // The lump `lump` (a bare lump whatever it is called), by the one size rule
  // (colormap_file.h): the tables a lump of 32 or 33 holds, the rest zeros, with what its size
  // tells in notes(); refuses where it cannot be read.
  Colormap ReadColormap(const std::string& lump);
  const std::vector<std::string>& notes() const { return notes_; }
  // The table of `lump` (TRANMAP where none is named; a bare table whatever it is called);
  // refuses one that is not 65,536 bytes. On the heap, and read out of line, so that a
  // colour map's run keeps a small stack in little memory.
  std::unique_ptr<const TranslucencyTable> ReadTranslucencyTable(
      const std::optional<std::string>& lump);
  // Whether the archive's lump `lump` (in capitals) has at least a table's 65,536 bytes, so
  // that it is drawn as a translucency table; a bare table is one.
  bool LumpIsTable(const std::string& lump) const;
  // The flat called `flat` (letter case aside) among the flats; refuses when there is none,
  // or when it is not exactly kFlatSize bytes.
  Flat ReadFlat(std::string_view flat);

 private:
  // Reads the header and, for an archive, the directory; refuses a file of neither form.
  void ReadDirectory();

  MapInput input_;
  std::optional<ColormapFile> file_;
  std::vector<std::string> notes_;
};

}  // namespace radeziz::preview
