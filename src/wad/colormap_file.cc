#include "wad/colormap_file.h"

#include <algorithm>
#include <array>

#include "wad/wad_directory.h"
#include "wad/wad_failure.h"

namespace radeziz {

ColormapFile::ColormapFile(MapInput& input) : input_(&input) {
  const std::int64_t size = input.size();
  const std::string& name = input.name();
  if (size < 0) {
    FailOn(FailureNumber::kBadFileMode, name, "cannot read " + Quoted(name) + ": not a plain file");
  }
  std::array<std::uint8_t, kWadHeaderSize> bytes{};
  if (size >= static_cast<std::int64_t>(kWadHeaderSize)) input.Read(0, bytes);
  header_ = WadHeader::Decode(bytes);
  if (size >= static_cast<std::int64_t>(kWadHeaderSize) && header_.IsWadArchive()) {
    form_ = Form::kArchive;
    const DirectoryPlace place = LocateDirectory(header_, size, name);
    std::vector<std::uint8_t> directory(place.bytes());  // within the file: checked
    input.Read(place.offset, directory);
    entries_ = DecodeDirectory(directory);
  } else if (size == kColormapSize) {
    form_ = Form::kBareColormap;
  } else if (size == kTranslucencySize) {
    form_ = Form::kBareTable;
  }
}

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

ColormapFile::Choice ColormapFile::ChooseColormaps(const std::optional<std::string>& lump) const {
  if (lump) {
    const std::string wanted = LumpNameInCapitals(*lump);
    if (form_ != Form::kArchive || !HasLump(wanted)) return {};
    return {{wanted}, false};
  }
  if (HasLump(kColormapLumpName)) return {{kColormapLumpName}, false};
  return {MarkedColormaps(), true};
}

Colormap ColormapFile::ReadColormap(std::string_view lump) const {
  if (form_ == Form::kBareTable) {
    FailOn(FailureNumber::kBadFileMode, name(),
           Quoted(name()) + " is a bare translucency table (" + std::to_string(kTranslucencySize) +
               " bytes), not a colour map");
  }
  Colormap map{};
  std::int64_t offset = 0;
  if (form_ != Form::kBareColormap) {
    const LumpEntry& found = FindLump(entries_, lump, name());
    CheckLumpExtent(found, size(), kColormapSize, "the " + std::string(lump) + " lump", name());
    offset = found.data_offset;
  }
  input_->Read(offset, map);
  return map;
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
