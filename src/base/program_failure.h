// How a program on top gives up on its own account, apart from the job's failures
// (RunFailure): its command line is wrong, or a file it was given will not do. The failure
// carries the whole one-line message for the user; each program catches it in one place,
// prints it after its name and ends with its usage status.
#pragma once

#include <string>
#include <utility>

namespace radeziz {

struct ProgramFailure {
  enum class Kind {
    kUsage,    // the command line is wrong: the program points to its usage
    kRefusal,  // a file, or the work asked for, will not do
  };
  Kind kind = Kind::kRefusal;
  std::string message;
  std::string note;  // a second line, such as the name of a file left behind; may be empty
};

[[noreturn]] inline void FailUsage(std::string message) {
  throw ProgramFailure{ProgramFailure::Kind::kUsage, std::move(message), ""};
}

[[noreturn]] inline void Refuse(std::string message, std::string note = "") {
  throw ProgramFailure{ProgramFailure::Kind::kRefusal, std::move(message), std::move(note)};
}

}  // namespace radeziz
