// Feeds arbitrary bytes to the source phase as the one source archive: it must refuse, fail
// with a failure number, or find a COLORMAP entry, and never read out of bounds.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/failure.h"
#include "console/console.h"
#include "files/file_table.h"
#include "job/source_phase.h"
#include "script/script_reader.h"
#include "support/failure_of.h"
#include "support/fake_platform.h"
#include "support/memory_source.h"
#include "wad/wad_directory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace radeziz;
  testing::FakeFileSystem fs;
  fs.AddFile("/work/a.wad", std::vector<std::uint8_t>(data, data + size));
  testing::FakeTerminal terminal;
  Console console(terminal, OutputTarget::kByteStream, 80);
  FileTable files(fs);
  testing::MemorySource script("a.wad\r\n");
  ScriptReader reader(script);
  WadList wad_list;
  const std::optional<FailureNumber> failure = testing::FailureOf([&] {
    if (OpenSourceArchives(1, reader, files, console, wad_list) == SourcePhaseOutcome::kLocated) {
      // The recorded start is the found entry's data offset plus one.
      if (wad_list.size() != 2) __builtin_trap();
    }
  });
  if (failure && failure != FailureNumber::kBadRecordNumber) __builtin_trap();
  return 0;
}
