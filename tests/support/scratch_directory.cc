/*
 * Gives a test its own directory under the system's temporary one, with helpers that take names
 * relative to it. The constructor makes the directory, and the destructor removes it with whatever
 * the test left inside.
 */
#include "support/scratch_directory.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace radeziz::testing {

ScratchDirectory::ScratchDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "radeziz-test-XXXXXX").string();
  // Writes the generated name over the X's of `pattern`, which is why it is copied to `path_` only
  // afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  // The overloads taking an error code report failures there, so a failed clean-up does not throw
  // out of the destructor.
  std::error_code ignored;
  // Tests may leave entries without permissions; give them back before removing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::Write(const std::string& name, const std::string& bytes) const {
  std::filesystem::create_directories((path_ / name).parent_path());
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void ScratchDirectory::Write(const std::string& name,
                             const std::vector<std::uint8_t>& bytes) const {
  Write(name, std::string(bytes.begin(), bytes.end()));
}

std::vector<std::uint8_t> ScratchDirectory::Read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  // A file that cannot be opened reads as an empty vector, just like an empty file.
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool ScratchDirectory::Exists(const std::string& name) const {
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::symlink_status(path_ / name, ignored));
}

std::vector<std::string> ScratchDirectory::Entries() const {
  std::vector<std::string> names;
  // Lists the top level only, in no set order, hence the sort.
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace radeziz::testing
