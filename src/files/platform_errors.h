// The failure numbers of the platform's refusals and faults.
#pragma once

#include "base/failure.h"
#include "platform/platform.h"

namespace radeziz {

// The failure number for a refusal or fault of the platform, outside the special cases that
// opening a file makes of a missing file.
FailureNumber FailureFor(IoError error);

// Fails with the failure number of `error`, unless there is none, at the caller's call site.
void FailOnError(IoError error, CallSite where = {});

}  // namespace radeziz
