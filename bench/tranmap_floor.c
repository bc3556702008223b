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

enum { RGB, CIEDE2000, OKLAB };

typedef struct {
  double r, g, b;       /* 0-255 */
  double l, a, bb, c;   /* CIELAB and chroma */
  double ol, oa, ob;    /* OKLab */
} Point;

static double linear(double value) {
  double v = value / 255;
  if (v <= 0.04045) return v / 12.92;
  return pow((v + 0.055) / 1.055, 2.4);
}

static double lab_curve(double t) {
  const double d = 6.0 / 29.0;
  if (t > d * d * d) return cbrt(t);
  return t / (3 * d * d) + 4.0 / 29.0;
}

static Point point(double r, double g, double b, int metric) {
  Point p = {r, g, b, 0, 0, 0, 0, 0, 0, 0};
  double lr = linear(r), lg = linear(g), lb = linear(b);
  if (metric == CIEDE2000) {
    double x = 0.4124 * lr + 0.3576 * lg + 0.1805 * lb;
    double y = 0.2126 * lr + 0.7152 * lg + 0.0722 * lb;
    double z = 0.0193 * lr + 0.1192 * lg + 0.9505 * lb;
    double fx = lab_curve(x / 0.9505), fy = lab_curve(y / 1.0000), fz = lab_curve(z / 1.0890);
    p.l = 116 * fy - 16;
    p.a = 500 * (fx - fy);
    p.bb = 200 * (fy - fz);
    p.c = sqrt(p.a * p.a + p.bb * p.bb);
  } else if (metric == OKLAB) {
    double l = cbrt(0.4122214708 * lr + 0.5363325363 * lg + 0.0514459929 * lb);
    double m = cbrt(0.2119034982 * lr + 0.6806995451 * lg + 0.1073969566 * lb);
    double s = cbrt(0.0883024619 * lr + 0.2817188376 * lg + 0.6299787005 * lb);
    p.ol = 0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s;
    p.oa = 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s;
    p.ob = 0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s;
  }
  return p;
}

static const double kDegree = 3.14159265358979323846 / 180;

static double seventh(double x) {
  double s = x * x;
  return s * s * s * x;
}

static double hue(double b, double a) {
  double h;
  if (a == 0 && b == 0) return 0;
  h = atan2(b, a) / kDegree;
  return h < 0 ? h + 360 : h;
}

static double ciede2000(const Point* x, const Point* y) {
  double mc = (x->c + y->c) / 2, mc7 = seventh(mc);
  double g = 0.5 * (1 - sqrt(mc7 / (mc7 + 6103515625.0)));
  double a1 = (1 + g) * x->a, a2 = (1 + g) * y->a;
  double c1 = sqrt(a1 * a1 + x->bb * x->bb), c2 = sqrt(a2 * a2 + y->bb * y->bb);
  double h1 = hue(x->bb, a1), h2 = hue(y->bb, a2);
  double dl = y->l - x->l, dc = c2 - c1, cp = c1 * c2, dh = 0, dbh, ml, mcp, mh, t, turn, dtheta;
  double mcp7, rc, l50, sl, sc, sh, rt, lt, ct, ht;
  if (cp != 0) {
    dh = h2 - h1;
    if (dh > 180) dh -= 360;
    else if (dh < -180) dh += 360;
  }
  dbh = 2 * sqrt(cp) * sin(dh * kDegree / 2);
  ml = (x->l + y->l) / 2;
  mcp = (c1 + c2) / 2;
  mh = h1 + h2;
  if (cp != 0) {
    if (fabs(h1 - h2) <= 180) mh = (h1 + h2) / 2;
    else if (h1 + h2 < 360) mh = (h1 + h2 + 360) / 2;
    else mh = (h1 + h2 - 360) / 2;
  }
  t = 1 - 0.17 * cos((mh - 30) * kDegree) + 0.24 * cos(2 * mh * kDegree) +
      0.32 * cos((3 * mh + 6) * kDegree) - 0.20 * cos((4 * mh - 63) * kDegree);
  turn = (mh - 275) / 25;
  dtheta = 30 * exp(-turn * turn);
  mcp7 = seventh(mcp);
  rc = 2 * sqrt(mcp7 / (mcp7 + 6103515625.0));
  l50 = (ml - 50) * (ml - 50);
  sl = 1 + 0.015 * l50 / sqrt(20 + l50);
  sc = 1 + 0.045 * mcp;
  sh = 1 + 0.015 * mcp * t;
  rt = -sin(2 * dtheta * kDegree) * rc;
  lt = dl / sl;
  ct = dc / sc;
  ht = dbh / sh;
  return sqrt(lt * lt + ct * ct + ht * ht + rt * ct * ht);
}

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
