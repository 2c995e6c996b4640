// `bestiaron roll --format sheet`, the default: the sheets the executable
// prints are the text sheets of the same individuals, page-broken by form
// feeds.
#include <gtest/gtest.h>

#include "library/creature_file.h"
#include "library/creature_file_bytes.h"
#include "report/model/encounter.h"
#include "support/creature_fixture.h"
#include "ui/screens/sheet_text.h"

namespace bestiaron {
namespace {

TEST(RollSheet, SheetsOfOneSequenceSeparatedByFormFeeds) {
  testing::TempDir dir;
  testing::writeBytes(dir.file("ZX_2.ZXM"), testing::sjisLines(testing::sampleRecord("岩の巨人")));
  const std::vector<std::string> args = {
      "roll", "2", "1", "--data-dir", dir.path().string(), "--seed", "77", "--count", "3"};
  const auto r = testing::runBestiaron(args);
  ASSERT_EQ(r.status, 0) << r.err;

  const BuiltInTables tables = loadBuiltInTables();
  const CreatureFileBytes file(creatureFilePath(dir.path(), 2));
  const CreatureIndex list = scanCreatureHeaders(file);
  CreatureTemplate tmpl;
  loadCreatureTemplate(file, list, 1, tables, tmpl);
  const KindReport kind = makeKindReport({2, 1, list.creatureName(1), &tmpl, 3}, tables);
  RandomSource random(77);
  IndividualRoll roll;
  std::string expected;
  for (int k = 0; k < 3; ++k) {
    rollIndividual(kind, tables, random, k + 1, roll);
    if (k > 0) expected += "\f\n";
    expected += sheetText(SheetData{kind, roll.report, tables});
  }
  EXPECT_EQ(r.out, expected);

  // One sheet: the frame's rows, the name under 解説：, the description last.
  std::vector<std::string> lines;
  const std::string first = r.out.substr(0, r.out.find('\f'));
  for (std::size_t start = 0, nl; (nl = first.find('\n', start)) != std::string::npos;
       start = nl + 1)
    lines.push_back(first.substr(start, nl - start));
  ASSERT_EQ(lines.size(), 24u + 2u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1].rfind("能力値", 0), 0u);
  EXPECT_EQ(lines[17], "  解説：岩の巨人");
  EXPECT_EQ(lines[19].rfind("  運動:", 0), 0u);
  EXPECT_EQ(lines[21].rfind("  混沌の諸相：", 0), 0u);
  for (const auto& line : lines) EXPECT_TRUE(line.empty() || line.back() != ' ') << line;
}

// A creature file's control bytes show as "?" in the text sheet, as they do
// on the screen: an escape sequence in a name or a description never reaches
// the terminal that reads the sheet.
TEST(RollSheet, ControlBytesOfTheFileShowAsQuestionMarks) {
  testing::TempDir dir;
  auto record = testing::sampleRecord("name");
  testing::setValues(record, "nam:", {"A\x1b[31mB\x07"});
  testing::setValues(record, "dat:", {"1", "line\x1b]0;title\x07"});
  testing::writeBytes(dir.file("ZX_1.ZXM"), testing::sjisLines(record));
  const auto r =
      testing::runBestiaron({"roll", "1", "1", "--data-dir", dir.path().string(), "--seed", "5"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find_first_of("\x1b\x07"), std::string::npos);
  EXPECT_NE(r.out.find("  解説：A?[31mB?\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nline?]0;title?\n"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace bestiaron
