/*
 * Makes the jobs on which the checker and radeziz are compared: a script, the archives beside it
 * and the state of the place where the result is saved. RandomJob draws all of it from one
 * generator passed by reference, so within one build the same seed gives the same job, and a draw
 * added or moved changes everything drawn after it. Most draws are ordinary, so that many jobs get
 * past the first fields, and a small share are odd. JobFromFuzzInput draws nothing and only cuts
 * up the bytes it is given.
 */
#include "check/job_generator.h"

#include <algorithm>
#include <array>

#include "support/job_input.h"
#include "support/wad_builder.h"

namespace radeziz::check::testing {

namespace {

using Bytes = std::vector<std::uint8_t>;
using radeziz::testing::PatternColormap;
using radeziz::testing::WadBuilder;

// Returns a reference into the array, so the array must outlive its use; the callers keep theirs
// static. An empty array is not allowed, as N - 1 would wrap round.
template <typename T, std::size_t N>
const T& Pick(std::mt19937& random, const std::array<T, N>& choices) {
  return choices[std::uniform_int_distribution<std::size_t>(0, N - 1)(random)];
}

bool Chance(std::mt19937& random, double p) { return std::bernoulli_distribution(p)(random); }

// Both ends can be drawn, and low must not be above high.
int Between(std::mt19937& random, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random);
}

std::string LineEnd(std::mt19937& random) {
  if (Chance(random, 0.92)) return "\r\n";
  static const std::array<std::string, 6> kEnds = {",", ", ", "\n", "\r", " ,", "\n\r"};
  return Pick(random, kEnds);
}

// The odd forms take no notice of the typical range. They mix signs, fractions, exponents, &H and
// & prefixes, blanks, trailing text and values too large for 16 bits.
std::string Number(std::mt19937& random, int typical_low, int typical_high) {
  if (Chance(random, 0.6)) return std::to_string(Between(random, typical_low, typical_high));
  static const std::array<std::string, 30> kForms = {
      "0",    "33",   "34",   "35",  "255",    "256", "257", "-1",      "70000",      "0xFF",
      "&HFF", "&H21", "&17",  "2.5", "3.7",    "1E1", "",    "abc",     "12 colours", "12%",
      "1.5%", "1 2",  "  7 ", "\t5", "40000%", "-0",  "&H",  "32767.5", "+3",         "1e400"};
  return Pick(random, kForms);
}

std::string Name(std::mt19937& random) {
  if (Chance(random, 0.6)) return Chance(random, 0.5) ? "a.wad" : "b.wad";
  // RandomJob lays out only a.wad, b.wad and sub/a.wad, so the others try letter case, blanks,
  // quotes, a folder, or a file that is not there.
  static const std::array<std::string, 16> kNames = {
      "a.wad",       "a.wad",     "b.wad",   "c.wad",     "A.WAD",     "B.Wad",
      "missing.wad", "",          "a.wad\t", "\"a.wad\"", "sub/a.wad", "sub /a.wad",
      "bad*.wad",    "SUB/A.WAD", "./b.wad", "sub"};
  return Pick(random, kNames);
}

// The line end is a plain \r\n, but commas inside a comment can still split it into several
// fields.
std::string Comment(std::mt19937& random) {
  static const std::array<std::string, 5> kComments = {"# note", "# tables, colours", "   # x", "#",
                                                       "# a, b, c, d, e, f"};
  return Pick(random, kComments) + "\r\n";
}

std::string RandomScript(std::mt19937& random) {
  std::string script;
  if (Chance(random, 0.05)) script += "\xEF\xBB\xBF";
  if (Chance(random, 0.1)) script += Comment(random);
  // A count of -1 writes no names, since the loop below does not run.
  int count = Chance(random, 0.95) ? Between(random, 0, 2) : Between(random, -1, 5);
  // The number written may differ from count, while the names below still follow count, so a
  // script can announce more or fewer sources than it lists.
  script += (Chance(random, 0.95) ? std::to_string(count) : Number(random, 0, 3)) + LineEnd(random);
  for (int i = 0; i < count; ++i) script += Name(random) + LineEnd(random);
  int rules = Between(random, Chance(random, 0.9) ? 1 : 0, 5);
  for (int r = 0; r < rules; ++r) {
    if (Chance(random, 0.08)) script += Comment(random);
    // The first values are drawn ahead so that the last ones can start from them: a first table of
    // 30 gives a last one from 30 to 33. An odd form in either field can still turn the range
    // round.
    int first_table = Between(random, 0, 33);
    int first_colour = Between(random, 0, 255);
    const double plain = 0.93;
    // The elements of a braced list are evaluated from left to right, which fixes the order of the
    // draws. About 71 rules in 100 (0.93 four times, then 0.95) have five plain fields.
    std::string fields[5] = {
        Chance(random, plain) ? std::to_string(first_table) : Number(random, 0, 34),
        Chance(random, plain) ? std::to_string(Between(random, first_table, 33))
                              : Number(random, 0, 34),
        Chance(random, plain) ? std::to_string(first_colour) : Number(random, 0, 256),
        Chance(random, plain) ? std::to_string(Between(random, first_colour, 255))
                              : Number(random, 0, 256),
        Chance(random, 0.95) ? std::to_string(Between(random, 0, std::max(count, 0)))
                             : Number(random, 0, count + 1)};
    for (int f = 0; f < 5; ++f) {
      script += fields[f];
      // The fifth field takes a line end without drawing for the comma; the others may too, so a
      // rule can run over several text lines.
      script += f < 4 && Chance(random, 0.5) ? ", " : LineEnd(random);
    }
  }
  // Ten of the sixteen values add nothing.
  switch (Between(random, 0, 15)) {
    case 0:
      script += "\r\n";
      break;
    case 1:
      script += Comment(random);
      break;
    case 2:
      // 0x1A is the end-of-file character of DOS, with more text after it.
      script +=
          "\x1A"
          "garbage, 1, 2\r\n";
      break;
    case 3:
      // Two numbers begin a rule that needs five.
      script += "32\r\n32\r\n";
      break;
    case 4:
      script += "\"unclosed, 1\r\n";
      break;
    case 5:
      script += "   ";
      break;
    default:
      break;
  }
  return script;
}

Bytes RandomArchive(std::mt19937& random) {
  const int seed = Between(random, 0, 255);
  // Half of the twenty values give a well-formed archive, the other half one kind of oddity each.
  switch (Between(random, 0, 19)) {
    case 0:
      return {};
    case 1:
      return {'P', 'W', 'A'};
    case 2:
      return WadBuilder("pwad").Lump("COLORMAP", PatternColormap(seed)).Build();
    case 3:
      return WadBuilder().Lump("PLAYPAL", Bytes(768, 3)).Build();
    case 4:
      return WadBuilder().Lump("COLORMAP", PatternColormap(seed)).DirectoryOffset(-1).Build();
    case 5:
      return WadBuilder()
          .Lump("COLORMAP", PatternColormap(seed))
          .DirectoryOffset(2147483647)
          .Build();
    case 6:
      return WadBuilder().Lump("COLORMAP", PatternColormap(seed)).EntryOffset(0, -100).Build();
    case 7:
      // Close to the largest signed 32-bit offset: 8704 bytes read from there pass the limit for
      // some draws and stay below it for others.
      return WadBuilder()
          .Lump("COLORMAP", PatternColormap(seed))
          .EntryOffset(0, 2147483647 - Between(random, 0, 9000))
          .Build();
    case 8:
      return WadBuilder()
          .Lump("COLORMAP",
                PatternColormap(seed, static_cast<std::size_t>(Between(random, 0, 8704))))
          .Lump("ENDOOM", Bytes(static_cast<std::size_t>(Between(random, 0, 9000)), 7))
          .Build();
    case 9: {
      Bytes noise(static_cast<std::size_t>(Between(random, 0, 400)));
      for (std::uint8_t& byte : noise) byte = static_cast<std::uint8_t>(Between(random, 0, 255));
      // The size test keeps the four letters inside the noise. With them in place the signature is
      // right and the rest of the header is still random.
      if (Chance(random, 0.5) && noise.size() >= 4) std::copy_n("IWAD", 4, noise.begin());
      return noise;
    }
    default:
      // The varying size of PLAYPAL moves COLORMAP to a different offset from one archive to the
      // next.
      return WadBuilder(Chance(random, 0.5) ? "PWAD" : "IWAD")
          .Lump("PLAYPAL", Bytes(static_cast<std::size_t>(Between(random, 0, 800)), 1))
          .Lump("COLORMAP", PatternColormap(seed))
          .Lump("ENDOOM", Bytes(static_cast<std::size_t>(Between(random, 0, 100)), 7))
          .Build();
  }
}

}  // namespace

Job RandomJob(std::mt19937& random) {
  Job job;
  std::string script = RandomScript(random);
  // Bytes above 0x7F, such as those of the byte order mark, keep their value in the conversion to
  // unsigned.
  job.script.assign(script.begin(), script.end());
  for (const char* name : {"a.wad", "b.wad", "sub/a.wad"}) {
    if (Chance(random, 0.9)) job.files.emplace_back(name, RandomArchive(random));
  }
  // Drawn last, so that the scripts and archives are those the seeds always gave.
  if (Chance(random, 0.15)) job.save_place = static_cast<SavePlace>(Between(random, 1, 5));
  return job;
}

// The first part is the script, and each later part takes the name at its own index, so the list
// of names must be at least as long as the parts. The save place keeps its default.
Job JobFromFuzzInput(const std::vector<std::uint8_t>& input) {
  const std::vector<Bytes> parts = radeziz::testing::SplitJobInput(input);
  Job job;
  job.script = parts[0];
  for (std::size_t i = 1; i < parts.size(); ++i) {
    job.files.emplace_back(radeziz::testing::kJobInputNames[i], parts[i]);
  }
  return job;
}

}  // namespace radeziz::check::testing
