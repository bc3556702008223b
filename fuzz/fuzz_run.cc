// A whole run on the fake platform from a fuzzed script and two fuzzed archives. The run must
// end complete (0), refused (1, with nothing written) or failed (255, with one line on
// standard error), close every file, and any archive it writes is 8796 bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/exit_status.h"
#include "driver/run.h"
#include "support/fake_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace radeziz;
  // The input is the script, then the two archives, cut apart at the first two bytes 0xFF 0xFE.
  std::vector<std::vector<std::uint8_t>> parts(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (parts.size() < 3 && i + 1 < size && data[i] == 0xFF && data[i + 1] == 0xFE) {
      parts.emplace_back();
      ++i;
      continue;
    }
    parts.back().push_back(data[i]);
  }
  parts.resize(3);

  testing::FakePlatform fake;
  fake.files.AddFile("/work/job.hb", parts[0]);
  fake.files.AddFile("/work/a.wad", parts[1]);
  fake.files.AddFile("/work/b.wad", parts[2]);
  Platform platform = fake.platform();
  int status = Run(platform, {"job.hb"});
  if (status != kExitComplete && status != kExitRefused && status != kExitFailed) __builtin_trap();
  if (status == kExitRefused && fake.files.Exists("/work/RadEZIz.WAD")) __builtin_trap();
  if (status == kExitFailed && fake.terminal.error_output.empty()) __builtin_trap();
  if (fake.files.OpenHandleCount() != 0) __builtin_trap();
  if (const auto* archive = fake.files.Find("/work/RadEZIz.WAD")) {
    if (archive->bytes.size() != 8796) __builtin_trap();
  }
  return 0;
}
