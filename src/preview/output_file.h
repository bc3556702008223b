// Where the picture goes, and the checks that keep it from landing on anything of value: it
// never replaces one of the archives read, however the name is spelt, and replaces an existing
// file only if that is a PNG picture or the user said --force.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_table.h"
#include "platform/platform.h"

namespace radeziz::preview {

struct OutputName {
  std::string shown;  // as the user wrote it, or the default name, for messages
  std::string path;   // resolved against the current directory
};

// The default picture name for an archive: its name without the folders and without its
// last extension, with ".png" added ("/usr/share/games/doom/doom2.wad" gives "doom2.png").
// It is written in the current directory, which the user can write, unlike the folder of a
// game installed for every user.
std::string DefaultOutputName(std::string_view archive);

// Resolves `shown` by the shared name rules; refuses a name they refuse.
OutputName ResolveOutputName(FileReader& reader, const std::string& shown);

// An archive the run has read, to be kept from being written over.
struct InputArchive {
  std::string name;
  FileIdentity identity;
};

// Refuses when `output` names one of `inputs` (by the file's identity, so a link or another
// spelling of the name counts), names a folder, or names an existing file that is not a PNG
// picture or cannot be read to tell, unless `force`. The existing file is opened under file
// number `number` of `files` to read its first bytes, and closed again.
void CheckOutput(FileTable& files, FileReader& reader, int number, const OutputName& output,
                 const std::vector<InputArchive>& inputs, bool force);

// Replaces the output file by `bytes` as an atomic file; refuses with the failure's message.
void WriteOutput(FileWriter& writer, const OutputName& output, std::span<const std::uint8_t> bytes);

}  // namespace radeziz::preview
