// The findings of radeziz-check, each with a stable code. The codes never change meaning and
// are never reused; docs/check-codes.md explains each one with an example.
#pragma once

#include <array>
#include <string_view>

namespace radeziz::check {

enum class Severity { kError, kWarning, kNote };

enum class Code {
  // Errors: radeziz refuses the run or fails at this place.
  kScriptUnreadable = 1,   // RZ001 the script cannot be opened or read
  kRunFails = 2,           // RZ002 any other failure of the run
  kScriptEndsEarly = 10,   // RZ010 Input past end of file
  kLineTooLong = 11,       // RZ011 a script line longer than 32767 characters
  kNumberFails = 20,       // RZ020 Overflow or Type mismatch converting a number
  kCountOutOfRange = 21,   // RZ021 the WAD count is negative or too large
  kNotAWadFile = 30,       // RZ030 refusal: the source is missing or no WAD archive
  kNoColormap = 31,        // RZ031 refusal: the source has no COLORMAP entry
  kSourceUnopenable = 32,  // RZ032 the source name cannot be opened
  kBadDirectory = 33,      // RZ033 the directory lies at no valid position
  kBadColormapStart = 34,  // RZ034 a cell of the COLORMAP lies at no valid position
  kRuleOutsideGrid = 40,   // RZ040 a rule reaches beyond tables 0-34 or colours 0-256
  kNoSuchSource = 41,      // RZ041 a rule's source has no WAD of that number
  // Warnings: traps of the script format.
  kLineFeedsOnly = 101,   // RZ101 line feeds without carriage returns
  kByteOrderMark = 102,   // RZ102 a UTF-8 byte-order mark
  kCommaInComment = 103,  // RZ103 a comma inside a comment line
  kAfterLastRule = 104,   // RZ104 text after the last complete rule
  kIgnoredText = 105,     // RZ105 text right after a number is ignored
  kUnclosedQuote = 106,   // RZ106 a quote that runs to the end of the file
  kTabInName = 107,       // RZ107 a tab in a name
  kBlankInName = 108,     // RZ108 a blank at the end of a part of a name
  kEmptyNumber = 109,     // RZ109 an empty script line read as the number 0
  kNoDigits = 110,        // RZ110 a line without digits read as the number 0
  kAfterQuote = 111,      // RZ111 text after a closing quote begins another script line
  // Warnings: sources.
  kShortColormap = 201,       // RZ201 the COLORMAP lump is shorter than 8704 bytes
  kFileEndsInColormap = 202,  // RZ202 the file ends before the colour map does
  kOtherPalette = 203,        // RZ203 the palette differs from the other sources' (or --palette)
  kColormapsTwice = 204,      // RZ204 more than one COLORMAP lump: radeziz reads the first
  // Warnings: rules.
  kEmptyRule = 301,                  // RZ301 a reversed range: the rule sets no cell
  kPartlyOutside = 302,              // RZ302 some cells lie in table 34 or colour 256
  kWhollyOutside = 303,              // RZ303 every cell lies in table 34 or colour 256
  kHiddenRule = 304,                 // RZ304 later rules take every cell of the rule
  kInvulnerabilityTablesLeft = 305,  // RZ305 tables 32 or 33 left to the built-in identity table
  // Notes.
  kLetterCase = 401,       // RZ401 the source was found only by its letter case
  kUnusedSource = 402,     // RZ402 no cell comes from the source
  kAfterEndMark = 403,     // RZ403 bytes after the end-of-file mark are never read
  kNoPalette = 404,        // RZ404 the source has no PLAYPAL: its palette is unknown
  kMarkedColormaps = 405,  // RZ405 the source holds colour maps between C_START and C_END only
  // A colour map explained (--map FILE): notes, and warnings of what true colour loses.
  kTableKind = 501,            // RZ501 what a table is, with the cells that differ from it
  kCustomTable = 502,          // RZ502 a table of none of the kinds, with the nearest
  kFullbright = 503,           // RZ503 colours that map to themselves in every light table
  kDuplicateColours = 504,     // RZ504 colours the palette holds more than once
  kTargetDistance = 505,       // RZ505 CIEDE2000 of the light tables from their exact targets
  kLightnessRises = 506,       // RZ506 cells lighter than the table above's
  kNotAFade = 507,             // RZ507 light tables that are not a fade of table 0
  kKeptLost = 508,             // RZ508 fullbright colours that a fade of table 0 darkens
  kInvulnerabilityLost = 509,  // RZ509 table 32 is not the standard inverse grey
  kLumpSize = 520,             // RZ520 the lump lacks tables 32-33, or has bytes past its tables
  // A translucency table explained (--map FILE on a TRANMAP).
  kTranslucencyRule = 601,         // RZ601 the rule and percentage that give the table exactly
  kCustomTranslucency = 602,       // RZ602 no rule gives the table: the nearest, cells off
  kTranslucencyOrientation = 603,  // RZ603 which of the pair is the row
  kTranslucencyConverges = 604,    // RZ604 the share of pairs whose iterate ends on the background
  kGzdoomAlpha = 605,              // RZ605 the one alpha a renderer reads from the table
  kReservedIndex = 606,            // RZ606 the index dsda-doom keeps out of textures
};

struct CodeInfo {
  Code code;
  Severity severity;
  std::string_view title;  // a few words, as in the documentation's table
};

inline constexpr std::array<CodeInfo, 54> kCodes{{
    {Code::kScriptUnreadable, Severity::kError, "the script cannot be opened or read"},
    {Code::kRunFails, Severity::kError, "the run fails"},
    {Code::kScriptEndsEarly, Severity::kError, "the script ends too early"},
    {Code::kLineTooLong, Severity::kError, "a script line is too long"},
    {Code::kNumberFails, Severity::kError, "a number does not convert"},
    {Code::kCountOutOfRange, Severity::kError, "the WAD count is out of range"},
    {Code::kNotAWadFile, Severity::kError, "a source is not a WAD file"},
    {Code::kNoColormap, Severity::kError, "a source has no COLORMAP"},
    {Code::kSourceUnopenable, Severity::kError, "a source cannot be opened"},
    {Code::kBadDirectory, Severity::kError, "a source's directory lies nowhere"},
    {Code::kBadColormapStart, Severity::kError, "a source's COLORMAP lies nowhere"},
    {Code::kRuleOutsideGrid, Severity::kError, "a rule reaches outside the grid"},
    {Code::kNoSuchSource, Severity::kError, "a rule names no source"},
    {Code::kLineFeedsOnly, Severity::kWarning, "line feeds without carriage returns"},
    {Code::kByteOrderMark, Severity::kWarning, "a byte-order mark"},
    {Code::kCommaInComment, Severity::kWarning, "a comma in a comment"},
    {Code::kAfterLastRule, Severity::kWarning, "text after the last rule"},
    {Code::kIgnoredText, Severity::kWarning, "text after a number is ignored"},
    {Code::kUnclosedQuote, Severity::kWarning, "an unclosed quote"},
    {Code::kTabInName, Severity::kWarning, "a tab in a name"},
    {Code::kBlankInName, Severity::kWarning, "a blank at the end of a part of a name"},
    {Code::kEmptyNumber, Severity::kWarning, "an empty line read as 0"},
    {Code::kNoDigits, Severity::kWarning, "a line without digits read as 0"},
    {Code::kAfterQuote, Severity::kWarning, "text after a closing quote"},
    {Code::kShortColormap, Severity::kWarning, "a short COLORMAP lump"},
    {Code::kFileEndsInColormap, Severity::kWarning, "the file ends inside the colour map"},
    {Code::kOtherPalette, Severity::kWarning, "a source made for another palette"},
    {Code::kColormapsTwice, Severity::kWarning, "more than one COLORMAP lump"},
    {Code::kEmptyRule, Severity::kWarning, "an empty rule"},
    {Code::kPartlyOutside, Severity::kWarning, "a rule partly outside the map"},
    {Code::kWhollyOutside, Severity::kWarning, "a rule wholly outside the map"},
    {Code::kHiddenRule, Severity::kWarning, "a rule hidden by later rules"},
    {Code::kInvulnerabilityTablesLeft, Severity::kWarning, "tables 32-33 left to the identity"},
    {Code::kLetterCase, Severity::kNote, "a source found by its letter case"},
    {Code::kUnusedSource, Severity::kNote, "an unused source"},
    {Code::kAfterEndMark, Severity::kNote, "bytes after the end-of-file mark"},
    {Code::kNoPalette, Severity::kNote, "a source's palette is unknown"},
    {Code::kMarkedColormaps, Severity::kNote, "a source holds only Boom's colour maps"},
    {Code::kTableKind, Severity::kNote, "what a table is"},
    {Code::kCustomTable, Severity::kNote, "a custom table"},
    {Code::kFullbright, Severity::kNote, "fullbright colours"},
    {Code::kDuplicateColours, Severity::kNote, "colours the palette holds twice"},
    {Code::kTargetDistance, Severity::kNote, "the distance from the exact targets"},
    {Code::kLightnessRises, Severity::kNote, "lightness rises down a column"},
    {Code::kNotAFade, Severity::kWarning, "light tables that are not a fade of table 0"},
    {Code::kKeptLost, Severity::kWarning, "fullbright colours that true colour darkens"},
    {Code::kInvulnerabilityLost, Severity::kWarning, "table 32 that true colour rebuilds"},
    {Code::kLumpSize, Severity::kNote, "the size of the colour-map lump"},
    {Code::kTranslucencyRule, Severity::kNote, "the rule of a translucency table"},
    {Code::kCustomTranslucency, Severity::kWarning, "a translucency table of no rule"},
    {Code::kTranslucencyOrientation, Severity::kNote, "which way round a table is"},
    {Code::kTranslucencyConverges, Severity::kNote, "how much of a table converges"},
    {Code::kGzdoomAlpha, Severity::kNote, "the one alpha a renderer reads"},
    {Code::kReservedIndex, Severity::kNote, "the index dsda-doom reserves"},
}};

// "RZ001" and the like.
std::string CodeName(Code code);
const CodeInfo& InfoOf(Code code);
std::string_view SeverityName(Severity severity);

}  // namespace radeziz::check
