#include "job/nearest_names.h"

#include <algorithm>
#include <limits>

#include "wad/map_input.h"

namespace radeziz {

namespace {

char LowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

std::size_t EditDistance(std::string_view a, std::string_view b) {
  // Three rows of the table: row[j] is the distance of a's first i characters and b's first j,
  // previous the row of i - 1, before_previous that of i - 2 (for a swap).
  std::vector<std::size_t> before_previous(b.size() + 1);
  std::vector<std::size_t> previous(b.size() + 1);
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    before_previous.swap(previous);
    previous.swap(row);
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      bool same = LowerCase(a[i - 1]) == LowerCase(b[j - 1]);
      row[j] = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
      if (i > 1 && j > 1 && LowerCase(a[i - 1]) == LowerCase(b[j - 2]) &&
          LowerCase(a[i - 2]) == LowerCase(b[j - 1])) {
        row[j] = std::min(row[j], before_previous[j - 2] + 1);
      }
    }
  }
  return row[b.size()];
}

std::vector<std::string> NearestNames(std::string_view written, std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  std::size_t best = std::numeric_limits<std::size_t>::max();
  std::vector<std::string> nearest;
  for (std::string& name : names) {
    std::size_t longer = std::max(written.size(), name.size());
    // Two edits at most, and one for every four characters: a short name is near almost
    // anything, and ".wad" makes any two archive names alike.
    std::size_t close = std::min<std::size_t>(2, longer / 4);
    std::size_t distance = EditDistance(written, name);
    if (distance > close || distance > best) continue;
    if (distance < best) nearest.clear();
    best = distance;
    if (nearest.size() < kMostNearestNames) nearest.push_back(std::move(name));
  }
  return nearest;
}

std::string NearestNamesHint(std::string_view written, std::string_view path, FileReader& files,
                             Environment& environment) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return "";
  const std::size_t written_slash = written.find_last_of("/\\");
  const std::string folder_as_written(
      written_slash == std::string_view::npos ? "" : written.substr(0, written_slash + 1));
  std::string written_part(written.substr(folder_as_written.size()));
  while (!written_part.empty() && written_part.back() == ' ') written_part.pop_back();

  // Each folder to look in, and how its names are written in the hint.
  const std::string own_folder(slash == 0 ? "/" : path.substr(0, slash));
  std::vector<std::pair<std::string, std::string>> folders = {{own_folder, folder_as_written}};
  if (folder_as_written.empty()) {
    for (const std::string& folder : PaletteSearchFolders(environment)) {
      if (folder != own_folder) folders.push_back({folder, folder + "/"});
    }
  }
  std::size_t best = std::numeric_limits<std::size_t>::max();
  bool own_offered = false;
  std::vector<std::string> offered;
  for (std::size_t i = 0; i < folders.size(); ++i) {
    const auto& [folder, written_folder] = folders[i];
    DirectoryListing listing = files.ListDirectory(folder);
    if (listing.error != IoError::kNone) continue;
    std::vector<std::string> nearest = NearestNames(written_part, std::move(listing.names));
    if (nearest.empty()) continue;
    const std::size_t distance = EditDistance(written_part, nearest.front());
    // The source's own folder wins a tie: an IWAD folder is offered only for a nearer name.
    if (distance > best || (distance == best && own_offered)) continue;
    if (distance < best) offered.clear();
    best = distance;
    own_offered = i == 0;
    for (const std::string& name : nearest) {
      if (offered.size() < kMostNearestNames) offered.push_back(written_folder + name);
    }
  }
  if (offered.empty()) return "";
  std::string hint = " (did you mean ";
  for (std::size_t i = 0; i < offered.size(); ++i) {
    if (i > 0) hint += i + 1 == offered.size() ? " or " : ", ";
    hint += Quoted(offered[i]);
  }
  return hint + "?)";
}

}  // namespace radeziz
