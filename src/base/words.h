// The small pieces of wording that every program's messages share.
#pragma once

#include <string>
#include <string_view>

namespace radeziz {

// `text` in single quotes, as every message shows a file or a value the user gave.
std::string Quoted(std::string_view text);

// "1 cell", "2 cells": `count` followed by `one` or `many`.
std::string Plural(long count, std::string_view one, std::string_view many);

}  // namespace radeziz
