/* gen_floor: the least a C program does to make the colour map that radeziz-gen makes, by
 * exhaustive search: one thread, every cell against every palette colour, and for the monotone
 * search every choice of a table against every choice of the next. It understands only what the
 * bench's scenarios use:
 *
 *   gen_floor PALETTE.wad OUTPUT.lmp rgb|ciede2000|oklab [monotone] [RRGGBB fade]
 *
 * PALETTE.wad is a WAD archive with a PLAYPAL lump; OUTPUT.lmp gets the bare 8704-byte lump,
 * written as every output of the project is (and as floor.c writes its archive): to a temporary
 * file beside it, flushed to the disk with fsync, then renamed over it.
 * The arithmetic is written out as radeziz-gen's colour layer does it, operation for operation,
 * so that the two agree byte for byte, ties included. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "floor_colour.h"

static double lightness(double r, double g, double b) { return point(r, g, b, CIEDE2000).l; }

static int metric;
static Point colours[256];
static double light[256];

static double distance(const Point* target, int k) {
  const Point* c = &colours[k];
  if (metric == RGB) {
    double r = target->r - c->r, g = target->g - c->g, b = target->b - c->b;
    return r * r + g * g + b * b;
  }
  if (metric == CIEDE2000) return ciede2000(target, c);
  {
    double l = target->ol - c->ol, a = target->oa - c->oa, b = target->ob - c->ob;
    return sqrt(l * l + a * a + b * b);
  }
}

static int nearest(double r, double g, double b) {
  Point target = point(r, g, b, metric);
  int best = 0, k;
  double best_d = distance(&target, 0);
  for (k = 1; k < 256; ++k) {
    double d = distance(&target, k);
    if (d < best_d) best_d = d, best = k;
  }
  return best;
}

static int read_int(const unsigned char* p) {
  return (int)((unsigned)p[0] | (unsigned)p[1] << 8 | (unsigned)p[2] << 16 | (unsigned)p[3] << 24);
}

int main(int argc, char** argv) {
  static unsigned char map[34 * 256], pal[768], header[12], entry[16];
  static double dist[32][256], g[32][256];
  static int next[32][256];
  double fade[3] = {0, 0, 0};
  int monotone = 0, i, c, k, n, a;
  FILE* in;
  FILE* out;
  if (argc < 4) return 2;
  metric = strcmp(argv[3], "ciede2000") == 0 ? CIEDE2000 : strcmp(argv[3], "oklab") == 0 ? OKLAB : RGB;
  for (a = 4; a < argc; ++a) {
    if (strcmp(argv[a], "monotone") == 0) {
      monotone = 1;
    } else {
      unsigned long v = strtoul(argv[a], 0, 16);
      fade[0] = (double)(v >> 16), fade[1] = (double)(v >> 8 & 255), fade[2] = (double)(v & 255);
    }
  }
  in = fopen(argv[1], "rb");
  if (!in || fread(header, 1, 12, in) != 12) return 1;
  n = read_int(header + 4);
  for (i = 0; i < n; ++i) {
    fseek(in, read_int(header + 8) + 16L * i, SEEK_SET);
    if (fread(entry, 1, 16, in) != 16) return 1;
    if (memcmp(entry + 8, "PLAYPAL\0", 8) == 0) break;
  }
  if (i == n) return 1;
  fseek(in, read_int(entry), SEEK_SET);
  if (fread(pal, 1, 768, in) != 768) return 1;
  fclose(in);

  for (k = 0; k < 256; ++k) {
    colours[k] = point(pal[3 * k], pal[3 * k + 1], pal[3 * k + 2], metric);
    light[k] = lightness(pal[3 * k], pal[3 * k + 1], pal[3 * k + 2]);
  }
  for (c = 0; c < 256; ++c) {
    double r = pal[3 * c], gg = pal[3 * c + 1], b = pal[3 * c + 2];
    for (i = 0; i < 32; ++i) {
      double tr = r * (32 - i) / 32 + fade[0] * i / 32;
      double tg = gg * (32 - i) / 32 + fade[1] * i / 32;
      double tb = b * (32 - i) / 32 + fade[2] * i / 32;
      if (!monotone) {
        map[i * 256 + c] = (unsigned char)nearest(tr, tg, tb);
      } else {
        Point target = point(tr, tg, tb, metric);
        for (k = 0; k < 256; ++k) dist[i][k] = distance(&target, k);
      }
    }
    if (monotone) {
      /* g[i][k]: the least total of tables i..31 with k at table i; the next table takes the
       * lowest index among its least totals no lighter than k. */
      for (k = 0; k < 256; ++k) g[31][k] = dist[31][k];
      for (i = 30; i >= 0; --i) {
        for (k = 0; k < 256; ++k) {
          int best = -1, j;
          for (j = 0; j < 256; ++j) {
            if (light[j] <= light[k] && (best < 0 || g[i + 1][j] < g[i + 1][best])) best = j;
          }
          g[i][k] = dist[i][k] + g[i + 1][best];
          next[i][k] = best;
        }
      }
      k = 0;
      for (a = 1; a < 256; ++a) if (g[0][a] < g[0][k]) k = a;
      for (i = 0; i < 32; ++i) {
        map[i * 256 + c] = (unsigned char)k;
        k = next[i][k];
      }
    }
    {
      int y = (2126 * pal[3 * c] + 7152 * pal[3 * c + 1] + 722 * pal[3 * c + 2] + 5000) / 10000;
      double v = 255 + (0.0 - 255) * (y > 255 ? 255 : y) / 255;
      map[32 * 256 + c] = (unsigned char)nearest(v, v, v);
    }
  }
  memset(map + 33 * 256, nearest(fade[0], fade[1], fade[2]), 256);
  {
    char temporary[4096];
    snprintf(temporary, sizeof temporary, "%s.tmp", argv[2]);
    out = fopen(temporary, "wb");
    if (!out || fwrite(map, 1, sizeof map, out) != sizeof map || fflush(out) != 0 ||
        fsync(fileno(out)) != 0 || fclose(out) != 0 || rename(temporary, argv[2]) != 0) {
      return 1;
    }
  }
  return 0;
}
