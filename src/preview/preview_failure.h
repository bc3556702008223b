// How the preview gives up: a refusal carries the whole one-line message for the user, and
// RunPreview alone catches it, prints it and ends with status 2.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace radeziz::preview {

struct PreviewFailure {
  std::string message;
  std::string note;  // a second line, such as the name of a file left behind; may be empty
};

[[noreturn]] inline void Refuse(std::string message, std::string note = "") {
  throw PreviewFailure{std::move(message), std::move(note)};
}

// A file or lump name as messages show it: in single quotes.
inline std::string Quoted(std::string_view name) { return "'" + std::string(name) + "'"; }

}  // namespace radeziz::preview
