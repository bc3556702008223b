// radeziz-check --map on a translucency table (Boom's TRANMAP and its kin): the table of the
// --map file, and its explanation against its palette reported as findings in the form
// FILE: severity: message [RZnnn], or as the JSON document "radeziz-tranmap/1". map_mode reads
// the files and decides which explanation a file gets.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "colour/tranmap_explanation.h"
#include "wad/colormap.h"
#include "wad/colormap_file.h"
#include "wad/palette.h"

namespace radeziz::check {

inline constexpr std::string_view kTranmapJsonFormat = "radeziz-tranmap/1";

// What the --map file holds when it holds a translucency table.
struct TableFile {
  bool archive = false;
  std::string source;  // "lump TRANMAP of a WAD archive", "a bare 65,536-byte lump"
  TranslucencyTable table{};
  std::optional<Palette> own_palette;    // an archive's first palette
  std::optional<Colormap> own_colormap;  // an archive's COLORMAP, named by --lump beside it
};

// The table of `file`: the lump `lump` names (letter case aside) where it has at least 65,536
// bytes, or without a name a bare table or an archive's TRANMAP where it holds no COLORMAP
// (ColormapFile::HoldsTranslucencyTable); nothing where the file is read as a colour map (a
// named lump shorter than a table, or missing, or named in a bare colour map). Fails as
// ColormapFile::ReadTranslucencyTable does, and as the archive's own palette and COLORMAP
// fail to be read.
std::optional<TableFile> ReadTableFile(const ColormapFile& file,
                                       const std::optional<std::string>& lump);

struct TranmapReport {
  std::string file;          // the name as given
  std::string path;          // the file read
  std::string source;        // TableFile::source
  std::string palette_path;  // the file the palette was read from
  colour::TranslucencyExplanation explanation;
};

// The report as text, or as the JSON document when `json`; `exit_status` is set to 0, or to 1
// where a finding is a warning.
std::string TranmapReportText(const TranmapReport& report, bool json, int& exit_status);

}  // namespace radeziz::check
