/* floor: the least a program can do to turn a Radeziz control script into RadEZIz.WAD.
 *
 * It is the yardstick of bench/run.py, not a replacement for radeziz: it reads the same
 * script, but understands only the forms the benchmark scenarios write (lines ended by CR,
 * CR LF or a comma, LF dropped, "#" comment lines, quoted names, and the number forms
 * "12", "+3", " 1 2 ", "2.5", "1E1", "12%", "&H1F", "&O17", "&17"). Anything else, and any
 * failing call, ends it with status 2 and a note on stderr; it never tries to match
 * radeziz's messages for faulty input.
 *
 * The work, as directly as POSIX allows: one read of the script, then per source one open,
 * one pread of the header and preads of the directory in 1 MiB blocks until COLORMAP, one
 * pread of the 8704 map bytes of each source a rule uses, the mix in memory, the 8796-byte
 * archive written to a temporary file with one write, fsync, rename, and the console text
 * gathered in memory and written with one write. Console lines are fitted to 80 columns the
 * way radeziz fits them when no terminal is attached.
 *
 * Build: cc -O2 -o floor floor.c      Run: floor SCRIPT   (in the output directory)
 */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#define TABLES 34
#define COLOURS 256
#define MAP_SIZE (TABLES * COLOURS)
#define DIR_BLOCK (1 << 20)
#define WIDTH 80
#define MAX_SOURCES 254

static const char kBanner[] = "Zidiradoduderizodiz COLORMAP editor 1.0";

static void die(const char* what) {
  fprintf(stderr, "floor: %s\n", what);
  exit(2);
}

/* ---- console text, fitted to WIDTH columns, written once at the end ---- */

static char* out;
static size_t out_len, out_cap;
static int column;

static void raw(const char* s, size_t n) {
  if (out_len + n > out_cap) {
    out_cap = (out_len + n) * 2 + 4096;
    out = realloc(out, out_cap);
    if (!out) die("out of memory");
  }
  memcpy(out + out_len, s, n);
  out_len += n;
}

static void line_end(void) {
  raw("\r\n", 2);
  column = 0;
}

/* One piece of text: a line end first when it does not fit on the rest of the line. */
static void piece(const char* s, size_t n, int end) {
  if (column > 0 && (column > WIDTH || n > (size_t)(WIDTH - column))) line_end();
  raw(s, n);
  column = column + (int)n > WIDTH ? WIDTH + 1 : column + (int)n;
  if (end) line_end();
}

static void text(const char* s, int end) { piece(s, strlen(s), end); }

static void number(long v, int end) {
  char b[24];
  char* p = b + sizeof b;
  unsigned long m = v < 0 ? 0UL - (unsigned long)v : (unsigned long)v;
  *--p = ' ';
  do *--p = (char)('0' + m % 10);
  while ((m /= 10) != 0);
  *--p = v < 0 ? '-' : ' ';
  piece(p, (size_t)(b + sizeof b - p), end);
}

/* Three strings as one piece. */
static void text3(const char* a, const char* b, const char* c, int end) {
  char line[1100];
  size_t n = strlen(a), m = strlen(b), k = strlen(c);
  if (n + m + k > sizeof line) die("name too long");
  memcpy(line, a, n);
  memcpy(line + n, b, m);
  memcpy(line + n + m, c, k);
  piece(line, n + m + k, end);
}

/* ---- the script ---- */

static const unsigned char *sp, *se; /* the unread part of the script */

/* The next script line that is not a comment, trimmed; written into `line`. */
static void next_line(char* line, size_t cap) {
  for (;;) {
    size_t n = 0;
    int quoted = 0;
    while (sp < se && *sp == ' ') ++sp;
    if (sp >= se) die("script ended early");
    if (*sp == '"') {
      quoted = 1;
      const unsigned char* close = memchr(sp + 1, '"', (size_t)(se - sp - 1));
      if (!close) die("unclosed quote");
      n = (size_t)(close - sp - 1);
      if (n >= cap) die("line too long");
      memcpy(line, sp + 1, n);
      sp = close + 1;
      while (sp < se && *sp == ' ') ++sp;
      if (sp < se && *sp == ',') {
        ++sp;
      } else if (sp < se && *sp == '\r') {
        ++sp;
        if (sp < se && *sp == '\n') ++sp;
      }
    } else {
      /* Up to a comma or a CR; a CR right after a LF ends nothing. */
      const unsigned char *start = sp, *from = sp, *end;
      for (;;) {
        const unsigned char* cr = memchr(from, '\r', (size_t)(se - from));
        if (!cr) cr = se;
        const unsigned char* comma = memchr(from, ',', (size_t)(cr - from));
        if (comma) {
          end = comma;
          sp = comma + 1;
          break;
        }
        if (cr < se && cr > start && cr[-1] == '\n') {
          from = cr + 1;
          continue;
        }
        end = sp = cr;
        if (sp < se && ++sp < se && *sp == '\n') ++sp;
        break;
      }
      if (*start == '#') continue; /* a comment: nothing to keep */
      for (const unsigned char* p = start; p < end; ++p) {
        if (*p == '\n' || *p == '\r' || *p == 0) continue; /* line feeds and NULs are dropped */
        if (n + 1 >= cap) die("line too long");
        line[n++] = (char)*p;
      }
    }
    /* Trim blanks (and, before plain text, tabs and line feeds). */
    size_t a = 0;
    while (a < n && (line[a] == ' ' || (!quoted && (line[a] == '\t' || line[a] == '\n')))) ++a;
    while (n > a && line[n - 1] == ' ') --n;
    memmove(line, line + a, n - a);
    line[n - a] = '\0';
    if (line[0] != '#') return;
  }
}

static int digit_of(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 99;
}

/* A script number: the forms listed at the top, rounded half to even to 16 bits. */
static int to_number(const char* s) {
  while (*s == ' ' || *s == '\t' || *s == '\n') ++s;
  if (*s == '&') {
    int base = 8;
    ++s;
    if (*s == 'H' || *s == 'h') {
      base = 16;
      ++s;
    } else if (*s == 'O' || *s == 'o')
      ++s;
    unsigned long v = 0;
    for (int d; (d = digit_of(*s)) < base; ++s) v = v * (unsigned long)base + (unsigned long)d;
    return v <= 0xFFFF ? (int16_t)(uint16_t)v : (int)(int32_t)(uint32_t)v;
  }
  const char* q = s;
  int plain = 0;
  while (*q >= '0' && *q <= '9' && q - s < 4) plain = plain * 10 + (*q++ - '0');
  if (*q == '\0' && q > s) return plain; /* the common case: "12" */
  char compact[160];
  size_t n = 0;
  for (; *s && n + 1 < sizeof compact; ++s) {
    if (*s == ' ' || *s == '\t' || *s == '\r' || *s == '\n') continue;
    if (*s == '%' || *s == '&' || *s == '!' || *s == '#') break;
    compact[n++] = (*s == 'D' || *s == 'd') ? 'e' : *s;
  }
  compact[n] = '\0';
  double v = n ? strtod(compact, NULL) : 0.0;
  if (!(v >= -32768.5 && v < 32767.5)) die("number out of range");
  long w = (long)v;
  if ((double)w > v) --w; /* floor */
  double f = v - (double)w;
  if (f > 0.5 || (f == 0.5 && (w & 1))) ++w;
  return (int)w;
}

static int read_number(void) {
  char line[256];
  next_line(line, sizeof line);
  return to_number(line);
}

/* ---- the work ---- */

static int32_t le32(const unsigned char* p) {
  return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 |
                   (uint32_t)p[3] << 24);
}

static void put32(unsigned char* p, uint32_t v) {
  p[0] = (unsigned char)v;
  p[1] = (unsigned char)(v >> 8);
  p[2] = (unsigned char)(v >> 16);
  p[3] = (unsigned char)(v >> 24);
}

int main(int argc, char** argv) {
  if (argc != 2) die("usage: floor SCRIPT");

  int sfd = open(argv[1], O_RDONLY);
  struct stat st;
  if (sfd < 0 || fstat(sfd, &st) != 0) die("cannot open the script");
  unsigned char* script = malloc((size_t)st.st_size + 1);
  if (!script) die("out of memory");
  size_t got = 0;
  while (got < (size_t)st.st_size) {
    ssize_t r = read(sfd, script + got, (size_t)st.st_size - got);
    if (r <= 0) die("cannot read the script");
    got += (size_t)r;
  }
  sp = script;
  se = script + got;
  const unsigned char* eof_mark = memchr(script, 26, got);
  if (eof_mark) se = eof_mark;

  text(kBanner, 1);
  int wads = read_number();
  if (wads < 0 || wads > MAX_SOURCES) die("bad WAD count");
  text("WADs to open: ", 0);
  number(wads, 1);

  static char names[MAX_SOURCES + 1][512];
  static int fds[MAX_SOURCES + 1];
  static int32_t map_at[MAX_SOURCES + 1];
  strcpy(names[0], "built.");
  unsigned char* block = malloc(DIR_BLOCK);
  if (!block) die("out of memory");

  for (int w = 1; w <= wads; ++w) {
    next_line(names[w], sizeof names[w]);
    int fd = fds[w] = open(names[w], O_RDONLY);
    unsigned char header[12];
    if (fd < 0 || pread(fd, header, 12, 0) != 12) die("cannot read a source");
    if (memcmp(header, "PWAD", 4) != 0 && memcmp(header, "IWAD", 4) != 0) die("not a WAD");
    off_t at = (off_t)(uint32_t)le32(header + 8);
    int found = 0;
    for (;;) {
      ssize_t r = pread(fd, block, DIR_BLOCK, at);
      if (r < 0) die("cannot read a directory");
      for (ssize_t e = 0; e + 16 <= r; e += 16) {
        if (memcmp(block + e + 8, "COLORMAP", 8) == 0) {
          map_at[w] = le32(block + e);
          found = 1;
          break;
        }
      }
      if (found || r < DIR_BLOCK) break;
      at += r;
    }
    if (!found) die("COLORMAP not found");
    text3("COLORMAP found in ", names[w], " at", 0);
    number(map_at[w], 1);
  }

  text("", 1);
  static unsigned char grid[TABLES][COLOURS]; /* the source of each cell */
  do {
    int t1 = read_number(), t2 = read_number(), c1 = read_number(), c2 = read_number();
    int s = read_number();
    text("Mapping colours", 0);
    number(c1, 0);
    text("-", 0);
    number(c2, 0);
    text(" of table(s)", 0);
    number(t1, 0);
    text("-", 0);
    number(t2, 0);
    if (s < 0 || s > wads) die("bad source number");
    text3("to COLORMAP in ", names[s], "", 1);
    if (t1 > t2 || c1 > c2) continue;
    if (t1 < 0 || t2 >= TABLES || c1 < 0 || c2 >= COLOURS) die("rule out of range");
    for (int t = t1; t <= t2; ++t) memset(&grid[t][c1], s, (size_t)(c2 - c1 + 1));
  } while (sp < se);

  text("Reading COLORMAP data...", 0);
  static unsigned char maps[MAX_SOURCES + 1][MAP_SIZE];
  static char loaded[MAX_SOURCES + 1];
  unsigned char archive[12 + MAP_SIZE + 64 + 16];
  unsigned char* mixed = archive + 12;
  for (int t = 0; t < TABLES; ++t) {
    for (int c = 0; c < COLOURS; ++c) {
      int s = grid[t][c];
      if (s == 0) {
        mixed[t * COLOURS + c] = (unsigned char)c;
        continue;
      }
      if (!loaded[s]) {
        if (pread(fds[s], maps[s], MAP_SIZE, (off_t)(uint32_t)map_at[s]) < 0) die("read failed");
        loaded[s] = 1;
      }
      mixed[t * COLOURS + c] = maps[s][t * COLOURS + c];
    }
  }
  text("Done.", 1);
  text("Saving WAD file RADEZIZ.WAD", 1);

  char credit[65];
  snprintf(credit, sizeof credit, "This lump was created by %s", kBanner);
  memcpy(archive, "PWAD", 4);
  put32(archive + 4, 1);
  put32(archive + 8, 12 + MAP_SIZE + 64);
  memcpy(archive + 12 + MAP_SIZE, credit, 64);
  unsigned char* entry = archive + 12 + MAP_SIZE + 64;
  put32(entry, 12);
  put32(entry + 4, MAP_SIZE + 64);
  memcpy(entry + 8, "COLORMAP", 8);

  char temporary[64];
  snprintf(temporary, sizeof temporary, "RadEZIz.WAD.floor%ld", (long)getpid());
  int ofd = open(temporary, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (ofd < 0) die("cannot create the output");
  if (write(ofd, archive, sizeof archive) != (ssize_t)sizeof archive || fsync(ofd) != 0 ||
      close(ofd) != 0 || rename(temporary, "RadEZIz.WAD") != 0) {
    unlink(temporary);
    die("cannot write the output");
  }

  for (size_t done = 0; done < out_len;) {
    ssize_t r = write(1, out + done, out_len - done);
    if (r <= 0) die("cannot write stdout");
    done += (size_t)r;
  }
  return 0;
}
