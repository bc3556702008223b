// Helpers for the preview tests: small WAD archives assembled in memory, a scratch folder,
// the synthetic palette and colour map that the tests draw, a PNG reader, and a way to run
// the built program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "preview/preview_image.h"

namespace radeziz::preview::testing {

struct FixtureLump {
  std::string name;  // at most 8 characters; shorter names are padded with zero bytes
  std::vector<std::uint8_t> data;
};

// An archive laid out as header, the lumps' data in order, then the directory. The setters
// overwrite single fields afterwards, to make damaged archives.
class WadImage {
 public:
  explicit WadImage(const std::vector<FixtureLump>& lumps,
                    std::string_view identification = "PWAD");

  void SetLumpCount(std::int32_t count);
  void SetDirectoryOffset(std::int32_t offset);
  void SetEntryOffset(int entry, std::int32_t offset);
  void SetEntrySize(int entry, std::int32_t size);
  void SetEntryName(int entry, std::string_view eight_bytes);  // exactly 8 bytes
  // Leaves out the last `count` bytes of the file.
  void Truncate(std::size_t count);

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  void WriteTo(const std::filesystem::path& path) const;

 private:
  std::size_t EntryAt(int entry) const;

  std::vector<std::uint8_t> bytes_;
  std::size_t directory_offset_ = 0;
};

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::filesystem::path Path(std::string_view name) const { return path_ / name; }
  // The names of the folder's entries, sorted.
  std::vector<std::string> Entries() const;

 private:
  std::filesystem::path path_;
};

// Colour i is (i, 255 - i, 7i mod 256): every colour differs from every other one, from
// kBackground and from kOutline.
Palette SyntheticPalette();
// Table t colour c is (7c + 13t + 1) mod 256: no table is the identity and no two agree.
ColorMap SyntheticMap();

Rgb PaletteColor(const Palette& palette, int index);
std::vector<std::uint8_t> Bytes(const Palette& palette);
std::vector<std::uint8_t> Bytes(const ColorMap& map);

// Decodes a PNG file that must be 8-bit RGB; a failure is reported as a test failure and
// leaves the image empty.
RgbImage ReadRgbPng(const std::filesystem::path& path);

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the built radeziz-preview with these arguments and waits for it.
ProgramRun RunProgram(const std::vector<std::string>& args);

}  // namespace radeziz::preview::testing
