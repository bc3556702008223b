/* The colour arithmetic of the bench's plain C programs (gen_floor.c, tranmap_floor.c): sRGB to
 * CIELAB and OKLab, and CIEDE2000, written out as radeziz-gen's colour layer does it, operation
 * for operation, so that the programs agree with radeziz-gen byte for byte, ties included. */
#ifndef RADEZIZ_BENCH_FLOOR_COLOUR_H
#define RADEZIZ_BENCH_FLOOR_COLOUR_H

#include <math.h>

/* Converts 0-255 sRGB channels, which may be fractional, into the coordinates a chosen metric
   needs, and scores two CIELAB colours by CIEDE2000. Callers build each Point once through point()
   and then compare Points many times. Both Points must be built with the metric they are compared
   by, since the coordinates of the other metrics stay zero. */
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
  /* Both branches give 6/29 at the cutoff, so the curve has no jump; at t = 0 the line gives 4/29,
     which makes black's lightness 116 * 4/29 - 16 = 0. */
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
    /* Each divisor is the sum of its matrix row, so white gives three equal values: lightness 100,
       a and b about 0. */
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
  /* 6103515625 is 25^7. At chroma 0, g is 0.5 and a is stretched by 1.5; at high chroma g nears 0. */
  double g = 0.5 * (1 - sqrt(mc7 / (mc7 + 6103515625.0)));
  double a1 = (1 + g) * x->a, a2 = (1 + g) * y->a;
  double c1 = sqrt(a1 * a1 + x->bb * x->bb), c2 = sqrt(a2 * a2 + y->bb * y->bb);
  double h1 = hue(x->bb, a1), h2 = hue(y->bb, a2);
  double dl = y->l - x->l, dc = c2 - c1, cp = c1 * c2, dh = 0, dbh, ml, mcp, mh, t, turn, dtheta;
  double mcp7, rc, l50, sl, sc, sh, rt, lt, ct, ht;
  if (cp != 0) {
    dh = h2 - h1;
    /* Takes the short way round the circle: hues 350 and 10 differ by 20, not -340. */
    if (dh > 180) dh -= 360;
    else if (dh < -180) dh += 360;
  }
  dbh = 2 * sqrt(cp) * sin(dh * kDegree / 2);
  ml = (x->l + y->l) / 2;
  mcp = (c1 + c2) / 2;
  mh = h1 + h2;
  /* With a grey on either side the sum stands, being the other colour's hue. Otherwise the mean
     lies on the shorter arc: 10 and 300 give 335, not 155. */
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
  /* Peaks near hue 275; its product with ct and ht needs their signs, so dc and dbh stay signed. */
  rt = -sin(2 * dtheta * kDegree) * rc;
  lt = dl / sl;
  ct = dc / sc;
  ht = dbh / sh;
  return sqrt(lt * lt + ct * ct + ht * ht + rt * ct * ht);
}

#endif
