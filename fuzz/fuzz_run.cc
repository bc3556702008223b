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
#include "support/job_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace radeziz;
  testing::FakePlatform fake;
  testing::LayOutJob(fake.files, testing::SplitJobInput({data, size}));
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
