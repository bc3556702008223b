// The picture's file: its default name, and what an existing file must be for the picture to
// replace it without --force (a PNG picture). The checks and the write themselves are shared
// with the other programs (files/output_file.h).
#pragma once

#include <string>
#include <string_view>

#include "files/output_file.h"

namespace radeziz::preview {

// What the picture shows, for its default name.
struct PictureContents {
  bool compare = false;  // --compare: both maps
  std::string flat;      // --flat: the flat's name in capitals; empty for the chart
};

// The default picture name for an archive: its name without the folders and without its last
// extension, then "-FLAT" for a flat strip and "-compare" for a comparison, and ".png"
// ("/usr/share/games/doom/doom2.wad" gives "doom2.png", with --flat FLOOR4_8
// "doom2-FLOOR4_8.png"), so that the chart, a comparison and a strip do not replace each other.
// Standard input ("-") is called "stdin". It is written in the current directory, which the
// user can write, unlike the folder of a game installed for every user.
std::string DefaultPictureName(std::string_view archive, const PictureContents& contents);

// A PNG picture, told by its 8-byte signature.
OutputKind PngPictureKind();

// Gives up on the picture's file as radeziz-preview does: the refusal's words, and for one that
// forcing lifts, how to force it.
[[noreturn]] void RefuseOutput(const OutputRefusal& refusal);

}  // namespace radeziz::preview
