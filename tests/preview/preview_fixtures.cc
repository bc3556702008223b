/*
 * Assembles WAD archives in memory, keeps a scratch folder, computes the synthetic palette and
 * map, decodes PNG files and runs the built program. The WadImage constructor lays out a whole
 * archive, and the setters then patch its bytes in place, so a test can damage one field and leave
 * the rest as it was. RunProgram captures the child's output in files inside a ScratchDir and
 * reads them back once the child has ended. Failures to write an archive, decode a PNG or start
 * the program are recorded as GoogleTest failures.
 */
#include "preview_fixtures.h"

#include <fcntl.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>

#include "gtest/gtest.h"
#include "wad/wad_records.h"

extern char** environ;

namespace radeziz::preview::testing {
namespace {

// Overwrites in place and never grows the vector, so four bytes must exist from `at` on.
void PutInt32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value) {
  WriteInt32(value, std::span(bytes).subspan(at).first<4>());
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

WadImage::WadImage(const std::vector<FixtureLump>& lumps, std::string_view identification) {
  // Room for the header comes first so that lump offsets count from the start of the file; its
  // fields are known only after the directory is placed.
  bytes_.resize(kWadHeaderSize);
  std::vector<LumpEntry> entries;
  for (const FixtureLump& lump : lumps) {
    LumpEntry entry;
    // Taken before the data is appended, so it is where this lump begins. Lumps of 5 and 3 bytes
    // start at kWadHeaderSize and kWadHeaderSize + 5, and the directory at kWadHeaderSize + 8.
    entry.data_offset = static_cast<std::int32_t>(bytes_.size());
    entry.lump_size = static_cast<std::int32_t>(lump.data.size());
    entry.name = FieldOf<kLumpNameSize>(lump.name);
    entries.push_back(entry);
    bytes_.insert(bytes_.end(), lump.data.begin(), lump.data.end());
  }
  directory_offset_ = bytes_.size();
  for (const LumpEntry& entry : entries) {
    const auto record = entry.Encode();
    bytes_.insert(bytes_.end(), record.begin(), record.end());
  }
  WadHeader header;
  header.identification = FieldOf<4>(identification);
  header.lump_count = static_cast<std::int32_t>(entries.size());
  header.directory_offset = static_cast<std::int32_t>(directory_offset_);
  const auto record = header.Encode();
  std::copy(record.begin(), record.end(), bytes_.begin());
}

// The count follows the 4-byte identification. Only the header changes; the directory keeps its
// records.
void WadImage::SetLumpCount(std::int32_t count) { PutInt32(bytes_, 4, count); }
void WadImage::SetDirectoryOffset(std::int32_t offset) { PutInt32(bytes_, 8, offset); }
void WadImage::SetEntryOffset(int entry, std::int32_t offset) {
  PutInt32(bytes_, EntryAt(entry), offset);
}
// Within a directory record the offset is at byte 0, the size at 4 and the name at 8.
void WadImage::SetEntrySize(int entry, std::int32_t size) {
  PutInt32(bytes_, EntryAt(entry) + 4, size);
}
void WadImage::SetEntryName(int entry, std::string_view eight_bytes) {
  std::copy_n(eight_bytes.begin(), kLumpNameSize, bytes_.begin() + EntryAt(entry) + 8);
}
// `count` must not exceed the current size, as the subtraction is unsigned. Patch entries before
// cutting into the directory, since the setters need their bytes to exist.
void WadImage::Truncate(std::size_t count) { bytes_.resize(bytes_.size() - count); }

std::size_t WadImage::EntryAt(int entry) const {
  // Uses the offset remembered by the constructor, so records are still found after
  // SetDirectoryOffset has changed the header.
  return directory_offset_ + static_cast<std::size_t>(entry) * kLumpEntrySize;
}

void WadImage::WriteTo(const std::filesystem::path& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes_.data()),
            static_cast<std::streamsize>(bytes_.size()));
  // A failed ASSERT_TRUE leaves only this function; the calling test goes on with the failure
  // recorded.
  ASSERT_TRUE(out.good()) << "cannot write fixture " << path;
}

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "radeziz-preview-XXXXXX");
  // mkdtemp replaces the X characters in the string itself, so `pattern` holds the real folder
  // name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchDir::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

Palette SyntheticPalette() {
  Palette palette;
  for (int i = 0; i < kColumns; ++i) {
    palette[3 * i] = static_cast<std::uint8_t>(i);
    palette[3 * i + 1] = static_cast<std::uint8_t>(255 - i);
    // The cast keeps the low 8 bits: for i = 255, 1785 becomes 249.
    palette[3 * i + 2] = static_cast<std::uint8_t>(7 * i);
  }
  return palette;
}

ColorMap SyntheticMap() {
  ColorMap map;
  for (int t = 0; t < kTables; ++t) {
    for (int c = 0; c < kColumns; ++c) {
      map[t * kColumns + c] = static_cast<std::uint8_t>(7 * c + 13 * t + 1);
    }
  }
  return map;
}

Rgb PaletteColor(const Palette& palette, int index) {
  return Rgb{palette[3 * index], palette[3 * index + 1], palette[3 * index + 2]};
}

std::vector<std::uint8_t> Bytes(const Palette& palette) {
  return std::vector<std::uint8_t>(palette.begin(), palette.end());
}
std::vector<std::uint8_t> Bytes(const ColorMap& map) {
  return std::vector<std::uint8_t>(map.begin(), map.end());
}

RgbImage ReadRgbPng(const std::filesystem::path& path) {
  png_image header;
  std::memset(&header, 0, sizeof header);
  header.version = PNG_IMAGE_VERSION;
  RgbImage image;
  if (png_image_begin_read_from_file(&header, path.c_str()) == 0) {
    ADD_FAILURE() << "cannot read PNG " << path << ": " << header.message;
    return image;
  }
  // The file's own format: colour, no alpha, 8 bits a channel, no palette.
  if (header.format != PNG_FORMAT_RGB) {
    ADD_FAILURE() << path << " is not 8-bit RGB (format " << header.format << ")";
    // A successful begin leaves read state allocated, which must be released here;
    // png_image_finish_read releases it itself.
    png_image_free(&header);
    return image;
  }
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(header));
  if (png_image_finish_read(&header, nullptr, pixels.data(), 0, nullptr) == 0) {
    ADD_FAILURE() << "cannot decode PNG " << path << ": " << header.message;
    return image;
  }
  image.width = static_cast<int>(header.width);
  image.height = static_cast<int>(header.height);
  image.pixels = std::move(pixels);
  return image;
}

ProgramRun RunProgram(const std::vector<std::string>& args) {
  // Must outlive the child and both reads below; the folder goes away on return.
  ScratchDir capture;
  const std::string out_path = capture.Path("stdout");
  const std::string err_path = capture.Path("stderr");

  std::vector<std::string> argv_strings = {RADEZIZ_PREVIEW_EXECUTABLE};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // Pointers are taken only once argv_strings is complete, because a later insertion could move
  // the strings.
  for (std::string& arg : argv_strings) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  ProgramRun run;
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number instead of setting errno. The status then stays -1.
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(spawned);
    return run;
  }
  int wait_status = 0;
  while (waitpid(pid, &wait_status, 0) < 0) {
    if (errno != EINTR) {
      ADD_FAILURE() << "waitpid failed: " << std::strerror(errno);
      return run;
    }
  }
  // A normal exit gives its own code, and death by a signal gives 128 plus the signal number: 134
  // for signal 6.
  run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  run.out = ReadWholeFile(out_path);
  run.err = ReadWholeFile(err_path);
  return run;
}

}  // namespace radeziz::preview::testing
