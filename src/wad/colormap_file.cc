/*
 * Settles once, on construction, whether an input is an archive, a bare colour map, a bare table
 * or neither, and answers every later question from that form and the directory kept in memory.
 * The constructor reads only the header and the directory; the bytes of a lump are fetched when a
 * read method asks for them. Those methods look the name up in the stored entries, check the
 * lump's extent and size, and only then read. A caller may let ChooseColormaps pick names, pass
 * each to ReadColormap, and give the result to Notes for the remarks to show beside it.
 */
#include "wad/colormap_file.h"

#include <algorithm>
#include <array>
#include <span>

#include "base/words.h"
#include "wad/wad_directory.h"
#include "wad/wad_failure.h"

namespace radeziz {

namespace {

std::string Bytes(std::int64_t count) { return Plural(static_cast<long>(count), "byte", "bytes"); }

std::string Tables(std::int64_t count) {
  return Plural(static_cast<long>(count), "table", "tables");
}

}  // namespace

// A table cut short does not count: 8500 bytes give 33 tables, and extra_bytes() then reports the
// other 52. The cap is applied before the narrowing to int, so a huge lump size cannot overflow.
int ColormapTables(std::int64_t lump_size) {
  return static_cast<int>(std::min<std::int64_t>(lump_size / kColourCount, kTableCount));
}

std::vector<std::string> ColormapFile::Notes(const ColormapLump& lump) const {
  std::vector<std::string> notes;
  if (form_ == Form::kBareColormap && header_.IsWadArchive()) {
    notes.push_back(Quoted(name()) + " begins with " +
                    std::string(header_.identification.begin(), header_.identification.end()) +
                    " but is no valid WAD archive (its directory lies outside it): it is read "
                    "as a bare lump");
  }
  const std::string what =
      form_ == Form::kArchive ? "the " + lump.name + " lump of " + Quoted(name()) : Quoted(name());
  if (lump.tables == kTableCount - 1) {
    notes.push_back(what + " holds 33 tables (" + Bytes(lump.lump_size) +
                    "), as older maps do: it has no table 33, the all-dark one");
  } else if (lump.tables == kFewestTables) {
    notes.push_back(what + " holds 32 tables (" + Bytes(lump.lump_size) +
                    "): it has neither table 32, the invulnerability table, nor table 33, the "
                    "all-dark one");
  }
  const std::int64_t extra = lump.extra_bytes();
  if (extra > 0) {
    // With 34 tables read, 9216 bytes leave 512, told as 2 tables more than a colour map has. With
    // 9004 bytes the 300 left are neither whole tables nor less than one, so only their count is
    // told.
    notes.push_back(what + " has " + Bytes(extra) + " past its " + Tables(lump.tables) +
                    (lump.tables == kTableCount && extra % kColourCount == 0
                         ? " (" + Tables(extra / kColourCount) + " more than a colour map has)"
                     : lump.tables < kTableCount || extra < kColourCount
                         ? ", less than a whole table"
                         : "") +
                    ", which are not read");
  }
  return notes;
}

ColormapFile::ColormapFile(MapInput& input) : input_(&input) {
  const std::int64_t size = input.size();
  const std::string& name = input.name();
  if (size < 0) {
    FailOn(FailureNumber::kBadFileMode, name, "cannot read " + Quoted(name) + ": not a plain file");
  }
  // Zero-filled, so that a file shorter than a header still decodes to something definite;
  // FailAsNoArchive uses header_ later whatever the form.
  std::array<std::uint8_t, kWadHeaderSize> bytes{};
  if (size >= static_cast<std::int64_t>(kWadHeaderSize)) input.Read(0, bytes);
  header_ = WadHeader::Decode(bytes);
  const std::int64_t bare_least = std::int64_t{kFewestTables} * kColourCount;
  if (size >= static_cast<std::int64_t>(kWadHeaderSize) && header_.IsWadArchive()) {
    DirectoryPlace place;
    try {
      place = LocateDirectory(header_, size, name);
    } catch (const RunFailure&) {
      // No valid archive: a bare lump whose first bytes happen to spell PWAD is one still,
      // where it is the size of whole tables; any other size is a broken archive.
      if (size >= bare_least && size <= kColormapSize && size % kColourCount == 0) {
        // The sizes that get here are 8192, 8448 and 8704 bytes. entries_ stays empty, and the
        // header is kept because Notes tells of its misleading first bytes.
        form_ = Form::kBareColormap;
        return;
      }
      // A file of exactly kTranslucencySize bytes that starts as an archive ends here too: once
      // the header has matched, the test for a bare table is not tried.
      throw;
    }
    form_ = Form::kArchive;
    // Must come before the reserve below, which takes memory in proportion to the count that the
    // header claims.
    if (place.count > kMostDirectoryEntries) {
      FailOn(FailureNumber::kBadRecordNumber, name,
             "the directory of " + Quoted(name) + " lists " + std::to_string(place.count) +
                 " lumps, more than the " + std::to_string(kMostDirectoryEntries) +
                 " that are read");
    }
    entries_.reserve(static_cast<std::size_t>(place.count));
    std::vector<std::uint8_t> block;
    // Each block holds a whole number of entries, so none is split between two reads. An empty
    // directory reads nothing and still leaves the form kArchive.
    for (std::int64_t at = 0; at < place.count;) {
      const std::int64_t count = std::min<std::int64_t>(
          place.count - at, static_cast<std::int64_t>(kDirectoryBlockSize / kLumpEntrySize));
      block.resize(static_cast<std::size_t>(count) * kLumpEntrySize);  // within the file: checked
      input.Read(place.offset + at * static_cast<std::int64_t>(kLumpEntrySize), block);
      const std::vector<LumpEntry> decoded = DecodeDirectory(block);
      entries_.insert(entries_.end(), decoded.begin(), decoded.end());
      at += count;
    }
  } else if (size == kTranslucencySize) {
    // Tested before the colour map's lower bound, which 65536 bytes would also pass. Files under
    // 8192 bytes match neither test and stay kNeither.
    form_ = Form::kBareTable;
  } else if (size >= bare_least) {
    form_ = Form::kBareColormap;
  }
}

// The two checks come first so that their more exact failure is the one reported; the last call
// keeps the promise not to return if both pass.
void ColormapFile::FailAsNoArchive() const {
  CheckArchiveSize(size(), name());
  LocateDirectory(header_, size(), name());
  // A header that reads as an archive's makes the file one; never reached for kNeither.
  FailOn(FailureNumber::kBadFileMode, name(),
         Quoted(name()) + " is not a WAD archive: it does not start with PWAD or IWAD");
}

bool ColormapFile::HasLump(std::string_view lump) const {
  if (form_ == Form::kBareColormap) return lump == "COLORMAP";
  return CountLumps(lump) > 0;
}

int ColormapFile::CountLumps(std::string_view lump) const {
  return static_cast<int>(
      std::count_if(entries_.begin(), entries_.end(),
                    [lump](const LumpEntry& entry) { return entry.HasName(lump); }));
}

// A C_END without a start changes nothing, and a C_START without an end takes in the rest of the
// directory. Several sets are joined into one list, and repeated names are kept, though
// ReadColormap finds only the first lump of a name.
std::vector<std::string> ColormapFile::MarkedColormaps() const {
  std::vector<std::string> names;
  bool in_set = false;
  for (const LumpEntry& entry : entries_) {
    if (entry.HasName(kColormapSetStart)) {
      in_set = true;
    } else if (entry.HasName(kColormapSetEnd)) {
      in_set = false;
    } else if (in_set) {
      names.push_back(LumpNameText(entry.name));
    }
  }
  return names;
}

// `marked` tells which rule was used, not that lumps were found: with no name given and no
// COLORMAP, it is true even when the list is empty.
ColormapFile::Choice ColormapFile::ChooseColormaps(const std::optional<std::string>& lump) const {
  if (lump) {
    const std::string wanted = LumpNameInCapitals(*lump);
    if (form_ != Form::kArchive || !HasLump(wanted)) return {};
    return {{wanted}, false};
  }
  if (HasLump(kColormapLumpName)) return {{kColormapLumpName}, false};
  return {MarkedColormaps(), true};
}

ColormapLump ColormapFile::ReadColormap(std::string_view lump_name) const {
  if (form_ == Form::kBareTable) {
    FailOn(FailureNumber::kBadFileMode, name(),
           Quoted(name()) + " is a bare translucency table (" + std::to_string(kTranslucencySize) +
               " bytes), not a colour map");
  }
  ColormapLump lump;
  lump.name = lump_name;
  std::int64_t offset = 0;
  lump.lump_size = size();
  std::string what = Quoted(name());
  // A bare lump skips the lookup: its offset stays 0, its size is the file's, and `lump_name` is
  // merely copied into the result.
  if (form_ != Form::kBareColormap) {
    const LumpEntry& found = FindLump(entries_, lump_name, name());
    CheckLumpExtent(found, size(), 0, "the " + lump.name + " lump", name());
    offset = found.data_offset;
    lump.lump_size = found.lump_size;
    what = "the " + lump.name + " lump of " + what;
  }
  lump.tables = ColormapTables(lump.lump_size);
  if (lump.tables < kFewestTables) {
    FailOn(FailureNumber::kInputPastEndOfFile, name(),
           what + " has " + Bytes(lump.lump_size) + ", " + Tables(lump.tables) + " of " +
               std::to_string(kColourCount) + " bytes; a colour map has at least " +
               std::to_string(kFewestTables) + " (" +
               Bytes(std::int64_t{kFewestTables} * kColourCount) + ")");
  }
  // ColormapTables gives at most 34, so the span fits the map. With 33 tables, 8448 bytes are
  // filled and the last 256 keep the zeros they were made with.
  input_->Read(offset,
               std::span(lump.map).first(static_cast<std::size_t>(lump.tables) * kColourCount));
  return lump;
}

bool ColormapFile::HoldsTranslucencyTable() const {
  return form_ == Form::kBareTable ||
         (form_ == Form::kArchive && !HasLump("COLORMAP") && HasLump("TRANMAP"));
}

TranslucencyTable ColormapFile::ReadTranslucencyTable(std::string_view lump) const {
  TranslucencyTable table{};
  std::int64_t offset = 0;
  if (form_ == Form::kArchive) {
    const std::string what = "the " + std::string(lump) + " lump";
    const LumpEntry& found = FindLump(entries_, lump, name());
    CheckLumpExtent(found, size(), 0, what, name());
    // The read below always asks for a full table, so a shorter lump would otherwise be filled up
    // with bytes that follow it in the archive.
    if (found.lump_size != kTranslucencySize) {
      FailOn(FailureNumber::kBadRecordNumber, name(),
             what + " of " + Quoted(name()) + " has " + std::to_string(found.lump_size) +
                 " bytes, not the " + std::to_string(kTranslucencySize) +
                 " of a translucency table" +
                 (found.lump_size == kColormapSize ? " (it is a colour map's size)" : ""));
    }
    offset = found.data_offset;
  } else if (form_ != Form::kBareTable) {
    FailOn(FailureNumber::kBadFileMode, name(),
           Quoted(name()) + " is no WAD archive, so it holds no lump " + std::string(lump) +
               (form_ == Form::kBareColormap ? ": it is a bare colour map lump" : ""));
  }
  input_->Read(offset, table);
  return table;
}

}  // namespace radeziz
