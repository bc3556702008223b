// The findings about the sources: what each one is, as the job found it.
#include <algorithm>
#include <optional>
#include <vector>

#include "check/findings.h"
#include "check/map_words.h"
#include "files/file_table.h"
#include "job/source_phase.h"
#include "job/wad_list.h"
#include "wad/colormap_format.h"
#include "wad/map_record.h"
#include "wad/palette.h"
#include "wad/wad_records.h"

namespace radeziz::check {

namespace {

// Whether the cell `k` of a map taken from a colour map at `offset` lies at a position a file
// has: composition fails at the first one that does not.
bool AtAPosition(std::int32_t offset, int k) {
  const std::int64_t position = std::int64_t{WrappingAdd(offset, 1)} + k;
  return position >= 1 && position <= kHighestPosition;
}

// The cells composition reads before it fails at the first cell that lies at no position, in
// table order; every cell when none does.
int CellsRead(const CheckReport& report) {
  for (int k = 0; k < kColormapSize; ++k) {
    const int wad = report.coverage.cell_sources[static_cast<std::size_t>(k)];
    if (wad < 1 || static_cast<std::size_t>(wad) > report.sources.size()) continue;
    const SourceSurvey& found = report.sources[static_cast<std::size_t>(wad - 1)].survey;
    if (found.state == SourceState::kLocated && !AtAPosition(found.colormap_offset, k)) return k;
  }
  return kColormapSize;
}

// "A, B and C".
std::string NamesText(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

std::string Who(const SourceReport& source) {
  return Quote(source.name) + " (WAD " + std::to_string(source.wad) + ")";
}

// The source's palette against the one most sources have, and its COLORMAP lumps.
void AddPaletteFindings(Findings& f, const SourceReport& source, std::uint64_t at,
                        const std::string& who) {
  if (!source.palette) return;  // the checked reading refused the file: nothing to tell
  const int colormaps = source.palette->colormap_count;
  if (colormaps > 1) {
    f.Add(Code::kColormapsTwice, at,
          who + " holds " + std::to_string(colormaps) +
              " COLORMAP lumps: radeziz reads the first, engines use the last");
  }
  const Palette* own = SourcePalette(source);
  const int common = f.report().palette_wad;
  const std::optional<std::string>& made_for = source.palette->made_for;
  if (made_for && own != nullptr && *made_for != PaletteDigest(*own)) {
    f.Add(Code::kOtherPalette, at,
          "radeziz-gen made the COLORMAP of " + who +
              " for another palette than its own PLAYPAL (" + DigestText(*made_for) + " against " +
              DigestText(PaletteDigest(*own)) + "): its tables were made for another palette");
  }
  // A generated map without PLAYPAL is known by the digest of its palette.
  if (own == nullptr && made_for && common != 0) {
    const SourceReport& other = f.report().sources[static_cast<std::size_t>(common - 1)];
    const std::string theirs = PaletteDigest(*SourcePalette(other));
    if (*made_for != theirs) {
      f.Add(Code::kOtherPalette, at,
            "radeziz-gen made the COLORMAP of " + who + " for another palette than that of " +
                Who(other) + " (" + DigestText(*made_for) + " against " + DigestText(theirs) +
                "): its tables were made for another palette");
    }
    return;
  }
  if (own == nullptr) {
    f.Add(Code::kNoPalette, at,
          who + " has no PLAYPAL: its palette is unknown" +
              (f.report().sources.size() > 1
                   ? ", so its tables cannot be held against the other sources'"
                   : ""));
    return;
  }
  if (common == 0 || common == source.wad) return;
  const SourceReport& other = f.report().sources[static_cast<std::size_t>(common - 1)];
  const Palette& theirs = *SourcePalette(other);
  for (int colour = 0; colour < kColourCount; ++colour) {
    const Rgb mine = PaletteColour(*own, colour);
    const Rgb their = PaletteColour(theirs, colour);
    if (mine == their) continue;
    f.Add(Code::kOtherPalette, at,
          "the palette of " + who + " differs from that of " + Who(other) + " from colour " +
              std::to_string(colour) + " on (" + RgbText(mine) + " against " + RgbText(their) +
              "): its tables were made for another palette");
    return;
  }
}

// What the located sources' findings share, found once for all of them: each source's own
// part is then looked up, so that the findings cost no more per source as sources are added.
struct SharedFacts {
  int cells_read = 0;
  bool all_entered = false;
  // The cells of the map that come from each WAD, in table order; by WAD number.
  std::vector<std::vector<int>> cells_of;
};

SharedFacts FindSharedFacts(const CheckReport& report) {
  SharedFacts facts;
  facts.cells_read = CellsRead(report);
  facts.all_entered = std::all_of(report.rules.begin(), report.rules.end(),
                                  [](const RuleReport& rule) { return rule.coverage.entered; });
  facts.cells_of.resize(report.sources.size() + 1);
  const auto& sources = report.coverage.cell_sources;
  for (int k = 0; k < static_cast<int>(sources.size()); ++k) {
    const int wad = sources[static_cast<std::size_t>(k)];
    if (wad >= 1 && static_cast<std::size_t>(wad) < facts.cells_of.size()) {
      facts.cells_of[static_cast<std::size_t>(wad)].push_back(k);
    }
  }
  return facts;
}

// The first cell (in table order) of `cells` that lies at no position for a colour map at
// `offset`, if any: the cells at a position are those from one k to another.
std::optional<int> FirstCellAtNoPosition(const std::vector<int>& cells, std::int32_t offset) {
  if (cells.empty()) return std::nullopt;
  const std::int64_t start = WrappingAdd(offset, 1);
  if (!AtAPosition(offset, cells.front())) return cells.front();
  const std::int64_t last_k = std::int64_t{kHighestPosition} - start;
  const auto past = std::upper_bound(cells.begin(), cells.end(), last_k,
                                     [](std::int64_t k, int cell) { return k < cell; });
  if (past == cells.end()) return std::nullopt;
  return *past;
}

void AddLocatedSourceFindings(Findings& f, const SharedFacts& facts, const SourceReport& source,
                              std::uint64_t at, const std::string& who) {
  const SourceSurvey& found = source.survey;
  if (found.colormap_size < kColormapSize) {
    std::string from = found.colormap_size >= 0 ? " from " + Cell(found.colormap_size) + " on" : "";
    f.Add(Code::kShortColormap, at,
          "the COLORMAP lump of " + who + " holds " + std::to_string(found.colormap_size) +
              " bytes, fewer than " + Number(kColormapSize) + ": the cells" + from +
              " take the bytes that follow it in the file");
  }
  const std::int64_t start = found.colormap_offset;
  // Only cells that are read can read as 0: none when composition fails before the first.
  const std::vector<int>& cells = static_cast<std::size_t>(source.wad) < facts.cells_of.size()
                                      ? facts.cells_of[static_cast<std::size_t>(source.wad)]
                                      : facts.cells_of.front();
  const bool any_read = !cells.empty() && cells.front() < facts.cells_read;
  if (any_read && found.file_size >= 0 && start >= 0 && start + kColormapSize > found.file_size) {
    std::int64_t inside = found.file_size - start;
    f.Add(Code::kFileEndsInColormap, at,
          inside <= 0 ? "the COLORMAP of " + who + " begins at offset " + std::to_string(start) +
                            ", past the end of the file: every cell from it reads as 0"
                      : who + " ends " + std::to_string(inside) +
                            " bytes into its colour map: the cells from " +
                            Cell(static_cast<int>(inside)) + " on read as 0");
  }
  AddPaletteFindings(f, source, at, who);
  if (found.by_letter_case) {
    f.Add(Code::kLetterCase, at,
          who + " was found as " + Quote(found.path) + " only by ignoring letter case");
  }
  if (!source.used && facts.all_entered && f.report().analysis.end == ScriptEnd::kEnded) {
    f.Add(Code::kUnusedSource, at, "no cell of the map comes from " + who);
  }
  if (source.used) {
    // A cell at no valid position fails composition (the first such cell in table order).
    if (const std::optional<int> k = FirstCellAtNoPosition(cells, found.colormap_offset)) {
      f.Add(Code::kBadColormapStart, at,
            who + " says its COLORMAP begins at offset " + std::to_string(found.colormap_offset) +
                ", so " + Cell(*k) + " lies at no position in a file: " +
                RadezizFailsWith(FailureNumber::kBadRecordNumber) +
                " while reading the COLORMAP data",
            FailureNumber::kBadRecordNumber);
    }
  }
}

// "radeziz refuses the run with" the line the source phase prints for this refusal.
std::string Refuses(const SourceReport& source, SourceState state) {
  WadListEntry entry;
  entry.name = source.name;
  entry.state = state;
  return "radeziz refuses the run with \"" + RefusalLine(entry) + "\"";
}

void Sources(Findings& f) {
  const SharedFacts facts = FindSharedFacts(f.report());
  for (const SourceReport& source : f.report().sources) {
    const ScriptLine& line = f.lines()[source.line];
    const std::uint64_t at = f.LineOffset(line);
    const SourceSurvey& found = source.survey;
    const std::string who = Who(source);
    switch (found.state) {
      case SourceState::kMissing:
        f.Add(Code::kNotAWadFile, at,
              who + " names no file" + found.nearest_names + ": " + Refuses(source, found.state),
              std::nullopt, true);
        break;
      case SourceState::kNotWad:
        f.Add(Code::kNotAWadFile, at,
              who +
                  (found.file_size == 0
                       ? std::string(" is an empty file")
                       : " begins with " + Quote(found.identification) + ", not PWAD or IWAD") +
                  ": " + Refuses(source, found.state),
              std::nullopt, true);
        break;
      case SourceState::kNoColormap:
        f.Add(Code::kNoColormap, at,
              who + " has no lump named COLORMAP: " + Refuses(source, found.state), std::nullopt,
              true);
        if (!found.marked_colormaps.empty()) {
          const std::size_t count = found.marked_colormaps.size();
          f.Add(Code::kMarkedColormaps, at,
                who + " holds " + (count == 1 ? "the colour map " : "the colour maps ") +
                    NamesText(found.marked_colormaps) +
                    " between C_START and C_END, which radeziz does not read: a source gives "
                    "its COLORMAP (radeziz-check --map " +
                    source.name + (count == 1 ? " explains it)" : " explains them)"));
        }
        break;
      case SourceState::kFailed:
        if (found.failed_in_directory) {
          f.Add(Code::kBadDirectory, at,
                who + " says its directory begins at offset " +
                    std::to_string(found.directory_offset) +
                    ", which is no position in a file: " + RadezizFailsWith(*found.failure),
                found.failure);
        } else {
          std::string why;
          if (source.wad + 1 > kHighestFileNumber) {
            why = " (WAD " + Number(WadOfFileNumber(kHighestFileNumber + 1)) +
                  " and later have no file number)";
          } else if (found.failure == FailureNumber::kBadFileName) {
            why = " (the name rules refuse it)";
          }
          f.Add(Code::kSourceUnopenable, at,
                who + " cannot be opened or read" + why + ": " + RadezizFailsWith(*found.failure),
                found.failure);
        }
        break;
      case SourceState::kLocated:
        AddLocatedSourceFindings(f, facts, source, at, who);
        break;
      case SourceState::kNotReached:
        break;
    }
  }
}

}  // namespace

void AddSourceFindings(Findings& f) { Sources(f); }

}  // namespace radeziz::check
