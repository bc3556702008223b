// The exit statuses of a run.
#pragma once

namespace radeziz {

inline constexpr int kExitComplete = 0;  // a complete run, or the usage line
inline constexpr int kExitRefused = 1;
inline constexpr int kExitFailed = 255;  // a failure, after its report

}  // namespace radeziz
