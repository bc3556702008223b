// The run: radeziz's job with a sink that saves the archive, and the one place that reports
// how it ended.
#pragma once

#include <string>
#include <vector>

#include "base/exit_status.h"
#include "job/job.h"
#include "platform/platform.h"

namespace radeziz {

// Does the whole job and returns the exit status: kExitComplete after a complete run or the
// usage line, kExitRefused after a refusal, kExitFailed after a failure.
int Run(Platform& platform, const std::vector<std::string>& arguments);

}  // namespace radeziz
