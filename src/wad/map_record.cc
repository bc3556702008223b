/*
 * Writes and reads back the text record that ties each colour map lump to the digest of its
 * palette. A writer reads the old lines with ParseMapRecord, replaces or adds its own with
 * PutMapRecordLine, and turns them into bytes with MapRecordText; CommandLine makes the command
 * part fit on one line. RecordedPalette goes the other way, from an archive's directory to one
 * digest. Parsing skips what it does not understand, so a foreign lump yields no lines rather than
 * a failure.
 */
#include "wad/map_record.h"

#include <algorithm>

#include "base/sha256.h"
#include "wad/wad_directory.h"

namespace radeziz {
namespace {

constexpr char kComment[] =
    "# radeziz-gen: the palette (SHA-256) each colour map of this archive was made for\n";

// A record holds a line per colour map: far less than this; a larger lump is someone else's.
constexpr std::int32_t kLargestRecord = 64 * 1024;

// Upper-case digits are refused, so equal digests are also equal as strings.
bool IsDigest(std::string_view text) {
  return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// Lists the characters that need no quotes, so one nobody thought of, such as '~' or '$', gets
// quoted. An empty argument needs quotes too, or it would vanish from the command.
bool NeedsQuotes(std::string_view arg) {
  if (arg.empty()) return true;
  return !std::all_of(arg.begin(), arg.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("-_./:=,+@%").find(c) != std::string_view::npos;
  });
}

}  // namespace

std::vector<MapRecordLine> ParseMapRecord(std::span<const std::uint8_t> text) {
  std::vector<MapRecordLine> lines;
  const std::string whole(text.begin(), text.end());
  std::size_t start = 0;
  while (start < whole.size()) {
    std::size_t end = whole.find('\n', start);
    // A last line without a line end still counts: `end` becomes the size, `start` goes one past
    // it, and the loop stops.
    if (end == std::string::npos) end = whole.size();
    std::string line = whole.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::size_t first = line.find(' ');
    // Refuses a line with no space, one that begins with a space, and a first word longer than a
    // lump name can be.
    if (first == std::string::npos || first == 0 || first > kLumpNameSize) continue;
    const std::size_t second = line.find(' ', first + 1);
    // Without a second space, `second` is npos and the length comes out huge; substr cuts it at
    // the line's end. So a line of just lump and digest is accepted, with an empty command.
    const std::string digest = line.substr(first + 1, second - first - 1);
    if (!IsDigest(digest)) continue;
    lines.push_back({line.substr(0, first), digest,
                     second == std::string::npos ? "" : line.substr(second + 1)});
  }
  return lines;
}

std::vector<std::uint8_t> MapRecordText(const std::vector<MapRecordLine>& lines) {
  std::string text = kComment;
  for (const MapRecordLine& line : lines) {
    text += line.lump + " " + line.palette_sha256 + " " + line.command + "\n";
  }
  return {text.begin(), text.end()};
}

void PutMapRecordLine(std::vector<MapRecordLine>& lines, MapRecordLine line) {
  // Only the first line of that lump is replaced, which is also the one RecordedPalette answers
  // from. Names are compared exactly, letter case included.
  for (MapRecordLine& old : lines) {
    if (old.lump == line.lump) {
      old = std::move(line);
      return;
    }
  }
  lines.push_back(std::move(line));
}

std::string PaletteDigest(const Palette& palette) { return Sha256Hex(palette); }

std::string CommandLine(std::string_view program, const std::vector<std::string>& args) {
  std::string text(program);
  for (const std::string& arg : args) {
    text += ' ';
    if (!NeedsQuotes(arg)) {
      text += arg;
      continue;
    }
    text += '\'';
    for (char c : arg) {
      // A line end would end the record's line; a quote ends the quoted text.
      if (c == '\'') {
        // Inside single quotes a shell has no escape, so the quoted text is closed, an escaped
        // quote added and the text opened again: it's becomes 'it'\''s'.
        text += "'\\''";
      } else if (c == '\n' || c == '\r') {
        text += '?';
      } else {
        text += c;
      }
    }
    text += '\'';
  }
  return text;
}

std::optional<std::string> RecordedPalette(const ColormapFile& file, std::string_view lump) {
  if (file.form() != ColormapFile::Form::kArchive) return std::nullopt;
  const LumpEntry* entry = FindLumpIfAny(file.entries(), kMapRecordLump);
  // These bounds come before the buffer is made, so a damaged directory entry can ask for no more
  // than 64 KiB. The sum is taken in 64 bits, because offset and size together could overflow 32.
  if (entry == nullptr || entry->data_offset < 0 || entry->lump_size < 0 ||
      entry->lump_size > kLargestRecord ||
      std::int64_t{entry->data_offset} + entry->lump_size > file.size()) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(entry->lump_size));
  file.input().Read(entry->data_offset, bytes);
  for (const MapRecordLine& line : ParseMapRecord(bytes)) {
    if (line.lump == lump) return line.palette_sha256;
  }
  return std::nullopt;
}

}  // namespace radeziz
