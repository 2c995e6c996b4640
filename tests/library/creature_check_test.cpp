// What `check` finds in a creature file: the loader's verdict on each
// record, and the mistakes of files written in a modern editor.
#include "library/creature_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "library/creature_file_bytes.h"
#include "support/creature_fixture.h"
#include "text/codec.h"

namespace bestiaron {
namespace {

using ::testing::HasSubstr;
using testing::joined;
using testing::sampleRecord;
using testing::setValues;
using testing::sjisLines;
using ::testing::StartsWith;

class CreatureCheckTest : public ::testing::Test {
 protected:
  std::vector<CheckFinding> check(const std::string& bytes) {
    testing::writeBytes(dir_.file("f.zxm"), bytes);
    return checkCreatureFile(CreatureFileBytes(dir_.file("f.zxm")), tables_);
  }
  testing::TempDir dir_;
  BuiltInTables tables_ = loadBuiltInTables();
};

TEST_F(CreatureCheckTest, ACleanFileHasNoFinding) {
  EXPECT_TRUE(check(sjisLines(joined({sampleRecord("一"), sampleRecord("二")}))).empty());
}

TEST_F(CreatureCheckTest, EachDamagedRecordIsReportedOnceInFileOrder) {
  auto bad1 = sampleRecord("壊れ一");
  *std::find(bad1.begin(), bad1.end(), "mov:") = "mov: ";
  auto bad2 = sampleRecord("壊れ二");
  setValues(bad2, "typ:", {"30,0"});
  auto f = check(sjisLines(joined({sampleRecord("a"), bad1, sampleRecord("b"), bad2})));
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].line, 32u + 11);
  EXPECT_EQ(f[0].creature, sjis::lit("壊れ一"));
  EXPECT_EQ(f[0].message, sjis::lit("このクリーチャーファイルは異常です。"));
  EXPECT_THAT(f[0].detail, HasSubstr("expected the key line \"mov:\", found \"mov: \""));
  EXPECT_EQ(f[1].line, 96u + 14);
  EXPECT_EQ(f[1].creature, sjis::lit("壊れ二"));
  EXPECT_EQ(f[0].file, dir_.file("f.zxm").string());
}

TEST_F(CreatureCheckTest, LfOnlyLineEnds) {
  auto f = check(sjisLines(sampleRecord("x"), "\n"));
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].line, 1u);
  EXPECT_THAT(f[0].message, StartsWith("warning: 32 line(s) end with LF alone"));
  EXPECT_THAT(f[1].message, HasSubstr("no \"nam:\" line"));
  // One stray LF in a CR LF file is named at its line.
  auto record = sampleRecord("x");
  record[30] += "\n";
  f = check(sjisLines(record));
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].line, 31u);
}

TEST_F(CreatureCheckTest, Utf8InsteadOfShiftJis) {
  std::string utf8;
  for (const auto& l : sampleRecord("ゴブリン")) utf8 += l + "\r\n";
  auto f = check(utf8);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].line, 2u);
  EXPECT_THAT(f[0].message, HasSubstr("encoded in UTF-8"));
  // With a byte-order mark, the first "nam:" is lost as well.
  f = check("\xEF\xBB\xBF" + utf8);
  ASSERT_EQ(f.size(), 2u);
  EXPECT_THAT(f[0].message, HasSubstr("byte-order mark"));
  EXPECT_THAT(f[1].message, HasSubstr("no \"nam:\" line"));
}

TEST_F(CreatureCheckTest, MoreThan99Creatures) {
  std::vector<std::vector<std::string>> records;
  for (int i = 0; i < 100; ++i) records.push_back(sampleRecord("c"));
  auto f = check(sjisLines(joined(records)));
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].line, 99u * 32 + 1);
  EXPECT_THAT(f[0].message, HasSubstr("more than 99 creatures"));
}

// The facts come from the scan's own pass, which reads the file in blocks of
// 64 KB and on past the 99th creature: a character cut by the end of a block
// is still UTF-8, and a stray LF after the 99th creature is still seen.
TEST_F(CreatureCheckTest, FactsOfTheWholeFileAcrossBlocks) {
  std::string utf8;
  for (const auto& l : sampleRecord("ゴブリン")) utf8 += l + "\r\n";
  // "あ" (3 bytes) starts one byte before the first block ends.
  const std::string bytes = std::string(65535, 'x') + "あ\r\n" + utf8;
  auto f = check(bytes);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_THAT(f[0].message, HasSubstr("encoded in UTF-8"));
  EXPECT_EQ(f[0].line, 1u);

  std::vector<std::vector<std::string>> records;
  for (int i = 0; i < 100; ++i) records.push_back(sampleRecord("c"));
  f = check(sjisLines(joined(records)) + "notes\n");
  ASSERT_EQ(f.size(), 2u);
  EXPECT_THAT(f[0].message, HasSubstr("1 line(s) end with LF alone"));
  EXPECT_EQ(f[0].line, 100u * 32 + 1);
}

// The same bytes from memory and from a file give the same findings.
TEST_F(CreatureCheckTest, BytesInMemoryCheckAsTheFile) {
  auto bad = sampleRecord("壊れ");
  setValues(bad, "skl:", {"11"});
  const std::string bytes = sjisLines(joined({sampleRecord("a"), bad}), "\n") +
                            sjisLines(joined({sampleRecord("b"), bad}));
  const auto fromFile = check(bytes);
  const auto fromMemory =
      checkCreatureFile(MemoryBytes(dir_.file("f.zxm").string(), bytes), tables_);
  ASSERT_EQ(fromFile.size(), 2u);
  ASSERT_EQ(fromMemory.size(), fromFile.size());
  for (std::size_t i = 0; i < fromFile.size(); ++i) {
    EXPECT_EQ(fromMemory[i].line, fromFile[i].line);
    EXPECT_EQ(fromMemory[i].message, fromFile[i].message);
    EXPECT_EQ(fromMemory[i].detail, fromFile[i].detail);
    EXPECT_EQ(fromMemory[i].file, fromFile[i].file);
  }
}

TEST_F(CreatureCheckTest, AMissingFileIsOneFinding) {
  auto f = checkCreatureFile(CreatureFileBytes(dir_.file("none")), tables_);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].message, sjis::lit("ファイルが見つかりません(ERR=53)"));
  EXPECT_TRUE(check("").size() == 1u);  // empty: no creature
}

}  // namespace
}  // namespace bestiaron
