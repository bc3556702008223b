#include "files/file_name.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/failure.h"

namespace radeziz {

namespace {

// The wildcards and the shell's redirections, the quote and the comma that end a script's name,
// and the colon of a drive letter. '+', '[', ']', ';' and '=' are ordinary in Linux names
// ("mods+extras", "job[1].hb").
constexpr std::array<bool, 256> kRefusedCharacters = [] {
  std::array<bool, 256> refused{};
  for (int c = 0; c < 32; ++c) refused[static_cast<std::size_t>(c)] = true;
  for (char c : std::string_view("*?\",:<>|")) refused[static_cast<unsigned char>(c)] = true;
  return refused;
}();

bool IsRefusedCharacter(unsigned char c) { return kRefusedCharacters[c]; }

// A name of a folder as getcwd gives it: absolute, with no empty part ("//") and no "/" at
// its end (the root aside), so that it stands as the resolving would write it.
bool IsPlainAbsolute(std::string_view folder) {
  return !folder.empty() && folder.front() == '/' && folder.back() != '/' &&
         folder.find("//") == std::string_view::npos;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char LowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerCase(x) == LowerCase(y);
         });
}

std::vector<std::string> SplitParts(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    if (slash > start) parts.emplace_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

[[noreturn]] void Refuse(FailureNumber number, std::string why, const CallSite& where) {
  Fail(number, FailureDetail::Explaining(std::move(why)), where);
}

}  // namespace

std::string ResolveFileName(std::string_view name, const std::string& current_directory,
                            CallSite where) {
  auto refuse = [&where](FailureNumber number, std::string why) {
    Refuse(number, std::move(why), where);
  };
  if (name.empty()) refuse(FailureNumber::kBadFileNameOrNumber, "the name is empty");
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  if (name.empty()) refuse(FailureNumber::kBadFileNameOrNumber, "the name is only blanks");

  std::string written(name);
  std::replace(written.begin(), written.end(), '\\', '/');
  bool has_drive = written.size() >= 2 && IsLetter(written[0]) && written[1] == ':';
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (i == 1 && has_drive) continue;
    auto c = static_cast<unsigned char>(written[i]);
    if (!IsRefusedCharacter(c)) continue;
    refuse(FailureNumber::kBadFileName,
           c < 32 ? "a name may not hold control code " + std::to_string(c)
                  : std::string("a name may not hold '") + static_cast<char>(c) + "'");
  }

  // Any number of dots, also at the start (a hidden file); only a blank may not begin a part.
  const std::string_view given = std::string_view(written).substr(has_drive ? 2 : 0);
  for (std::size_t at = 0; (at = given.find_first_not_of('/', at)) != std::string_view::npos;
       at = given.find('/', at)) {
    if (given[at] == ' ') {
      refuse(FailureNumber::kBadFileName, "a part of a name may not begin with a blank");
    }
  }
  // This platform has no drive letters.
  if (has_drive) {
    refuse(FailureNumber::kDeviceUnavailable, "drive letters such as 'C:' do not exist here");
  }

  // Built in one string, "/part" after "/part", without a list of parts: every source's name
  // is resolved against the same current directory, and most are a single part.
  std::string path;
  path.reserve(current_directory.size() + given.size() + 1);
  auto append_parts = [&path](std::string_view parts, bool resolve_dots) -> bool {
    std::size_t start = 0;
    while (start <= parts.size()) {
      std::size_t slash = parts.find('/', start);
      if (slash == std::string_view::npos) slash = parts.size();
      const std::string_view part = parts.substr(start, slash - start);
      start = slash + 1;
      if (part.empty()) continue;
      if (resolve_dots && part == ".") continue;
      if (resolve_dots && part == "..") {
        if (path.empty()) return false;
        path.resize(path.rfind('/'));
        continue;
      }
      path += '/';
      path += part;
    }
    return true;
  };
  if (written.front() != '/') {
    if (IsPlainAbsolute(current_directory)) {
      path = current_directory;
    } else {
      append_parts(current_directory, false);
    }
  }
  if (!append_parts(given, true)) {
    refuse(FailureNumber::kBadFileName, "'..' goes above the root");
  }
  if (path.empty()) path = "/";
  if (path.size() > kMaxResolvedNameLength) {
    refuse(FailureNumber::kBadFileName,
           "the name is longer than " + std::to_string(kMaxResolvedNameLength) + " characters");
  }
  return path;
}

LetterCaseMatch FindByLetterCase(FileReader& reader, const std::string& path) {
  const std::vector<std::string> parts = SplitParts(path);
  std::string found;
  std::size_t first = 0;
  // The folders of the name looked at as written in one step: where they exist so, each of them
  // would be found as written part by part (the last part of every leading path exists), and a
  // missing file costs one look at its folder rather than one at each folder up to the root.
  if (parts.size() > 1) {
    std::string folder;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) folder += "/" + parts[i];
    if (reader.Status(folder).kind != FileKind::kMissing) {
      found = std::move(folder);
      first = parts.size() - 1;
    }
  }
  for (std::size_t i = first; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    std::string exact = found + "/" + part;
    if (reader.Status(exact).kind != FileKind::kMissing) {
      found = std::move(exact);
      continue;
    }
    DirectoryListing listing = reader.ListDirectory(found.empty() ? "/" : found);
    // A folder gone in the meantime holds no match; one that cannot be read is a failure.
    if (listing.error != IoError::kNone && listing.error != IoError::kNoEntry &&
        listing.error != IoError::kNoDirectory) {
      return {std::nullopt, listing.error};
    }
    std::optional<std::string> match;
    for (const std::string& entry : listing.names) {
      if (!SameIgnoringCase(entry, part)) continue;
      if (match) return {};  // several matches: none is the one meant
      match = entry;
    }
    if (!match) return {};
    found += "/" + *match;
  }
  return {found, IoError::kNone};
}

OpenResult OpenMatchingLetterCase(FileReader& reader, const std::string& path, bool regular_only) {
  const auto open = [&](const std::string& name) {
    return regular_only ? reader.OpenRegularFile(name) : reader.OpenForReading(name);
  };
  OpenResult result = open(path);
  if (result.error != IoError::kNoEntry && result.error != IoError::kNoDirectory) return result;
  LetterCaseMatch match = FindByLetterCase(reader, path);
  if (match.error != IoError::kNone) return {kNoHandle, match.error};
  if (!match.path || *match.path == path) return result;
  return open(*match.path);
}

}  // namespace radeziz
