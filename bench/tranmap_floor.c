/* tranmap_floor: the least a C program does to make the translucency table that
 * radeziz-gen --tranmap makes, by exhaustive search: one thread, every one of the 65,536 cells
 * scored against all 256 palette colours. It understands only what the bench's scenarios use:
 *
 *   tranmap_floor PALETTE.wad OUTPUT.lmp PCT rgb|ciede2000|oklab
 *
 * rgb is Boom's own rule: w1 = (PCT << 12) / 100, w2 = 4096 - w1, T = w1 P[f] + w2 P[b], each
 * candidate scoring 2048 |P[c]|^2 - P[c] . T in integers, scanned from 255 down, a strictly
 * smaller score winning. ciede2000 and oklab take the nearest colour to T / 4096 by that metric,
 * the lowest index of equally near ones. PALETTE.wad is a WAD archive with a PLAYPAL lump;
 * OUTPUT.lmp gets the bare 65,536-byte table, written to a temporary file beside it, flushed to
 * the disk with fsync, then renamed over it (as gen_floor.c writes its lump). The colour
 * arithmetic is gen_floor.c's, which is the colour layer's operation for operation. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "floor_colour.h"

static int metric;
static Point colours[256];

static double distance(const Point* target, int k) {
  const Point* c = &colours[k];
  if (metric == CIEDE2000) return ciede2000(target, c);
  {
    double l = target->ol - c->ol, a = target->oa - c->oa, b = target->ob - c->ob;
    return sqrt(l * l + a * a + b * b);
  }
}

static int read_int(const unsigned char* p) {
  return (int)((unsigned)p[0] | (unsigned)p[1] << 8 | (unsigned)p[2] << 16 | (unsigned)p[3] << 24);
}

int main(int argc, char** argv) {
  static unsigned char table[65536], pal[768], header[12], entry[16];
  int i, b, f, k, n, w1, w2;
  FILE* in;
  FILE* out;
  if (argc < 5) return 2;
  w1 = (atoi(argv[3]) << 12) / 100;
  w2 = 4096 - w1;
  metric = strcmp(argv[4], "ciede2000") == 0 ? CIEDE2000 : strcmp(argv[4], "oklab") == 0 ? OKLAB : RGB;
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

  for (k = 0; k < 256; ++k) colours[k] = point(pal[3 * k], pal[3 * k + 1], pal[3 * k + 2], metric);
  for (b = 0; b < 256; ++b) {
    for (f = 0; f < 256; ++f) {
      long t[3];
      int best = 0;
      for (i = 0; i < 3; ++i) t[i] = (long)w1 * pal[3 * f + i] + (long)w2 * pal[3 * b + i];
      if (metric == RGB) {
        long best_score = 0;
        for (k = 255; k >= 0; --k) {
          long r = pal[3 * k], g = pal[3 * k + 1], bb = pal[3 * k + 2];
          long score = 2048 * (r * r + g * g + bb * bb) - (r * t[0] + g * t[1] + bb * t[2]);
          if (k == 255 || score < best_score) best_score = score, best = k;
        }
      } else {
        Point target = point(t[0] / 4096.0, t[1] / 4096.0, t[2] / 4096.0, metric);
        double best_d = distance(&target, 0);
        for (k = 1; k < 256; ++k) {
          double d = distance(&target, k);
          if (d < best_d) best_d = d, best = k;
        }
      }
      table[b * 256 + f] = (unsigned char)best;
    }
  }
  {
    char temporary[4096];
    snprintf(temporary, sizeof temporary, "%s.tmp", argv[2]);
    out = fopen(temporary, "wb");
    if (!out || fwrite(table, 1, sizeof table, out) != sizeof table || fflush(out) != 0 ||
        fsync(fileno(out)) != 0 || fclose(out) != 0 || rename(temporary, argv[2]) != 0) {
      return 1;
    }
  }
  return 0;
}
