// The small parts of radeziz-check: the code table and its documentation, what it shares with
// radeziz, the number extent, text positions, SHA-256, and the JSON document's shape.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "base/sha256.h"
#include "check/check.h"
#include "check/diagnostic_codes.h"
#include "check/json_report.h"
#include "check/json_value.h"
#include "check/predicted_run.h"
#include "check/text_positions.h"
#include "driver/run.h"
#include "support/fake_platform.h"
#include "support/wad_builder.h"

namespace radeziz::check {
namespace {

// Binary mode keeps line ends as they stand in the file. A file that cannot be opened gives an
// empty string, so it shows up below as a set with no codes in it.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(DiagnosticCodesTest, EveryCodeHasOneRowAndOneDocumentedEntry) {
  std::set<std::string> names;
  for (const CodeInfo& info : kCodes) {
    // The second member of insert's result is false for a name already in the set, so two rows
    // with one code fail here.
    EXPECT_TRUE(names.insert(CodeName(info.code)).second) << CodeName(info.code);
    // Addresses are compared, so the lookup must lead to this very row and not to an equal one.
    // The loop variable has to stay a reference for that: a copy would have an address of its own.
    EXPECT_EQ(&InfoOf(info.code), &info);
  }
  // The documentation has a heading per code, and none for a code that does not exist.
  std::string doc = ReadText(std::string(RADEZIZ_SOURCE_DIR) + "/docs/check-codes.md");
  std::set<std::string> documented;
  // The leading \n ties a match to the start of a line, and the blank after the three digits keeps
  // out longer numbers.
  static const std::regex kHeading(R"(\n### (RZ\d{3}) )");
  for (auto it = std::sregex_iterator(doc.begin(), doc.end(), kHeading);
       it != std::sregex_iterator(); ++it) {
    EXPECT_TRUE(documented.insert((*it)[1].str()).second) << (*it)[1].str() << " twice";
  }
  // Equal sets fail both ways: for a code without a heading and for a heading without a code.
  EXPECT_EQ(documented, names);
  for (const CodeInfo& info : kCodes) {
    // The newlines at both ends make this the whole line, so a changed severity or title in the
    // table must be carried over to the documentation word for word.
    std::string heading = "\n### " + CodeName(info.code) + " " +
                          std::string(SeverityName(info.severity)) + ": " +
                          std::string(info.title) + "\n";
    EXPECT_NE(doc.find(heading), std::string::npos) << heading;
  }
  // The manual lists the same codes, each with its severity.
  std::string manual = ReadText(std::string(RADEZIZ_SOURCE_DIR) + "/man/radeziz-check.1");
  std::set<std::string> in_manual;
  static const std::regex kEntry(R"(\n\.BR (RZ\d{3}) ")");
  for (auto it = std::sregex_iterator(manual.begin(), manual.end(), kEntry);
       it != std::sregex_iterator(); ++it) {
    in_manual.insert((*it)[1].str());
  }
  EXPECT_EQ(in_manual, names);
  for (const CodeInfo& info : kCodes) {
    // In the manual's source, .BR sets its arguments in bold and roman by turns without a space
    // between them. The quotes keep the blank before the severity.
    std::string entry =
        "\n.BR " + CodeName(info.code) + " \" " + std::string(SeverityName(info.severity)) + "\"\n";
    EXPECT_NE(manual.find(entry), std::string::npos) << entry;
  }
}

TEST(TextPositionsTest, LinesEndAtLineFeedsCarriageReturnsAndBoth) {
  const std::string text = "ab\r\ncd\nef\rg";
  TextPositions positions(std::span<const std::uint8_t>(
      reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  const std::pair<std::uint64_t, TextPosition> kCases[] = {{0, {1, 1}}, {2, {1, 3}},  {3, {1, 4}},
                                                           {4, {2, 1}}, {6, {2, 3}},  {7, {3, 1}},
                                                           {9, {3, 3}}, {10, {4, 1}}, {11, {4, 2}}};
  for (const auto& [offset, expected] : kCases) {
    TextPosition at = positions.At(offset);
    EXPECT_EQ(at.line, expected.line) << offset;
    EXPECT_EQ(at.column, expected.column) << offset;
  }
  EXPECT_EQ(VisibleText("a\r\n\t\\\"\x1A\xEF"), "a\\r\\n\\t\\\\\\\"\\x1A\\xEF");
}

TEST(Sha256Test, KnownDigests) {
  auto digest = [](const std::string& text) {
    return Sha256Hex(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  };
  EXPECT_EQ(digest(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(digest("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // These 56 bytes, with the padding byte and the eight-byte length, come to 65, one more than a
  // 64-byte block holds, so the padding runs into a second block.
  EXPECT_EQ(digest("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // A million bytes are exactly 15625 blocks of 64, so the padding fills a block by itself.
  EXPECT_EQ(digest(std::string(1000000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// The document of a job with a little of everything, member by member.
TEST(JsonReportTest, TheDocumentHasItsDocumentedShape) {
  using radeziz::testing::PatternColormap;
  using radeziz::testing::WadBuilder;
  radeziz::testing::FakeFileSystem files;
  // The comma in the comment ends it as a field, and "b" becomes the first number of the first
  // rule. All later numbers move along by one: the rules read b, 0, 33, 0, 255 and 1, 5, 4, 0,
  // 255, with 0 and 0xFF left over.
  files.AddFile("/work/job.hb", std::string("1\r\nBASE.WAD\r\n# a, b\r\n0, 33, 0, 255, 1\r\n"
                                            "5, 4, 0, 255, 0\r\n0xFF\r\n"));
  files.AddFile("/work/base.wad", WadBuilder().Lump("COLORMAP", PatternColormap(1)).Build());
  CheckReport report = CheckScript(files, "job.hb");
  std::string error;
  // Within radeziz::check, testing means radeziz::check::testing. The helpers of radeziz::testing
  // therefore need their full names.
  std::optional<testing::JsonValue> parsed = testing::ParseJson(JsonReport(report), error);
  ASSERT_TRUE(parsed) << error;
  const testing::JsonValue& doc = *parsed;
  std::set<std::string> keys;
  for (const auto& [key, value] : doc.Object()) keys.insert(key);
  // The whole set is compared, so a member added to the document fails here as much as one taken
  // away.
  EXPECT_EQ(keys, (std::set<std::string>{"format", "script", "path", "fix", "lines", "wad_count",
                                         "sources", "rules", "map", "diagnostics", "counts",
                                         "outcome", "palette_wad", "colormap", "exit_status"}));
  EXPECT_EQ(doc["format"].String(), "radeziz-check/1");
  EXPECT_EQ(doc["path"].String(), "/work/job.hb");
  EXPECT_TRUE(doc["fix"].IsNull());
  // The count is of fields, not of text lines: the 1, the name, the two halves of the comment
  // line, five numbers, five more, and 0xFF make 15.
  EXPECT_EQ(doc["lines"].Array().size(), 15u);
  const testing::JsonValue& comment = doc["lines"].Array()[2];
  // The raw text keeps the comma that ended the field.
  EXPECT_EQ(comment["raw"].String(), "# a,");
  EXPECT_EQ(comment["role"].String(), "comment");
  const testing::JsonValue& field = doc["lines"].Array()[3];
  EXPECT_EQ(field["text"].String(), "b");
  EXPECT_EQ(field["field"].String(), "first_table");
  EXPECT_EQ(field["rule"].Number(), 1);
  // Text that is no number reads as 0.
  EXPECT_EQ(field["number"].Number(), 0);
  const testing::JsonValue& source = doc["sources"].Array()[0];
  EXPECT_EQ(source["state"].String(), "located");
  EXPECT_EQ(source["path"].String(), "/work/base.wad");
  // The script says BASE.WAD and the file is base.wad, so the source is found only by looking past
  // letter case.
  EXPECT_TRUE(source["letter_case"].Bool());
  // A WAD header takes 12 bytes, and the only lump follows it directly.
  EXPECT_EQ(source["colormap_offset"].Number(), 12);
  EXPECT_FALSE(source["playpal"].Bool());
  EXPECT_EQ(source["colormap_lumps"].Number(), 1);
  EXPECT_EQ(doc["map"].Array().size(), 34u);
  EXPECT_EQ(doc["map"].Array()[0].Array().size(), 16u);
  // The two numbers left over do not make a third rule.
  EXPECT_EQ(doc["rules"].Array().size(), 2u);
  // Each finding must be counted under exactly one severity for the sum to match. JSON numbers are
  // read as doubles, hence the cast.
  EXPECT_EQ(doc["counts"]["errors"].Number() + doc["counts"]["warnings"].Number() +
                doc["counts"]["notes"].Number(),
            static_cast<double>(doc["diagnostics"].Array().size()));
  for (const testing::JsonValue& d : doc["diagnostics"].Array()) {
    EXPECT_TRUE(std::regex_match(d["code"].String(), std::regex("RZ\\d{3}")));
    EXPECT_GE(d["line"].Number(), 1);
  }
  const testing::JsonValue& outcome = doc["outcome"];
  EXPECT_EQ(outcome["kind"].String(), "failed");
  EXPECT_EQ(outcome["status"].Number(), 255);
  EXPECT_EQ(outcome["message"].String(), "Subscript out of range");
  EXPECT_EQ(outcome["failure_number"].Number(), 9);
  EXPECT_TRUE(outcome["archive"].IsNull());
  // No source has a palette, and the run makes no map.
  EXPECT_TRUE(doc["palette_wad"].IsNull());
  EXPECT_TRUE(doc["colormap"].IsNull());
  EXPECT_EQ(doc["exit_status"].Number(), 2);
}

// A root cause comes first in the document too, and the findings it explains name it.
TEST(JsonReportTest, FindingsNameTheRootCauseTheyFollowFrom) {
  using radeziz::testing::PatternColormap;
  using radeziz::testing::WadBuilder;
  radeziz::testing::FakeFileSystem files;
  // The bare line feed after 4000 does not end the field as \r\n would. The 4000 and the 0 are
  // read as one number, 40000, which is past the 16-bit limit of 32767, while 4000 alone would
  // fit.
  files.AddFile("/work/job.hb", std::string("1\r\nbase.wad\r\n0, 33, 0, 4000\n0, 1\r\n"));
  files.AddFile("/work/base.wad", WadBuilder().Lump("COLORMAP", PatternColormap(1)).Build());
  std::string error;
  // The parsed document is kept in a variable because found, below, refers into it.
  std::optional<testing::JsonValue> parsed =
      testing::ParseJson(JsonReport(CheckScript(files, "job.hb")), error);
  ASSERT_TRUE(parsed) << error;
  const std::vector<testing::JsonValue>& found = (*parsed)["diagnostics"].Array();
  // A fatal check, since found[0] is read next and the loop needs at least one finding after it.
  ASSERT_GE(found.size(), 2u);
  EXPECT_EQ(found[0]["code"].String(), "RZ101");
  EXPECT_EQ(found[0]["caused_by"].Array().size(), 0u);
  // The others in the order of the script: only the number that the line feed made stands
  // after the line where the reading changes.
  for (std::size_t i = 1; i < found.size(); ++i) {
    const bool overflow = found[i]["code"].String() == "RZ020";
    // Fatal as well: the first element of caused_by is read only once its size is known to be 1.
    ASSERT_EQ(found[i]["caused_by"].Array().size(), overflow ? 1u : 0u) << i;
    if (overflow) {
      EXPECT_EQ(found[i]["caused_by"].Array()[0].String(), "RZ101");
      EXPECT_TRUE(found[i]["ends_run"].Bool());
    }
  }
}

}  // namespace
}  // namespace radeziz::check
