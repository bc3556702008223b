/*
 * Turns one generated lump into output bytes, as a fresh file or as an existing archive rebuilt
 * around it, and decides which existing files may be replaced. MapFileKind and TableFileKind judge
 * a file by its first four bytes and its size alone; CheckNothingElseReplaced then reads the
 * directory. Both ways of building an archive gather a list of named lumps in file order and end
 * in BuildLumpArchive. A refusal travels as an OutputRefusal until RefuseOutput words it for the
 * user.
 */
#include "gen/gen_output.h"

#include <array>

#include "base/program_failure.h"
#include "colour/translucency_table.h"
#include "output/lump_archive.h"
#include "wad/colormap_file.h"
#include "wad/wad_directory.h"
#include "wad/wad_failure.h"
#include "wad/wad_records.h"

namespace radeziz::gen {
namespace {

// A name field as text, up to its first zero byte.
std::string ShownName(const std::array<std::uint8_t, kLumpNameSize>& field) {
  std::string name(field.begin(), field.end());
  // A name that fills the whole field has no zero byte: find gives npos and substr keeps every
  // character.
  return name.substr(0, name.find('\0'));
}

// `lump` is tested besides the fixed names, so an archive made earlier under the same name of the
// user's choice still passes.
bool IsOneOfOurs(const LumpEntry& entry, const std::string& lump) {
  for (const char* ours : {"COLORMAP", "TRANMAP", "C_START", "C_END", kMapRecordLump}) {
    if (entry.HasName(ours)) return true;
  }
  return entry.HasName(lump);
}

// Six names give the first four, separated by commas, and then " and 2 more"; exactly four give no
// such ending.
std::string OtherLumpsText(const std::vector<std::string>& names) {
  constexpr std::size_t kNamed = 4;
  std::string text;
  for (std::size_t i = 0; i < names.size() && i < kNamed; ++i) {
    text += (i == 0 ? "" : ", ") + names[i];
  }
  if (names.size() > kNamed) text += " and " + std::to_string(names.size() - kNamed) + " more";
  return text;
}

}  // namespace

bool IsLumpFileName(const std::string& name) {
  // Without this test the unsigned subtraction below would wrap for a short name and substr would
  // throw.
  if (name.size() < 4) return false;
  std::string end = name.substr(name.size() - 4);
  for (char& c : end) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return end == ".lmp";
}

std::vector<std::uint8_t> OutputBytes(const std::string& name, const GeneratedLump& lump) {
  if (IsLumpFileName(name)) return {lump.data.begin(), lump.data.end()};
  // The record is a named local because the list below refers to its bytes until the archive is
  // built.
  const std::vector<std::uint8_t> record = MapRecordText({lump.record});
  // The map comes first, before the record.
  std::vector<NamedLump> lumps;
  // With boom the order is C_START, map, C_END, record; without it, map and record only.
  if (lump.boom) lumps.push_back({"C_START", {}});
  lumps.push_back({lump.name, lump.data});
  if (lump.boom) lumps.push_back({"C_END", {}});
  lumps.push_back({kMapRecordLump, record});
  return BuildLumpArchive(lumps);
}

namespace {

// A WAD archive or a bare lump of `lump_size` bytes, called `lump_kind` in the refusal.
OutputKind ArchiveOrLump(const std::string& lump_kind, std::int64_t lump_size) {
  // The size is captured by value, since the check runs after this function has returned.
  return {"a WAD archive", "neither a WAD archive nor " + lump_kind, 4,
          [lump_size](std::span<const std::uint8_t> start, std::int64_t size) {
            // The length is tested first, so a shorter start is never indexed past its end. The
            // header bytes after these four are zero, so only the identification can decide here.
            const bool is_archive =
                start.size() == 4 && WadHeader::Decode(std::array<std::uint8_t, kWadHeaderSize>{
                                                           start[0], start[1], start[2], start[3]})
                                         .IsWadArchive();
            // A bare lump has no identification, so any file of exactly this size passes as one.
            return is_archive || size == lump_size;
          }};
}

}  // namespace

OutputKind MapFileKind() { return ArchiveOrLump("a colour map lump", kColormapSize); }

OutputKind TableFileKind() { return ArchiveOrLump("a translucency table lump", kTranslucencySize); }

void CheckNothingElseReplaced(FileTable& files, int number, const OutputName& output,
                              const std::string& lump) {
  // Both are declared outside the try because the refusal is worded after the file has been
  // closed.
  std::vector<std::string> others;
  std::size_t count = 0;
  try {
    MapInput input = MapInput::Open(files, number, output.shown, output.path);
    try {
      const ColormapFile file(input);
      count = file.entries().size();
      for (const LumpEntry& entry : file.entries()) {
        if (!IsOneOfOurs(entry, lump)) others.push_back(ShownName(entry.name));
      }
    } catch (const RunFailure&) {
      // Closes the file number on the failing path too, then lets the outer handler turn the
      // failure into a refusal.
      input.Close();
      throw;
    }
    input.Close();
  } catch (const RunFailure& failure) {
    // The kind check let the file through as an archive: one whose directory cannot be read
    // may still hold a mod's lumps.
    throw OutputRefusal{
        "will not replace " + Quoted(output.shown) + ": " + FailureExplanation(failure), "", true};
  }
  // Names alone decide: an archive with several COLORMAP lumps and nothing foreign passes as well.
  if (others.empty()) return;
  // The count covers all lumps, the list only the foreign ones: COLORMAP, E1M1 and THINGS give "3
  // lumps, with E1M1, THINGS".
  throw OutputRefusal{"will not replace " + Quoted(output.shown) + ": it is a WAD archive of " +
                          std::to_string(count) + (count == 1 ? " lump" : " lumps") + ", with " +
                          OtherLumpsText(others) + ", which radeziz-gen does not write (--into " +
                          output.shown + " puts the map into it and keeps the rest)",
                      "", true};
}

// Reads every lump into memory, changes the map and the record there, and builds the whole archive
// anew. Nothing is written here, and `input` is left open for the caller to close.
IntoResult PutIntoArchive(MapInput& input, const GeneratedLump& lump) {
  const ColormapFile file(input);
  if (file.form() != ColormapFile::Form::kArchive) file.FailAsNoArchive();
  const std::vector<LumpEntry>& entries = file.entries();
  // data[i] belongs to entries[i] throughout; a marker's stays empty.
  std::vector<std::vector<std::uint8_t>> data(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // A marker has no data, wherever its offset points.
    if (entries[i].lump_size == 0) continue;
    // Must come before the resize, so that a damaged directory fails with the lump's name instead
    // of asking for a huge buffer.
    CheckLumpExtent(entries[i], file.size(), 0,
                    "lump " + std::to_string(i) + " (" + ShownName(entries[i].name) + ")",
                    file.name());
    data[i].resize(static_cast<std::size_t>(entries[i].lump_size));
    input.Read(entries[i].data_offset, data[i]);
  }

  IntoResult result;
  std::vector<MapRecordLine> record_lines;
  std::ptrdiff_t record = -1;
  bool between_markers = false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const LumpEntry& entry = entries[i];
    if (entry.HasName("C_START")) between_markers = true;
    if (entry.HasName("C_END")) between_markers = false;
    // In C_START, COLORMAP, C_END, COLORMAP, boom replaces only the second entry and a run without
    // it only the fourth. The search goes on after a match, so duplicates are all replaced.
    if (entry.HasName(lump.name) && between_markers == lump.boom) {
      data[i].assign(lump.data.begin(), lump.data.end());
      result.replaced = true;
    } else if (record < 0 && entry.HasName(kMapRecordLump)) {
      // Only the first record lump is parsed and rewritten; a later one is copied as it stands.
      record = static_cast<std::ptrdiff_t>(i);
      record_lines = ParseMapRecord(data[i]);
    }
  }
  // Where no record was found the lines start out empty, and the new text is made from this line
  // alone.
  PutMapRecordLine(record_lines, lump.record);
  const std::vector<std::uint8_t> record_text = MapRecordText(record_lines);

  std::vector<NamedLump> lumps;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // All eight bytes of the name field, so that nothing of a lump changes.
    const std::string name(entries[i].name.begin(), entries[i].name.end());
    lumps.push_back({name, static_cast<std::ptrdiff_t>(i) == record
                               ? std::span<const std::uint8_t>(record_text)
                               : std::span<const std::uint8_t>(data[i])});
  }
  if (!result.replaced) {
    if (lump.boom) lumps.push_back({"C_START", {}});
    lumps.push_back({lump.name, lump.data});
    if (lump.boom) lumps.push_back({"C_END", {}});
  }
  // Comes after the added map, so a new record is the last lump.
  if (record < 0) lumps.push_back({kMapRecordLump, record_text});
  // An IWAD stays one.
  std::array<std::uint8_t, 4> identification{};
  input.Read(0, identification);
  // The four bytes have no terminator, so the view needs its length given.
  result.bytes = BuildLumpArchive(
      lumps, std::string_view(reinterpret_cast<const char*>(identification.data()), 4));
  return result;
}

void RefuseOutput(const OutputRefusal& refusal) {
  // The advice continues the sentence after a semicolon, so a forcible message must not end in a
  // full stop.
  Refuse(refusal.message + (refusal.forcible ? "; use --force to replace it" : ""), refusal.note);
}

}  // namespace radeziz::gen
