// Feeds arbitrary bytes to the source phase as the one source archive: it must refuse, fail
// with a failure number, or find a COLORMAP entry, and never read out of bounds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/failure.h"
#include "console/console.h"
#include "files/file_table.h"
#include "script/script_reader.h"
#include "support/fake_platform.h"
#include "wad/source_archives.h"

namespace {

class TextSource : public radeziz::ByteSource {
 public:
  explicit TextSource(std::string_view text) : text_(text) {}
  std::size_t ReadBlock(std::span<std::uint8_t> buffer) override {
    std::size_t count = std::min(buffer.size(), text_.size());
    std::copy_n(text_.begin(), count, buffer.begin());
    text_.remove_prefix(count);
    return count;
  }

 private:
  std::string_view text_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace radeziz;
  testing::FakeFileSystem fs;
  fs.AddFile("/work/a.wad", std::vector<std::uint8_t>(data, data + size));
  testing::FakeTerminal terminal;
  Console console(terminal, OutputTarget::kByteStream, 80);
  FileTable files(fs);
  TextSource script("a.wad\r\n");
  ScriptReader reader(script);
  WadList wad_list;
  try {
    if (OpenSourceArchives(1, reader, files, console, wad_list) == SourcePhaseOutcome::kLocated) {
      // The recorded start is the found entry's data offset plus one.
      if (wad_list.size() != 2) __builtin_trap();
    }
  } catch (const RunFailure& failure) {
    if (failure.number != FailureNumber::kBadRecordNumber) __builtin_trap();
  }
  return 0;
}
