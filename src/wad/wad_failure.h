// How the wad layer's readers word a failure: the file named as the user wrote it, in single
// quotes, in an explanation that is a whole sentence, with the detail's file_name set to it.
#pragma once

#include <string>
#include <string_view>

#include "base/failure.h"
#include "base/words.h"

namespace radeziz {

// Fails (Fail) with `number` and `explanation`, naming the file `name`.
[[noreturn]] void FailOn(FailureNumber number, std::string_view name, std::string explanation);

}  // namespace radeziz
