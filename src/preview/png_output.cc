/*
 * Encodes an image into a temporary file and renames it onto the target once the data is flushed
 * and synced. WritePngFile carries one reason string through these steps: the first failure fills
 * it, which rules out the rename and leads to the removal of the temporary file.
 */
#include "preview/png_output.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace radeziz::preview {
namespace {

std::string WriteFailure(const std::string& path, const std::string& reason) {
  return "cannot write '" + path + "': " + reason;
}

// Creates a file of a fresh name beside `path`; its name goes to `temporary`.
int CreateTemporary(const std::string& path, std::string& temporary) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // O_EXCL makes open fail with EEXIST on a name already taken, and just that error moves on to
    // the next number. Any other error returns -1 at once, with errno left for the caller's
    // message.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Encodes the image into an open stream; empty on success, else the reason.
std::string Encode(std::FILE* stream, const RgbImage& image) {
  png_image header;
  std::memset(&header, 0, sizeof header);
  header.version = PNG_IMAGE_VERSION;
  header.width = static_cast<png_uint_32>(image.width);
  header.height = static_cast<png_uint_32>(image.height);
  header.format = PNG_FORMAT_RGB;
  const auto row_stride = static_cast<png_int_32>(image.width * 3);
  if (png_image_write_to_stdio(&header, stream, 0, image.pixels.data(), row_stride, nullptr) == 0) {
    std::string reason = header.message;
    png_image_free(&header);
    return reason.empty() ? "the PNG encoder failed" : reason;
  }
  return "";
}

}  // namespace

std::string WritePngFile(const std::string& path, const RgbImage& image) {
  std::string temporary;
  const int fd = CreateTemporary(path, temporary);
  if (fd < 0) return WriteFailure(path, std::strerror(errno));

  std::string reason;
  std::FILE* stream = fdopen(fd, "wb");
  if (stream == nullptr) {
    reason = std::strerror(errno);
    // Without a stream the descriptor is still ours to close; once fdopen succeeds, fclose closes
    // it.
    close(fd);
  } else {
    reason = Encode(stream, image);
    // The order matters: fsync reaches only what fflush has already moved out of the stream's own
    // buffer.
    if (reason.empty() && (std::fflush(stream) != 0 || fsync(fd) != 0)) {
      reason = std::strerror(errno);
    }
    // The stream is closed even after a failure, but an error here is reported just when no
    // earlier one was. A late write error can show up at this point, so it still stops the rename.
    if (std::fclose(stream) != 0 && reason.empty()) reason = std::strerror(errno);
  }
  if (reason.empty() && std::rename(temporary.c_str(), path.c_str()) != 0) {
    reason = std::strerror(errno);
  }
  if (!reason.empty()) {
    unlink(temporary.c_str());
    return WriteFailure(path, reason);
  }
  return "";
}

}  // namespace radeziz::preview
