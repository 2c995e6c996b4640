// What `check` finds in a creature file: the loader's verdict on each record
// with a hint at what put it out of step, the mistakes of files written in a
// modern editor, and the warnings about what loads but shows other than
// meant. Each common mistake is one small fixture of a table.
#include "library/creature_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "library/creature_file.h"
#include "library/creature_file_bytes.h"
#include "library/damage_text.h"
#include "support/bundled_creatures.h"
#include "support/creature_fixture.h"
#include "support/files.h"
#include "text/codec.h"
#include "text/numbers.h"

namespace bestiaron {
namespace {

using ::testing::HasSubstr;
using testing::joined;
using testing::sampleRecord;
using testing::setValues;
using testing::sjisLines;
using ::testing::StartsWith;
using Severity = CheckFinding::Severity;
using Remedy = CheckFinding::Remedy;

// sampleRecord with movements that fit the sheet: a record without any
// finding. Its lines: 1 "nam:", 2 the name, 3 "abi:", 11 "mov:", 13 "typ:",
// 15 "ap1:", 18 the armour values, 21-23 "ar2:" and its rows, 26-28 "sk%:"
// and its rows, 29 "dat:", 30 the count, 31-32 the description.
std::vector<std::string> clean(const std::string& name) {
  auto record = sampleRecord(name);
  setValues(record, "mov:", {"3,6"});
  return record;
}

class CreatureCheckTest : public ::testing::Test {
 protected:
  FileCheck check(const std::string& bytes) {
    testing::writeBytes(dir_.file("f.zxm"), bytes);
    return checkCreatureFile(CreatureFileBytes(dir_.file("f.zxm")), tables_);
  }
  FileCheck check(const std::vector<std::string>& utf8Lines) { return check(sjisLines(utf8Lines)); }
  testing::TempDir dir_;
  BuiltInTables tables_ = loadBuiltInTables();
};

TEST_F(CreatureCheckTest, ACleanFileHasNoFinding) {
  const FileCheck f = check(joined({clean("一"), {""}, clean("二")}));
  EXPECT_TRUE(f.findings.empty()) << f.findings[0].message;
  EXPECT_EQ(f.creatures, 2);
}

// The mistakes authors make most, each with the finding that names its line
// and says what to do.
TEST_F(CreatureCheckTest, EachCommonMistakeGetsItsMessage) {
  struct Case {
    const char* mistake;
    std::vector<std::string> lines;
    Severity severity;
    std::uint32_t line;
    std::vector<const char*> says;  // in the message or the detail
  };
  auto with = [](std::vector<std::string> record, const char* key,
                 std::vector<std::string> values) {
    setValues(record, key, values);
    return record;
  };
  auto named = [](std::vector<std::string> record, const std::string& nameLine) {
    record.erase(record.begin(), record.begin() + 2);
    record.insert(record.begin(), nameLine);
    return record;
  };
  const Case cases[] = {
      {"\"nam: 名前\" on one line",
       joined({clean("一"), {""}, named(clean("x"), "nam: 名前")}),
       Severity::Fault,
       34,
       {"\"nam: 名前\" is not the key line \"nam:\"", "write \"nam:\" alone on its line"}},
      {"an unquoted comma in a damage text",
       with(clean("x"), "ar2:", {"\"棍棒, 大\",1D6+1,40,25,10,2", "霧吐き,1d4,毒,50,-1,-1,-3"}),
       Severity::Fault,
       23,
       {"expected the key line \"skl:\", found \"-3\"",
        "line 23: the attack % of weapon 2 of 2 reads \"毒\", text where a number belongs",
        "a comma inside a text needs double quotes", "\"1d4\", began on line 23",
        "write \"1d4,毒\""}},
      {"a full-width digit",
       with(clean("x"), "ap2:", {"1,2,3,８,5,6,7"}),
       Severity::Warning,
       18,
       {"the armour of location 4 of 7 reads \"８\"", "write the digits 0 to 9", "reads as 0"}},
      {"a full-width comma",
       with(clean("x"), "sk%:", {"3，20", "31,35"}),
       Severity::Fault,
       29,
       {"line 27: the skill number of skill 1 of 2 reads \"3，20\"",
        "a full-width comma does not separate values"}},
      {"fewer hit locations than the body's table",
       with(with(clean("x"), "ap1:", {"6"}), "ap2:", {"1,2,3,4,5,6"}),
       Severity::Warning,
       16,
       {"6 hit location(s), but body type 1 has 7",
        "a d20 roll of 19-20 in melee or 20 for missiles hits no location (頭  部 missing)"}},
      {"more description lines than the count",
       joined(
           {with(clean("x"), "dat:", {"2", "一行目", "二行目", "三行目", "四行目"}), {"", "# 注"}}),
       Severity::Warning,
       33,
       {"\"dat:\" says 2 description lines, but more follow: line 33 \"三行目\" and the 1 line(s) "
        "after it follow the last of the 2",
        "make the count after \"dat:\" 4"}},
      {"a damage text longer than its field",
       with(clean("x"), "ar2:", {"爪,1d10+1d6毒,40,25,10,2", "a,b,1,1,1,1"}),
       Severity::Warning,
       22,
       {"the damage of weapon 1 of 2 \"1d10+1d6毒\" is 10 bytes, more than the 7",
        "it shows \"1d10+1d\""}},
      {"a weapon name longer than its field",
       with(clean("x"), "ar2:", {"とても長い武器の名前,1d6,40,25,10,2", "a,b,1,1,1,1"}),
       Severity::Warning,
       22,
       {"the name of weapon 1 of 2", "it shows \"とても長い\""}},
      {"a movement longer than its field",
       with(clean("x"), "mov:", {"3,飛行6"}),
       Severity::Warning,
       12,
       {"movement 2 \"飛行6\" is 5 bytes, more than the 3", "it shows \"飛\""}},
      {"a name longer than the sheet shows",
       named(clean("x"),
             "nam:\n" + std::string(32, 'a') + std::string(16, 'b') + "あいうえおかきくけこ"),
       Severity::Warning,
       2,
       {"the name", "is 68 bytes, more than the 62", "あいうえおかき\""}},
      {"a description line longer than the sheet shows",
       with(clean("x"), "dat:", {"1", std::string(70, '-') + "終わり"}),
       Severity::Warning,
       31,
       {"description line 1 of 1", "is 76 bytes, more than the 72"}},
      {"a text where a number belongs that happens to load",
       with(clean("x"), "abi:",
            {"3d6,6,0,1", "2,6,1,1", "3,6,2,1", "4,6,3,1", "5,6,4,1", "6,6,5,1", "7,6,6,1"}),
       Severity::Warning,
       4,
       {"STR number of dice (value 1 of 28 after \"abi:\") reads \"3d6\"", "reads as 3"}},
      {"a description shorter than its count",
       joined({with(clean("x"), "dat:", {"3", "一行目", "二行目"}), clean("y")}),
       Severity::Warning,
       33,
       {"\"dat:\" says 3 description lines; 2 follow before a key line: description line 3 of 3 "
        "reads \"nam:\", a key line"}},
      {"a body type with digits past a whole number",
       with(clean("x"), "typ:", {"1.0000001,0"}),
       Severity::Fault,
       14,
       {"the body type 1.0000001 is not a whole number"}},
  };
  for (const Case& c : cases) {
    // A "\n" in a fixture line splits it into lines.
    std::vector<std::string> lines;
    for (const std::string& l : c.lines) {
      std::size_t start = 0, end;
      while ((end = l.find('\n', start)) != std::string::npos) {
        lines.push_back(l.substr(start, end - start));
        start = end + 1;
      }
      lines.push_back(l.substr(start));
    }
    const FileCheck f = check(lines);
    ASSERT_FALSE(f.findings.empty()) << c.mistake;
    const CheckFinding& first = f.findings.front();
    EXPECT_EQ(first.severity, c.severity) << c.mistake;
    EXPECT_EQ(first.line, c.line) << c.mistake << ": " << sjis::toUtf8(first.message);
    const std::string said = sjis::toUtf8(first.message + " " + first.detail);
    for (const char* s : c.says) EXPECT_THAT(said, HasSubstr(s)) << c.mistake;
    EXPECT_EQ(f.faults() > 0, c.severity == Severity::Fault) << c.mistake << ": " << said;
  }
}

TEST_F(CreatureCheckTest, AnEmptyNameHidesTheRestOfItsListPage) {
  std::vector<std::vector<std::string>> records;
  for (const char* name : {"a", "b", "", "c", "d"}) records.push_back(clean(name));
  FileCheck f = check(joined(records));
  ASSERT_EQ(f.findings.size(), 1u);
  EXPECT_EQ(f.findings[0].severity, Severity::Warning);
  EXPECT_EQ(f.findings[0].line, 2u * 32 + 2);
  EXPECT_THAT(f.findings[0].message,
              HasSubstr("creature 3 has an empty name: the interactive list ends its page there, "
                        "so it and creatures 4 to 5 cannot be chosen"));
  // The last of a page hides only itself.
  records.assign(7, clean("x"));
  records[6] = clean("");
  f = check(joined(records));
  ASSERT_EQ(f.findings.size(), 1u);
  EXPECT_THAT(f.findings[0].message, HasSubstr("so it cannot be chosen in the list"));
}

// Every damage text is read as dice, dice with an effect, an effect alone or
// "-"; a slip is a warning on its line, and a text the sheet cuts is judged
// by what the sheet shows.
TEST_F(CreatureCheckTest, DamageTextsAreDiceEffectsOrNone) {
  struct Case {
    const char* damage;
    const char* says;  // empty: no finding
  };
  const Case cases[] = {
      {"1d6", ""},
      {"2D6+1d4", ""},
      {"1d8-1", ""},
      {"3", ""},
      {"-", ""},
      {"\"1d6,毒\"", ""},
      {"捕獲", ""},
      {"目隠し", ""},
      {"1d6+", "reads \"1d6+\", which is no damage text"},
      {"2x6", "reads \"2x6\", which is no damage text"},
      {"d6", "which is no damage text"},
      {"\"1 d6\"", "which is no damage text"},
      {"MP1d6", "which is no damage text"},
      {"\"1d4,煙\"", "reads \"1d4,煙\", which is no damage text"},
      {"\"毒,1d6\"", "which is no damage text"},
      {"--", "which is no damage text"},
      {"0d0", "which is no damage text"},
      {"0d6", "which is no damage text"},
      {"1d0+2", "which is no damage text"},
      {"1d6+1d4+2",
       "\"1d6+1d4+2\" is 9 bytes, more than the 7 the sheet has room for: it shows "
       "\"1d6+1d4\", another damage than the one written"},
      {"1d10+10", ""},
      {"1d10+100", "it shows \"1d10+10\", another damage than the one written"},
      {"\"1d10,毒\"", ""},
      {"1d10+1d4", "it shows \"1d10+1d\", which is no damage text"},
  };
  for (const Case& c : cases) {
    auto record = clean("x");
    setValues(record, "ar2:", {"爪," + std::string(c.damage) + ",40,25,10,2", "a,-,1,1,1,1"});
    const FileCheck f = check(record);
    if (*c.says == '\0') {
      EXPECT_TRUE(f.findings.empty()) << c.damage << ": " << sjis::toUtf8(f.findings[0].message);
      continue;
    }
    ASSERT_EQ(f.findings.size(), 1u) << c.damage;
    EXPECT_EQ(f.findings[0].severity, Severity::Warning) << c.damage;
    EXPECT_EQ(f.findings[0].line, 22u) << c.damage;
    EXPECT_THAT(sjis::toUtf8(f.findings[0].message), HasSubstr(c.says)) << c.damage;
  }
}

// docs/creature-files.md lists the effect words check takes, and the
// bundled creatures check clean under the rule.
TEST(DamageTexts, TheDocumentedEffectWordsAreThoseCheckTakesAndTheBundledFilesPass) {
  const std::string doc =
      testing::readFile(std::filesystem::path(BESTIARON_SOURCE_DIR) / "docs/creature-files.md");
  const std::string marker = "<!-- effect words -->\n";
  const std::size_t at = doc.find(marker);
  ASSERT_NE(at, std::string::npos);
  const std::size_t from = at + marker.size();
  std::string listed = doc.substr(from, doc.find('\n', from) - from);
  std::string words;
  for (std::string_view w : damageEffectWords())
    words += (words.empty() ? "" : " ") + std::string(w);
  EXPECT_EQ(listed, words);

  const BuiltInTables tables = loadBuiltInTables();
  for (int category = 1; category <= 3; ++category) {
    const FileCheck f = checkCreatureFile(
        CreatureFileBytes(creatureFilePath(testing::bundledDataDir(), category)), tables);
    for (const CheckFinding& finding : f.findings)
      ADD_FAILURE() << finding.file << ":" << finding.line << ": " << sjis::toUtf8(finding.message);
  }
}

TEST_F(CreatureCheckTest, EachDamagedRecordIsReportedOnceInFileOrder) {
  auto bad1 = clean("壊れ一");
  *std::find(bad1.begin(), bad1.end(), "mov:") = "mov: ";
  auto bad2 = clean("壊れ二");
  setValues(bad2, "typ:", {"30,0"});
  auto f = check(joined({clean("a"), bad1, clean("b"), bad2}));
  ASSERT_EQ(f.findings.size(), 2u);
  EXPECT_EQ(f.faults(), 2);
  EXPECT_EQ(f.findings[0].line, 32u + 11);
  EXPECT_EQ(f.findings[0].creature, sjis::lit("壊れ一"));
  EXPECT_EQ(f.findings[0].message, sjis::lit("このクリーチャーファイルは異常です。"));
  EXPECT_THAT(f.findings[0].detail, HasSubstr("expected the key line \"mov:\", found \"mov: \""));
  EXPECT_EQ(f.findings[1].line, 96u + 14);
  EXPECT_EQ(f.findings[1].creature, sjis::lit("壊れ二"));
  EXPECT_EQ(f.findings[0].file, dir_.file("f.zxm").string());
}

TEST_F(CreatureCheckTest, LfOnlyLineEnds) {
  auto f = check(sjisLines(clean("x"), "\n"));
  ASSERT_EQ(f.findings.size(), 2u);
  EXPECT_EQ(f.findings[0].line, 1u);
  EXPECT_THAT(f.findings[0].message, StartsWith("32 line(s) end with LF alone"));
  EXPECT_EQ(f.findings[0].remedy, Remedy::ConvertToSource);  // Shift-JIS: not a UTF-8 source
  EXPECT_THAT(f.findings[1].message, HasSubstr("no \"nam:\" line"));
  EXPECT_EQ(f.faults(), 2);
  // In plain ASCII it is a UTF-8 source as it is.
  auto ascii = clean("ascii");
  setValues(ascii, "ar2:", {"club,1D6,40,25,10,2", "bite,1D4,30,-1,-1,-1"});
  setValues(ascii, "dat:", {"1", "plain"});
  f = check(sjisLines(ascii, "\n"));
  EXPECT_EQ(f.findings[0].remedy, Remedy::EncodeAsSource);
  // One stray LF in a CR LF file is named at its line.
  auto record = clean("x");
  record[30] += "\n";
  f = check(sjisLines(record));
  ASSERT_EQ(f.findings.size(), 1u);
  EXPECT_EQ(f.findings[0].line, 31u);
}

TEST_F(CreatureCheckTest, Utf8InsteadOfShiftJis) {
  std::string utf8;
  for (const auto& l : clean("ゴブリン")) utf8 += l + "\n";
  auto f = check(utf8);
  ASSERT_EQ(f.findings.size(), 2u);
  EXPECT_EQ(f.findings[0].line, 1u);  // LF alone ends no line
  EXPECT_THAT(f.findings[0].message, HasSubstr("the file is UTF-8, not Shift-JIS"));
  EXPECT_THAT(f.findings[0].message, HasSubstr("32 line(s) end with LF alone"));
  EXPECT_EQ(f.findings[0].remedy, Remedy::EncodeAsSource);
  // With a byte-order mark and CR LF, the first "nam:" is lost as well.
  utf8.clear();
  for (const auto& l : clean("ゴブリン")) utf8 += l + "\r\n";
  f = check("\xEF\xBB\xBF" + utf8);
  ASSERT_EQ(f.findings.size(), 2u);
  EXPECT_THAT(f.findings[0].message, HasSubstr("byte-order mark"));
  EXPECT_THAT(f.findings[1].message, HasSubstr("no \"nam:\" line"));
}

TEST_F(CreatureCheckTest, MoreThan99Creatures) {
  std::vector<std::vector<std::string>> records;
  for (int i = 0; i < 100; ++i) records.push_back(clean("c"));
  auto f = check(joined(records));
  ASSERT_EQ(f.findings.size(), 1u);
  EXPECT_EQ(f.findings[0].line, 99u * 32 + 1);
  EXPECT_THAT(f.findings[0].message, HasSubstr("more than 99 creatures"));
  EXPECT_EQ(f.creatures, 99);
}

// The facts come from the scan's own pass, which reads the file in blocks of
// 64 KB and on past the 99th creature: a character cut by the end of a block
// is still UTF-8, and a stray LF after the 99th creature is still seen.
TEST_F(CreatureCheckTest, FactsOfTheWholeFileAcrossBlocks) {
  std::string utf8;
  for (const auto& l : clean("ゴブリン")) utf8 += l + "\r\n";
  // "あ" (3 bytes) starts one byte before the first block ends.
  const std::string bytes = std::string(65535, 'x') + "あ\r\n" + utf8;
  auto f = check(bytes);
  ASSERT_EQ(f.faults(), 1);  // and warnings: its UTF-8 weapon names are too long for the sheet
  EXPECT_THAT(f.findings[0].message, HasSubstr("the file is UTF-8"));
  EXPECT_EQ(f.findings[0].line, 1u);

  std::vector<std::vector<std::string>> records;
  for (int i = 0; i < 100; ++i) records.push_back(clean("c"));
  f = check(sjisLines(joined(records)) + "\r\nnotes\n");
  ASSERT_EQ(f.findings.size(), 2u);
  EXPECT_THAT(f.findings[0].message, HasSubstr("1 line(s) end with LF alone"));
  EXPECT_EQ(f.findings[0].line, 100u * 32 + 2);
}

// The same bytes from memory and from a file give the same findings.
TEST_F(CreatureCheckTest, BytesInMemoryCheckAsTheFile) {
  auto bad = clean("壊れ");
  setValues(bad, "skl:", {"11"});
  const std::string bytes =
      sjisLines(joined({clean("a"), bad}), "\n") + sjisLines(joined({sampleRecord("b"), bad}));
  const auto fromFile = check(bytes).findings;
  const auto fromMemory =
      checkCreatureFile(MemoryBytes(dir_.file("f.zxm").string(), bytes), tables_).findings;
  ASSERT_EQ(fromFile.size(), 2u);
  ASSERT_EQ(fromMemory.size(), fromFile.size());
  for (std::size_t i = 0; i < fromFile.size(); ++i) {
    EXPECT_EQ(fromMemory[i].line, fromFile[i].line);
    EXPECT_EQ(fromMemory[i].message, fromFile[i].message);
    EXPECT_EQ(fromMemory[i].detail, fromFile[i].detail);
    EXPECT_EQ(fromMemory[i].file, fromFile[i].file);
  }
}

// Bytes handed over in blocks of `block` bytes, as a file is read; a pass
// opened at byte `failingPass` fails at its third read.
class BlockBytes final : public ByteSource {
 public:
  BlockBytes(std::string bytes, std::size_t block, std::uint64_t failingPass = UINT64_MAX)
      : bytes_(std::move(bytes)), block_(block), failingPass_(failingPass) {}
  const std::string& name() const override { return name_; }
  std::unique_ptr<ByteStream> open(std::uint64_t offset) const override {
    return std::make_unique<Stream>(std::string_view(bytes_).substr(offset), block_,
                                    offset == failingPass_ ? 2 : SIZE_MAX);
  }

 private:
  class Stream final : public ByteStream {
   public:
    Stream(std::string_view rest, std::size_t block, std::size_t failAt)
        : rest_(rest), block_(block), failAt_(failAt) {}
    std::string_view next() override {
      if (failAt_-- == 0) throw ByteReadError("an I/O error");
      // A buffer of its own, overwritten by each read, as a file's is.
      held_.assign(rest_.substr(0, block_));
      rest_.remove_prefix(held_.size());
      return held_;
    }

   private:
    std::string_view rest_;
    std::size_t block_;
    std::size_t failAt_;
    std::string held_;
  };
  std::string name_ = "f.zxm";
  std::string bytes_;
  std::size_t block_;
  std::uint64_t failingPass_;
};

// A token, a line or a quoted text cut by the end of a block, or followed by
// blanks that end the block, reads as the same bytes.
TEST_F(CreatureCheckTest, BytesInSmallBlocksCheckAsWhole) {
  auto texts = clean("ブロック");
  setValues(texts, "mov:", {"3,  6  "});
  setValues(texts, "ar2:",
            {"\"牙, 爪\" x,1D6  ,40  ,25,10,2", std::string(254, 'n') + "あtail,1D4,30,-1,-1,-1"});
  setValues(texts, "dat:", {"1", std::string(130, 'w') + "あ"});
  auto bad = clean("壊れ");
  setValues(bad, "ap2:", {"2,２,3,1,1,1,1"});
  setValues(bad, "skl:", {"11"});
  const std::string bytes =
      sjisLines(joined({clean("a"), texts, bad, clean("b")})) + "\x1A" + sjisLines(clean("after"));
  // What the loads gave, and what check found.
  auto checked = [&](const ByteSource& source) {
    std::vector<std::string> out;
    const auto f = checkCreatureFile(
        source, tables_, [&](const CreatureIndex&, int n, const CreatureTemplate& t) {
          std::string loaded = std::to_string(n) + " " + t.moveText[0] + "|" + t.moveText[1];
          for (int w = 0; w < loopCount(t.weaponCount); ++w)
            loaded += "|" + t.weapons[w].weaponName + "|" + t.weapons[w].weaponDamage + "|" +
                      std::to_string(t.weapons[w].weaponAttack);
          out.push_back(loaded + "|" + t.noteLine[0]);
        });
    for (const CheckFinding& c : f.findings)
      out.push_back(std::to_string(c.line) + " " + c.message + " " + c.detail);
    return out;
  };
  const auto whole = checked(MemoryBytes("f.zxm", bytes));
  ASSERT_EQ(whole.size(), 3u + 3u);  // three records loaded, three findings
  EXPECT_EQ(whole[1], "2 3|6|" + sjis::lit("牙, 爪") + "|1D6|40.000000|" + std::string(254, 'n') +
                          "|1D4|30.000000|" + std::string(130, 'w') + sjis::lit("あ"));
  for (std::size_t block : {1, 2, 3, 5, 64}) EXPECT_EQ(checked(BlockBytes(bytes, block)), whole);
}

// A read that fails inside a record fails that record only, where it
// happened; the records before it are checked.
TEST_F(CreatureCheckTest, AReadFailureInsideARecordIsItsFault) {
  auto bad = clean("b");
  setValues(bad, "skl:", {"11"});
  const std::string bytes = sjisLines(joined({bad, clean("c")}));
  const FileCheck whole = checkCreatureFile(MemoryBytes("f.zxm", bytes), tables_);
  ASSERT_EQ(whole.findings.size(), 1u);
  const CreatureEntry second = scanCreatureHeaders(MemoryBytes("f.zxm", bytes)).entry(2);
  const FileCheck f = checkCreatureFile(BlockBytes(bytes, 16, second.creatureOffset), tables_);
  ASSERT_EQ(f.findings.size(), 2u);
  EXPECT_EQ(f.findings[0].detail, whole.findings[0].detail);
  EXPECT_EQ(f.findings[1].message, sjis::lit("ファイルが見つかりません(ERR=53)"));
  EXPECT_EQ(f.findings[1].detail, "an I/O error");
  EXPECT_EQ(f.findings[1].creature, sjis::lit("c"));
  // Its first two blocks, 32 bytes, end inside its fourth line.
  EXPECT_EQ(f.findings[1].line, second.line + 3);
}

TEST_F(CreatureCheckTest, AMissingFileIsOneFault) {
  auto f = checkCreatureFile(CreatureFileBytes(dir_.file("none")), tables_);
  ASSERT_EQ(f.findings.size(), 1u);
  EXPECT_EQ(f.findings[0].message, sjis::lit("ファイルが見つかりません(ERR=53)"));
  EXPECT_EQ(f.faults(), 1);
  EXPECT_EQ(check("").faults(), 1);  // empty: no creature
}

}  // namespace
}  // namespace bestiaron
