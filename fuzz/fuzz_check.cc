// radeziz-check against radeziz on the fake platform, from a fuzzed script and two fuzzed
// archives: the predicted outcome, exit status, refusal line or failure message and archive
// bytes must be what the run gives, the checker must only read, and both reports must render.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/failure.h"
#include "check/check.h"
#include "check/json_report.h"
#include "check/text_report.h"
#include "driver/run.h"
#include "support/fake_platform.h"
#include "support/job_input.h"

namespace {

// The last line of a transcript, without its line end.
std::string LastLine(std::string text) {
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
    text.resize(text.size() - 2);
  std::size_t start = text.rfind("\r\n");
  return start == std::string::npos ? text : text.substr(start + 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace radeziz;
  const std::vector<std::vector<std::uint8_t>> parts = testing::SplitJobInput({data, size});
  auto lay_out = [&parts](testing::FakeFileSystem& files) { testing::LayOutJob(files, parts); };

  testing::FakeFileSystem checked;
  lay_out(checked);
  check::CheckReport report = check::CheckScript(checked, "job.hb");
  if (check::TextReport(report).empty() || check::JsonReport(report).empty()) __builtin_trap();
  if (checked.CountCalls(testing::FileCall::kCreateNew) != 0 ||
      checked.CountCalls(testing::FileCall::kWriteAt) != 0 || checked.OpenHandleCount() != 0) {
    __builtin_trap();
  }

  testing::FakePlatform fake;
  lay_out(fake.files);
  Platform platform = fake.platform();
  const int status = Run(platform, {"job.hb"});
  const check::Outcome& outcome = report.outcome;
  if (status != outcome.status) __builtin_trap();
  const auto* archive = fake.files.Find("/work/RadEZIz.WAD");
  if (outcome.kind == JobOutcome::kComplete) {
    if (archive == nullptr || archive->bytes != outcome.archive) __builtin_trap();
  } else if (archive != nullptr) {
    __builtin_trap();
  }
  const std::string& output = fake.terminal.output;
  if (outcome.kind == JobOutcome::kRefused && LastLine(output) != outcome.message) {
    __builtin_trap();
  }
  if (outcome.kind == JobOutcome::kFailed) {
    const std::string report_line = LastLine(output);
    if (report_line.rfind(outcome.message + " in module RADEZIZ ", 0) != 0) __builtin_trap();
  }
  // Where the run ends is one of the findings, and an error.
  if (outcome.kind != JobOutcome::kComplete &&
      (!outcome.diagnostic ||
       check::InfoOf(report.diagnostics[*outcome.diagnostic].code).severity !=
           check::Severity::kError)) {
    __builtin_trap();
  }
  return 0;
}
