#include "files/file_name.h"

#include <algorithm>
#include <vector>

#include "base/failure.h"

namespace radeziz {

namespace {

bool IsRefusedCharacter(unsigned char c) {
  static constexpr std::string_view kRefused = "*?\"+,:;<=>[]|";
  return c < 32 || kRefused.find(static_cast<char>(c)) != std::string_view::npos;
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

std::string JoinParts(const std::vector<std::string>& parts) {
  std::string path;
  for (const std::string& part : parts) path += "/" + part;
  return path.empty() ? "/" : path;
}

}  // namespace

std::string ResolveFileName(std::string_view name, const std::string& current_directory,
                            CallSite where) {
  if (name.empty()) Fail(FailureNumber::kBadFileNameOrNumber, where);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  if (name.empty()) Fail(FailureNumber::kBadFileNameOrNumber, where);

  std::string written(name);
  std::replace(written.begin(), written.end(), '\\', '/');
  bool has_drive = written.size() >= 2 && IsLetter(written[0]) && written[1] == ':';
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (i == 1 && has_drive) continue;
    if (IsRefusedCharacter(static_cast<unsigned char>(written[i]))) {
      Fail(FailureNumber::kBadFileName, where);
    }
  }

  std::vector<std::string> given = SplitParts(has_drive ? written.substr(2) : written);
  for (const std::string& part : given) {
    if (part == "." || part == "..") continue;
    if (part.front() == ' ' || part.front() == '.' ||
        std::count(part.begin(), part.end(), '.') > 1) {
      Fail(FailureNumber::kBadFileName, where);
    }
  }
  // This platform has no drive letters.
  if (has_drive) Fail(FailureNumber::kDeviceUnavailable, where);

  std::vector<std::string> resolved;
  if (written.front() != '/') resolved = SplitParts(current_directory);
  for (const std::string& part : given) {
    if (part == ".") continue;
    if (part == "..") {
      if (resolved.empty()) Fail(FailureNumber::kBadFileName, where);
      resolved.pop_back();
      continue;
    }
    resolved.push_back(part);
  }
  std::string path = JoinParts(resolved);
  if (path.size() > kMaxResolvedNameLength) Fail(FailureNumber::kBadFileName, where);
  return path;
}

std::optional<std::string> FindByLetterCase(FileReader& files, const std::string& path) {
  std::string found;
  for (const std::string& part : SplitParts(path)) {
    std::string exact = found + "/" + part;
    if (files.Status(exact).kind != FileKind::kMissing) {
      found = std::move(exact);
      continue;
    }
    std::optional<std::string> match;
    for (const std::string& entry : files.ListDirectory(found.empty() ? "/" : found)) {
      if (!SameIgnoringCase(entry, part)) continue;
      if (match) return std::nullopt;  // several matches: none is the one meant
      match = entry;
    }
    if (!match) return std::nullopt;
    found += "/" + *match;
  }
  return found;
}

OpenResult OpenMatchingLetterCase(FileReader& files, const std::string& path) {
  OpenResult result = files.OpenForReading(path);
  if (result.error != IoError::kNoEntry && result.error != IoError::kNoDirectory) return result;
  std::optional<std::string> match = FindByLetterCase(files, path);
  if (!match || *match == path) return result;
  return files.OpenForReading(*match);
}

}  // namespace radeziz
