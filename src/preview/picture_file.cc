/*
 * Builds the picture's default name from the archive's name and the kind of picture, and supplies
 * the PNG test and the refusal wording that go with the shared output checks.
 */
#include "preview/picture_file.h"

#include <vector>

#include "base/program_failure.h"
#include "preview/png_encoder.h"

namespace radeziz::preview {

std::string DefaultPictureName(std::string_view archive, const PictureContents& contents) {
  std::string name = "stdin";
  if (archive != "-") {
    const std::size_t slash = archive.find_last_of("/\\");
    std::string_view base = slash == std::string_view::npos ? archive : archive.substr(slash + 1);
    // A leading dot starts a name, not an extension.
    const std::size_t dot = base.find_last_of('.');
    // The test dot > 0 keeps a name such as ".wad" whole, while "a.b.wad" loses its last part and
    // becomes "a.b".
    if (dot != std::string_view::npos && dot > 0) base = base.substr(0, dot);
    name = std::string(base);
  }
  if (!contents.flat.empty()) name += "-" + contents.flat;
  if (contents.compare) name += "-compare";
  return name + ".png";
}

OutputKind PngPictureKind() {
  return {"a PNG picture", "not a PNG picture", 8,
          [](std::span<const std::uint8_t> start, std::int64_t /*size*/) {
            // StartsLikePng takes a vector, so the bytes are copied; a file shorter than 8 bytes
            // never matches.
            return StartsLikePng(std::vector<std::uint8_t>(start.begin(), start.end()));
          }};
}

void RefuseOutput(const OutputRefusal& refusal) {
  Refuse(refusal.message + (refusal.forcible ? "; use --force to replace it" : ""), refusal.note);
}

}  // namespace radeziz::preview
