/* gen_least: the least a program can take to do radeziz-gen's job with no search at all. It
 * starts, reads the palette with three positioned reads (the header, the whole directory, the
 * first palette of the first PLAYPAL), fills the 8704 cells of a map in one pass (each cell the
 * colour's own index, table 33 the sum of the palette's bytes), and writes the bare lump as
 * every output of the project is written: to a temporary file beside it, flushed with fsync,
 * then renamed over it.
 *
 *   gen_least PALETTE.wad OUTPUT.lmp
 *
 * radeziz-gen's time less this one's is what the colour search and the program's own checks
 * cost. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int read_int(const unsigned char* p) {
  return (int)((unsigned)p[0] | (unsigned)p[1] << 8 | (unsigned)p[2] << 16 | (unsigned)p[3] << 24);
}

int main(int argc, char** argv) {
  static unsigned char map[34 * 256], pal[768], header[12];
  unsigned char* directory;
  char temporary[4096];
  int i, n, fd, sum = 0;
  if (argc < 3) return 2;
  fd = open(argv[1], O_RDONLY);
  if (fd < 0 || pread(fd, header, 12, 0) != 12) return 1;
  n = read_int(header + 4);
  directory = malloc(16 * (size_t)n);
  if (!directory || pread(fd, directory, 16 * (size_t)n, read_int(header + 8)) != 16 * n) return 1;
  for (i = 0; i < n; ++i) {
    if (memcmp(directory + 16 * i + 8, "PLAYPAL\0", 8) == 0) break;
  }
  if (i == n || pread(fd, pal, 768, read_int(directory + 16 * i)) != 768) return 1;
  close(fd);
  for (i = 0; i < 768; ++i) sum += pal[i];
  for (i = 0; i < 33 * 256; ++i) map[i] = (unsigned char)(i & 255);
  memset(map + 33 * 256, sum & 255, 256);
  snprintf(temporary, sizeof temporary, "%s.tmp", argv[2]);
  fd = open(temporary, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0 || write(fd, map, sizeof map) != (ssize_t)sizeof map || fsync(fd) != 0 ||
      close(fd) != 0 || rename(temporary, argv[2]) != 0) {
    return 1;
  }
  return 0;
}
