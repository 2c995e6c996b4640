// The header scan and the record loader on small Shift-JIS files: the
// value stream, line ends, 1Ah, positions, and every way a load fails.
#include "library/creature_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "library/creature_file_bytes.h"
#include "library/creature_reader.h"
#include "support/creature_fixture.h"
#include "text/codec.h"

namespace bestiaron {
namespace {

using ::testing::HasSubstr;
using testing::joined;
using testing::sampleRecord;
using testing::setValues;
using testing::sjisLines;
using Kind = CreatureFileError::Kind;

// Builds small Shift-JIS creature files in a temporary directory and runs them through the two
// stages under test. The header scan turns a file into a CreatureIndex of names, byte offsets and
// line numbers; the loader then takes that index and a 1-based creature number and fills a
// CreatureTemplate. The helpers rewrite the same ZX_1.ZXM on each call, so an index from an
// earlier scan describes bytes that are gone once a helper has run again. Tests that need several
// loads from one file call scan() once and pass the same index to each loadCreatureTemplate.
class CreatureFileTest : public ::testing::Test {
 protected:
  CreatureIndex scan(const std::string& bytes) {
    testing::writeBytes(dir_.file("ZX_1.ZXM"), bytes);
    return scanCreatureHeaders(file1_);
  }
  // Starts from a fresh template, so what a test reads back can't be left over from an earlier
  // load. Tests about leftover rows keep their own template and call loadCreatureTemplate
  // directly.
  CreatureTemplate load(const std::string& bytes, int which = 1) {
    CreatureIndex list = scan(bytes);
    CreatureTemplate t;
    loadCreatureTemplate(file1_, list, which, tables_, t);
    return t;
  }
  // The error of scanning and then loading creature `which`.
  std::optional<CreatureFileError> failure(const std::string& bytes, int which = 1) {
    // The scan sits inside the try as well, so an error from either stage is returned. Only
    // CreatureFileError is caught: the std::out_of_range of a bad creature number would still
    // escape to the test. nullopt means both stages succeeded.
    try {
      CreatureIndex list = scan(bytes);
      CreatureTemplate t;
      loadCreatureTemplate(file1_, list, which, tables_, t);
    } catch (const CreatureFileError& e) {
      return e;
    }
    return std::nullopt;
  }

  // Must stay the first member: file1_ is initialised from dir_.file(), and members are built in
  // declaration order.
  testing::TempDir dir_;
  // Built before ZX_1.ZXM exists, so constructing the source must not open the file. It is opened
  // anew for each pass, which lets one object serve a test that rewrites the file between scans.
  CreatureFileBytes file1_{dir_.file("ZX_1.ZXM")};
  BuiltInTables tables_ = loadBuiltInTables();
};

TEST_F(CreatureFileTest, FileNameIsTheLastDigitOfTheCategory) {
  EXPECT_EQ(creatureFilePath("", 1), "ZX_1.ZXM");
  EXPECT_EQ(creatureFilePath("data", 3), std::filesystem::path("data") / "ZX_3.ZXM");
  // Category 12 gives 12 % 10 = 2 and so shares its file with category 2.
  EXPECT_EQ(creatureFilePath("", 12), "ZX_2.ZXM");
}

TEST_F(CreatureFileTest, LoadsEveryFieldOfARecord) {
  CreatureTemplate t = load(sjisLines(sampleRecord("ゴブリン")));
  // The sample's dice follow a pattern that exposes swapped rows or columns: row c holds c+1, 6,
  // c, 1, so row 2 is 3, 6, 2, 1.
  for (int c = 0; c < kCharacteristics; ++c) {
    EXPECT_EQ(t.abilityDice[c][0], c + 1);
    EXPECT_EQ(t.abilityDice[c][1], 6);
    EXPECT_EQ(t.abilityDice[c][2], c);
    EXPECT_EQ(t.abilityDice[c][3], 1);
  }
  EXPECT_EQ(t.moveText[0], "3");
  EXPECT_EQ(t.moveText[1], sjis::lit("6 (飛行)"));
  EXPECT_EQ(t.bodyType, 1);
  EXPECT_EQ(t.locationCount, 7);
  for (int r = 0; r < 7; ++r) EXPECT_EQ(t.locationArmour[r], r + 1);
  ASSERT_EQ(t.weaponCount, 2);
  // Quoted: the comma and the blank stay part of the name.
  EXPECT_EQ(t.weapons[0].weaponName, sjis::lit("棍棒, 大"));
  EXPECT_EQ(t.weapons[0].weaponDamage, "1D6+1");
  EXPECT_EQ(t.weapons[0].weaponAttack, 40);
  EXPECT_EQ(t.weapons[0].weaponParry, 25);
  EXPECT_EQ(t.weapons[0].weaponArmour, 10);
  EXPECT_EQ(t.weapons[0].weaponStrikeRank, 2);
  EXPECT_EQ(t.weapons[1].weaponName, sjis::lit("噛みつき"));
  // -1 is an ordinary value to the loader: it is stored as read, not turned into 0 or refused.
  EXPECT_EQ(t.weapons[1].weaponParry, -1);
  EXPECT_EQ(t.weapons[1].weaponStrikeRank, -1);
  ASSERT_EQ(t.skillCount, 2);
  EXPECT_EQ(t.skills[0].skillNumber, 3);
  EXPECT_EQ(t.skills[0].skillPercent, 20);
  EXPECT_EQ(t.skills[1].skillNumber, 31);
  EXPECT_EQ(t.skills[1].skillPercent, 35);
  ASSERT_EQ(t.noteCount, 2);
  EXPECT_EQ(t.noteLine[0], sjis::lit("一行目の説明です。"));
  // A whole line: blanks and commas unchanged.
  EXPECT_EQ(t.noteLine[1], sjis::lit("  二行目, 読点も  空白も残る "));
}

TEST_F(CreatureFileTest, ScanSeesOnlyNamLinesAndRecordsPositions) {
  auto a = sampleRecord("一番");
  auto b = sampleRecord("二番");
  // Gives the second record armour that differs from the first, so the loads below show which
  // record the offset really led to.
  setValues(b, "ap2:", {"7,7,7,7,7,7,7"});
  std::string bytes =
      sjisLines(joined({{"最初の行はどれも読み飛ばす", "abi:", ""}, a, {"", "区切り", ""}, b}));
  CreatureIndex list = scan(bytes);
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.creatureName(1), sjis::lit("一番"));
  EXPECT_EQ(list.creatureName(2), sjis::lit("二番"));
  EXPECT_EQ(list.creatureFileName, dir_.file("ZX_1.ZXM").string());
  // The first byte after the name line, and its line.
  const std::string head = sjisLines({"最初の行はどれも読み飛ばす", "abi:", "", "nam:", "一番"});
  // head has been through sjisLines, so its size counts Shift-JIS bytes in the file, not
  // characters or UTF-8 bytes. The loader starts reading at this offset, which is where "abi:"
  // stands.
  EXPECT_EQ(list.entry(1).creatureOffset, head.size());
  EXPECT_EQ(list.entry(1).line, 6u);
  EXPECT_EQ(bytes.substr(list.entry(2).creatureOffset, 6), "abi:\r\n");
  EXPECT_EQ(list.entry(2).line, 6u + a.size() + 3);

  CreatureTemplate t;
  // Loading 2 before 1 shows that a load depends only on its index entry and not on where the
  // previous load stopped.
  loadCreatureTemplate(file1_, list, 2, tables_, t);
  EXPECT_EQ(t.locationArmour[0], 7);
  loadCreatureTemplate(file1_, list, 1, tables_, t);
  EXPECT_EQ(t.locationArmour[0], 1);
}

TEST_F(CreatureFileTest, ARescanClearsTheNamesOfTheLastFile) {
  CreatureIndex list = scan(sjisLines(joined({sampleRecord("a"), sampleRecord("b")})));
  testing::writeBytes(dir_.file("ZX_2.ZXM"), sjisLines(sampleRecord("c")));
  // The new index replaces the old one whole: the count drops from 2 to 1, so "b" can't linger
  // behind "c", and the file name changes along with the names.
  list = scanCreatureHeaders(CreatureFileBytes(dir_.file("ZX_2.ZXM")));
  EXPECT_EQ(list.count(), 1);
  EXPECT_EQ(list.creatureName(1), "c");
  EXPECT_EQ(list.creatureFileName, dir_.file("ZX_2.ZXM").string());
}

TEST_F(CreatureFileTest, ScanStopsAfterThe99thCreature) {
  std::vector<std::vector<std::string>> records;
  // Two records more than the index holds. The bare "nam:" added after them has no name line and
  // would raise EndOfFile if the scan got that far, so a scan that returns normally proves it
  // stopped early.
  for (int i = 1; i <= 101; ++i) records.push_back(sampleRecord("c" + std::to_string(i)));
  // The 101st "nam:" is the last line: it is never reached.
  std::string bytes = sjisLines(joined(records)) + "nam:\r\n";
  CreatureIndex list = scan(bytes);
  EXPECT_EQ(list.count(), 99);
  EXPECT_EQ(list.creatureName(99), "c99");
  CreatureTemplate t;
  EXPECT_NO_THROW(loadCreatureTemplate(file1_, list, 99, tables_, t));
  // A number past the end of the index is the caller's mistake, not a damaged file, hence
  // std::out_of_range in place of CreatureFileError.
  EXPECT_THROW(loadCreatureTemplate(file1_, list, 100, tables_, t), std::out_of_range);

  // scanWholeCreatureFile needs a watcher for the bytes it passes; this one ignores them because
  // only the returned result matters here.
  struct : ByteWatcher {
    void seen(std::string_view) override {}
  } nothing;
  const WholeFileScan whole = scanWholeCreatureFile(file1_, nothing);
  // The first "nam:" line past the 99 indexed creatures. With 32 lines to a record that is 99 * 32
  // + 1 = 3169, the opening line of record 100.
  EXPECT_EQ(whole.extraNameLine, 99 * sampleRecord("x").size() + 1);
}

// The 28 ability values may be split into lines and separated as one likes.
TEST_F(CreatureFileTest, AbilityValuesInAnyLayoutLoadTheSame) {
  // Three layouts of the same 28 numbers: all on one line with commas, one per line with blanks
  // around each, and four per line parted by one or two blanks. For numbers, then, commas, blanks
  // and line ends all separate values.
  std::vector<std::string> oneLine, manyLines, blanks;
  std::string all;
  for (int c = 0; c < kCharacteristics; ++c) {
    std::string four[4] = {std::to_string(c + 1), "6", std::to_string(c), "1"};
    blanks.push_back(four[0] + " " + four[1] + "  " + four[2] + " " + four[3]);
    for (auto& v : four) {
      manyLines.push_back(" " + v + " ");
      all += (all.empty() ? "" : ", ") + v;
    }
  }
  oneLine.push_back(all);
  const CreatureTemplate expected = load(sjisLines(sampleRecord("x")));
  for (const auto& layout : {oneLine, manyLines, blanks}) {
    auto record = sampleRecord("x");
    setValues(record, "abi:", layout);
    EXPECT_EQ(load(sjisLines(record)).abilityDice, expected.abilityDice) << layout[0];
  }
}

TEST_F(CreatureFileTest, NumbersReadAsFarAsTheirTextMakesOne) {
  auto record = sampleRecord("x");
  setValues(record, "typ:", {"1", ""});  // the dropped second value: an empty line reads 0
  setValues(record, "ap1:", {"7.9"});
  // Seven values, one for each location that a count of 7.9 reads. A number ends at the first
  // character that can't continue it: "12abc" gives 12, "abc" and the empty value give 0, "+5 "
  // gives 5, and "1e3" stops at the "e" and gives 1.
  setValues(record, "ap2:", {"12abc,abc,,+5 , -1.5 ,.5,1e3"});
  // An empty count line is still one value and reads as 0, so "ar2:" must have no lines and "skl:"
  // follows it directly.
  setValues(record, "arm:", {""});
  setValues(record, "ar2:", {});
  CreatureTemplate t = load(sjisLines(record));
  EXPECT_EQ(t.locationCount, 7.9f);  // nothing rounds a count; the loop reads 7 rows
  EXPECT_EQ(t.locationArmour[0], 12);
  EXPECT_EQ(t.locationArmour[1], 0);
  EXPECT_EQ(t.locationArmour[2], 0);  // an empty value
  EXPECT_EQ(t.locationArmour[3], 5);
  EXPECT_EQ(t.locationArmour[4], -1.5f);
  EXPECT_EQ(t.locationArmour[5], 0.5f);
  EXPECT_EQ(t.locationArmour[6], 1);  // no exponent
  EXPECT_EQ(t.weaponCount, 0);
}

TEST_F(CreatureFileTest, TinyAndLongNumbers) {
  auto record = sampleRecord("x");
  // A fraction too small for a float becomes 0 without an error, while a number too large for one
  // is refused (see DamagedRecords). Leading zeros don't count against the size: the long second
  // value is simply 42.
  setValues(record, "ap2:",
            {"0.00000000000000000000000000000000000000000000000000001",
             "0000000000000000000000000000000000000000000000000000000000000042", "-0", "2.5", "3",
             "4", "5"});
  CreatureTemplate t = load(sjisLines(record));
  EXPECT_EQ(t.locationArmour[0], 0);
  EXPECT_EQ(t.locationArmour[1], 42);
  EXPECT_EQ(t.locationArmour[2], 0);
  EXPECT_EQ(t.locationArmour[3], 2.5f);
}

TEST_F(CreatureFileTest, TextValues) {
  auto record = sampleRecord("x");
  // Quotes protect both the comma and the blanks inside them, while the blanks outside are
  // dropped. The unquoted second text loses its outer blanks but keeps the two in the middle: in a
  // text, unlike a number, a blank does not separate values.
  setValues(record, "mov:", {"  \"  a, b  \"  , 速い  足 "});
  setValues(record, "arm:", {"3"});
  setValues(record, "ar2:",
            {"\"quoted\"dropped,d1,1,2,3,4",  // after the closing quote: dropped
             "\"unclosed, to the line end", "d2,1,2,3,4", ",,1,2,3,4"});  // empty texts
  CreatureTemplate t = load(sjisLines(record));
  EXPECT_EQ(t.moveText[0], "  a, b  ");
  EXPECT_EQ(t.moveText[1], sjis::lit("速い  足"));
  EXPECT_EQ(t.weapons[0].weaponName, "quoted");
  EXPECT_EQ(t.weapons[0].weaponDamage, "d1");
  // Without a closing quote the text runs to the end of its line, comma included. The weapon's
  // remaining values then come from the next line, beginning with "d2".
  EXPECT_EQ(t.weapons[1].weaponName, "unclosed, to the line end");
  EXPECT_EQ(t.weapons[1].weaponDamage, "d2");
  EXPECT_EQ(t.weapons[2].weaponName, "");
  EXPECT_EQ(t.weapons[2].weaponDamage, "");
  // The last value of the last row comes out right, so none of the odd texts before it used up a
  // value too many or too few.
  EXPECT_EQ(t.weapons[2].weaponStrikeRank, 4);
}

TEST_F(CreatureFileTest, UnquotedCommaInAWeaponNameShiftsTheStream) {
  auto record = sampleRecord("x");
  setValues(record, "ar2:", {"棍棒, 大,1D6+1,40,25,10,2", "噛みつき,1D4,30,-1,-1,-1"});
  auto e = failure(sjisLines(record));
  ASSERT_TRUE(e);
  EXPECT_EQ(e->kind(), Kind::Damaged);
  // "2" became the second weapon's name, and "-1" is left where "skl:" should be.
  EXPECT_EQ(e->line(), 23u);
  EXPECT_THAT(e->detail(), HasSubstr("expected the key line \"skl:\", found \"-1\""));

  // When the counts happen to line up, the values load shifted.
  setValues(record, "arm:", {"1"});
  // One weapon and exactly six values, so the next key line is found where it belongs and nothing
  // reveals the shift: the second half of the name becomes the damage, and the real damage text is
  // read as an attack of 1.
  setValues(record, "ar2:", {"棍棒, 大,1D6+1,40,25,10"});
  CreatureTemplate t = load(sjisLines(record));
  EXPECT_EQ(t.weapons[0].weaponName, sjis::lit("棍棒"));
  EXPECT_EQ(t.weapons[0].weaponDamage, sjis::lit("大"));
  EXPECT_EQ(t.weapons[0].weaponAttack, 1);  // "1D6+1"
  EXPECT_EQ(t.weapons[0].weaponParry, 40);
  EXPECT_EQ(t.weapons[0].weaponStrikeRank, 10);
}

TEST_F(CreatureFileTest, CountsOfZeroAndFractionalCounts) {
  auto record = sampleRecord("x");
  setValues(record, "ap1:", {"0"});
  setValues(record, "ap2:", {});
  // A negative count reads no rows, just like 0, yet the template keeps the -3. Code that walks
  // the weapons has to compare against the count, not assume it is at least 0.
  setValues(record, "arm:", {"-3"});
  setValues(record, "ar2:", {});
  // A count of 2.5 reads the rows numbered up to 2, and the stored count keeps its fraction.
  setValues(record, "skl:", {"2.5"});
  setValues(record, "sk%:", {"3,20", "1.5,10"});  // 1.5 rounds to skill 2
  setValues(record, "dat:", {"0"});
  CreatureTemplate t = load(sjisLines(record, "\r\n", false));  // ends with "0", no line end
  EXPECT_EQ(t.locationCount, 0);
  EXPECT_EQ(t.weaponCount, -3);
  EXPECT_EQ(t.skillCount, 2.5f);
  // Rounding serves only to check the skill number; the template keeps the 1.5 from the file, so a
  // user of the field has to round it again.
  EXPECT_EQ(t.skills[1].skillNumber, 1.5f);
  EXPECT_EQ(t.noteCount, 0);
}

TEST_F(CreatureFileTest, RowsBeyondASmallerCountKeepTheEarlierValues) {
  auto big = sampleRecord("big");
  setValues(big, "arm:", {"5"});
  setValues(big,
            "ar2:", {"a,1,1,1,1,1", "b,2,2,2,2,2", "c,3,3,3,3,3", "d,4,4,4,4,4", "e,5,5,5,5,5"});
  auto small = sampleRecord("small");
  setValues(small, "typ:", {"24,0"});
  setValues(small, "ap1:", {"2"});  // fewer than the 3 rows of body type 24: allowed
  setValues(small, "ap2:", {"9,9"});
  CreatureIndex list = scan(sjisLines(joined({big, small})));
  // One template for both loads on purpose. A load writes only the rows within its counts, so rows
  // 3 to 5 of the weapons keep "c" to "e" from the big record, and the third location keeps its
  // armour of 3. Rows beyond a count are leftovers and must not be read as part of the creature.
  CreatureTemplate t;
  loadCreatureTemplate(file1_, list, 1, tables_, t);
  loadCreatureTemplate(file1_, list, 2, tables_, t);
  EXPECT_EQ(t.weaponCount, 2);
  EXPECT_EQ(t.weapons[1].weaponName, sjis::lit("噛みつき"));
  EXPECT_EQ(t.weapons[2].weaponName, "c");
  EXPECT_EQ(t.weapons[4].weaponName, "e");
  EXPECT_EQ(t.locationCount, 2);
  EXPECT_EQ(t.locationArmour[1], 9);
  EXPECT_EQ(t.locationArmour[2], 3);
}

TEST_F(CreatureFileTest, LineEnds) {
  // CR alone ends a line as CR LF does.
  CreatureTemplate cr = load(sjisLines(sampleRecord("x"), "\r"));
  EXPECT_EQ(cr.noteLine[1], sjis::lit("  二行目, 読点も  空白も残る "));
  // A LF that does not follow a CR is an ordinary byte.
  CreatureIndex list = scan(sjisLines(joined({{"nam:", "na\nme"}, sampleRecord("y")})));
  EXPECT_EQ(list.creatureName(1), "na\nme");
  // LF alone: no key line is recognised, so there is no creature.
  EXPECT_EQ(scan(sjisLines(sampleRecord("x"), "\n")).count(), 0);
}

TEST_F(CreatureFileTest, CtrlZEndsTheFile) {
  // Nothing after 1Ah is read, not even a whole record.
  std::string bytes = sjisLines(sampleRecord("a")) + "\x1A" + sjisLines(sampleRecord("b"));
  CreatureIndex list = scan(bytes);
  EXPECT_EQ(list.count(), 1);
  // The last description line may end with 1Ah (or the end of the file).
  std::string noEnd = sjisLines(sampleRecord("a"), "\r\n", false);
  // The bytes behind the 1Ah must not reach the note, so both loads have to give the same last
  // line.
  EXPECT_EQ(load(noEnd + "\x1A" + "junk").noteLine[1], load(noEnd).noteLine[1]);
  // A 1Ah inside a record ends the file there.
  auto e = failure(sjisLines({"nam:", "a", "abi:",
                              "1,2,3\x1A"
                              "4"}));
  // The file ends after three ability values, so the fourth meets the end. The literal above is in
  // two pieces because "\x1A4" would be read as one longer hex escape.
  ASSERT_TRUE(e);
  EXPECT_EQ(e->kind(), Kind::EndOfFile);
}

TEST_F(CreatureFileTest, ALineEndSplitAcrossReadBlocks) {
  // The name line's CR is the last byte of the first 64 KiB block and its LF
  // the first of the next: the name must not gain the LF, and the position
  // must count it.
  const std::size_t block = 64 * 1024;
  std::string head = std::string(block - 10, 'p') + "\r\nnam:\r\nn\r\n";
  ASSERT_EQ(head[block - 1], '\r');
  auto record = sampleRecord("x");
  // Drops the sample's own "nam:" and name line, which head already supplies.
  record.erase(record.begin(), record.begin() + 2);
  CreatureIndex list = scan(head + sjisLines(record));
  ASSERT_EQ(list.count(), 1);
  EXPECT_EQ(list.creatureName(1), "n");
  EXPECT_EQ(list.entry(1).creatureOffset, block + 1);
  EXPECT_EQ(list.entry(1).line, 4u);
  CreatureTemplate t;
  loadCreatureTemplate(file1_, list, 1, tables_, t);
  EXPECT_EQ(t.noteCount, 2);
}

TEST_F(CreatureFileTest, LongTextsAreCutOnACharacterBoundary) {
  // 301 single-byte characters, so the cut falls at exactly kMaxKeptText bytes with no character
  // to split.
  std::string longName = "a" + std::string(300, 'x');
  std::string wide;
  for (int i = 0; i < 200; ++i) wide += "鬼";
  auto record = sampleRecord(longName);
  // The overlong first text is cut only in what is kept: reading goes on to the comma, so the
  // second value is still "x".
  setValues(record, "mov:", {"a" + wide + "   ,  x"});
  setValues(record, "dat:", {"1", wide});
  CreatureIndex list = scan(sjisLines(record));
  EXPECT_EQ(list.creatureName(1), longName.substr(0, kMaxKeptText));
  CreatureTemplate t;
  loadCreatureTemplate(file1_, list, 1, tables_, t);
  // "a" and 127 鬼 fill 255 bytes; 128 鬼 would not fit, so 127 鬼 are kept
  // of the line and the first byte of the 128th is dropped.
  EXPECT_EQ(t.moveText[0].size(), 255u);
  EXPECT_EQ(t.moveText[1], "x");
  EXPECT_EQ(t.noteLine[0].size(), 254u);
  // Half a two-byte character at the end would decode to the replacement character U+FFFD, so its
  // absence shows that the cut fell between characters.
  EXPECT_EQ(sjis::toUtf8(t.noteLine[0]).find("\uFFFD"), std::string::npos);
}

TEST_F(CreatureFileTest, AScanThatFailsLeavesTheListAsItWas) {
  CreatureIndex list = scan(sjisLines(sampleRecord("a")));
  testing::writeBytes(dir_.file("ZX_2.ZXM"), "nam:\r\n");
  // The scan throws before it returns, so the assignment never happens and the old index survives
  // intact.
  EXPECT_THROW(list = scanCreatureHeaders(CreatureFileBytes(dir_.file("ZX_2.ZXM"))),
               CreatureFileError);
  EXPECT_EQ(list.count(), 1);
  EXPECT_EQ(list.creatureName(1), "a");
}

TEST_F(CreatureFileTest, FileErrors) {
  CreatureIndex list;
  try {
    list = scanCreatureHeaders(CreatureFileBytes(dir_.file("ZX_3.ZXM")));
    FAIL() << "no error";
  } catch (const CreatureFileError& e) {
    EXPECT_EQ(e.kind(), Kind::NotFound);
    EXPECT_EQ(e.file(), dir_.file("ZX_3.ZXM").string());
    EXPECT_EQ(e.systemMessage(), sjis::lit("ファイルが見つかりません(ERR=53)"));
  }
  // A directory does exist under that name, so the error is Unreadable and not NotFound.
  std::filesystem::create_directory(dir_.file("ZX_2.ZXM"));
  try {
    list = scanCreatureHeaders(CreatureFileBytes(dir_.file("ZX_2.ZXM")));
    FAIL() << "no error";
  } catch (const CreatureFileError& e) {
    EXPECT_EQ(e.kind(), Kind::Unreadable);
  }
  // A named pipe with no writer: refused at once, not waited on.
  ASSERT_EQ(::mkfifo(dir_.file("ZX_1.ZXM").c_str(), 0600), 0);
  // No scan() may come earlier in this test: it would leave a regular file at this path and mkfifo
  // would fail.
  try {
    list = scanCreatureHeaders(CreatureFileBytes(dir_.file("ZX_1.ZXM")));
    FAIL() << "no error";
  } catch (const CreatureFileError& e) {
    EXPECT_EQ(e.kind(), Kind::Unreadable);
    EXPECT_EQ(e.detail(), "not a regular file");
  }
  // The pipe has to go before scan() writes ZX_1.ZXM again, since opening a pipe for writing waits
  // for a reader.
  std::filesystem::remove(dir_.file("ZX_1.ZXM"));
  // "nam:" as the last line: its name line is missing.
  for (std::string bytes : {"x\r\nnam:\r\n", "x\r\nnam:", "x\r\nnam:\r\x1A"}) {
    try {
      scan(bytes);
      FAIL() << "no error";
    } catch (const CreatureFileError& e) {
      EXPECT_EQ(e.kind(), Kind::EndOfFile);
      EXPECT_EQ(e.line(), 2u);
      EXPECT_EQ(e.systemMessage(), sjis::lit("ファイルの終わりに達しました(ERR=62)"));
    }
  }
  // The file removed between the scan and the load.
  list = scan(sjisLines(sampleRecord("a")));
  std::filesystem::remove(dir_.file("ZX_1.ZXM"));
  CreatureTemplate t;
  try {
    // The index alone is not enough to load from: the file is opened again, so it can be found
    // missing even after a successful scan.
    loadCreatureTemplate(file1_, list, 1, tables_, t);
    FAIL() << "no error";
  } catch (const CreatureFileError& e) {
    EXPECT_EQ(e.kind(), Kind::NotFound);
  }
}

TEST_F(CreatureFileTest, ADescriptionLineReadingNamStartsAnotherRecord) {
  auto a = sampleRecord("a");
  // The scan looks at lines alone and knows nothing of counts, so the second description line
  // counts as a header and the third as its name. Three entries result from two real records.
  setValues(a, "dat:", {"3", "説明", "nam:", "説明の続き"});
  CreatureIndex list = scan(sjisLines(joined({a, sampleRecord("b")})));
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(list.creatureName(2), sjis::lit("説明の続き"));
  CreatureTemplate t;
  EXPECT_NO_THROW(loadCreatureTemplate(file1_, list, 1, tables_, t));
  // The loader goes by the count and takes the next three lines as notes whatever they say, so
  // record 1 is unharmed.
  EXPECT_EQ(t.noteLine[1], "nam:");
  try {
    // Entry 2 points just behind the last description line, where the real "nam:" of "b" stands
    // instead of "abi:".
    loadCreatureTemplate(file1_, list, 2, tables_, t);
    FAIL() << "no error";
  } catch (const CreatureFileError& e) {
    EXPECT_EQ(e.kind(), Kind::Damaged);
    EXPECT_EQ(e.creature(), sjis::lit("説明の続き"));
    EXPECT_THAT(e.detail(), HasSubstr("expected the key line \"abi:\", found \"nam:\""));
  }
  EXPECT_NO_THROW(loadCreatureTemplate(file1_, list, 3, tables_, t));
}

struct DamagedCase {
  const char* what;
  const char* key;                  // the key whose values are replaced
  std::vector<std::string> values;  // the new value lines
  Kind kind;
  std::uint32_t line;  // 1-based within the sample record
  const char* detail;  // a part of the detail
};

// One record changed in one place, and where and why its load fails.
TEST_F(CreatureFileTest, DamagedRecords) {
  const std::vector<DamagedCase> cases = {
      {"27 ability values",
       "abi:",
       {"1,2,3,4", "1,2,3,4", "1,2,3,4", "1,2,3,4", "1,2,3,4", "1,2,3,4", "1,2,3"},
       Kind::Damaged,
       12,
       "the key line at line 11 was read as a value"},
      {"trailing comma",
       "ap2:",
       {"1,2,3,4,5,6,7,"},
       Kind::Damaged,
       18,
       "expected the key line \"arm:\", found \"\""},
      {"counts above their tables",
       "arm:",
       {"8"},
       Kind::Damaged,
       20,
       "the number of weapons 8 is above 7"},
      {"", "skl:", {"11"}, Kind::Damaged, 25, "the number of skills 11 is above 10"},
      {"", "dat:", {"26"}, Kind::Damaged, 30, "the number of description lines 26 is above 25"},
      {"", "ap1:", {"13"}, Kind::Damaged, 16, "the number of hit locations 13 is above 12"},
      {"more locations than body type 1 has",
       "ap1:",
       {"8"},
       Kind::Damaged,
       16,
       "above the 7 rows of body type 1"},
      // A count that does not match its lines, in the author's terms.
      {"a count above its lines",
       "arm:",
       {"3"},
       Kind::Damaged,
       24,
       "\"arm:\" (line 20) says 3 weapons; 2 weapon lines follow before the key line at line 24, "
       "which was read as weapon 3: make the count 2 or add the missing one"},
      {"",
       "skl:",
       {"4"},
       Kind::Damaged,
       29,
       "\"skl:\" (line 25) says 4 skills; 2 skill lines follow before the key line at line 29, "
       "which was read as skill 3: make the count 2 or add the missing ones"},
      {"",
       "ap2:",
       {"1,2,3,4,5,6"},
       Kind::Damaged,
       19,
       "\"ap1:\" (line 16) says 7 hit locations; 6 armour values follow before the key line at "
       "line 19, which was read as hit location 7"},
      {"a count below its lines",
       "arm:",
       {"1"},
       Kind::Damaged,
       23,
       "\"arm:\" (line 20) says 1 weapon, but more weapon lines follow: "
       "\"噛みつき,1D4,30,-1,-1,-1\" "
       "(line 23) stands where the key line \"skl:\" belongs"},
      {"",
       "skl:",
       {"1"},
       Kind::Damaged,
       28,
       "\"skl:\" (line 25) says 1 skill, but more skill lines follow: \"31,35\" (line 28)"},
      {"",
       "ap1:",
       {"6"},
       Kind::Damaged,
       18,
       "\"ap1:\" (line 16) says 6 hit locations, but more armour values follow: \"7\" (line 18) "
       "stands where the key line \"arm:\" belongs"},
      {"body types", "typ:", {"0,0"}, Kind::Damaged, 14, "the body type 0 is not a whole"},
      {"", "typ:", {"28,0"}, Kind::Damaged, 14, "the body type 28"},
      {"", "typ:", {"2.5,0"}, Kind::Damaged, 14, "the body type 2.5"},
      {"skill numbers",
       "sk%:",
       {"3,20", "36,5"},
       Kind::Damaged,
       28,
       "the skill number of skill 2 of 2 is 36"},
      {"", "sk%:", {"0.5,20", "3,5"}, Kind::Damaged, 27, "is 0.5, not a skill"},
      {"", "sk%:", {"35.5,20", "3,5"}, Kind::Damaged, 27, "is 35.5"},
      {"too many dice",
       "abi:",
       {"1,6,0,1", "10001 6 0 1", "1,6,0,1", "1,6,0,1", "1,6,0,1", "1,6,0,1", "1,6,0,1"},
       Kind::Damaged,
       5,
       "CON number of dice (value 5 of 28 after \"abi:\") 10001 is above 10000"},
      {"a number overflowing a float",
       "ap2:",
       {"1,2,3,100000000000000000000000000000000000000000000000000,5,6,7"},
       Kind::Damaged,
       18,
       "the armour of location 4 of 7 is a number too large"},
      {"",
       "ap2:",
       {"-400000000000000000000000000000000000000.5,2,3,4,5,6,7"},
       Kind::Damaged,
       18,
       "the armour of location 1 of 7 is a number too large"},
      {"end of file inside the record",
       "dat:",
       {"3", "a", "b"},
       Kind::EndOfFile,
       32,
       "description line 3 of 3"},
  };
  for (const auto& c : cases) {
    // A fresh sample for each case, so no change carries over. Replacing values with more or fewer
    // lines moves every later key, and the expected line is counted in the changed record.
    auto record = sampleRecord("x");
    setValues(record, c.key, c.values);
    auto e = failure(sjisLines(record));
    ASSERT_TRUE(e) << c.what << " " << c.key;
    EXPECT_EQ(e->kind(), c.kind) << c.detail;
    EXPECT_EQ(e->line(), c.line) << c.detail;
    // The detail can quote Shift-JIS bytes from the file, while the expected texts are UTF-8
    // literals; both have to be in one encoding to compare.
    EXPECT_THAT(sjis::toUtf8(e->detail()), HasSubstr(c.detail));
    // The name comes from the index, so an error can say which creature it concerns even when the
    // record itself can't be read.
    EXPECT_EQ(e->creature(), "x");
  }
}

TEST_F(CreatureFileTest, DamagedKeyLines) {
  struct Case {
    std::string from, to;
    std::uint32_t line;
    const char* detail;
  };
  // Only the four exact bytes make a key line: a blank on either side, a different case or a
  // full-width comma behind it each break the match. The number is the line of the altered key
  // itself.
  const std::vector<Case> cases = {
      {"mov:", "mov: ", 11, "found \"mov: \"; a key line holds its four bytes and nothing else"},
      {"typ:", " typ:", 13, "not even blanks"},
      {"abi:", "Abi:", 3, "expected the key line \"abi:\", found \"Abi:\""},
      {"sk%:", "sk%:，", 26, "found \"sk%:，\""},
  };
  for (const auto& c : cases) {
    auto record = sampleRecord("x");
    *std::find(record.begin(), record.end(), c.from) = c.to;
    auto e = failure(sjisLines(record));
    ASSERT_TRUE(e) << c.to;
    EXPECT_EQ(e->kind(), Kind::Damaged);
    EXPECT_EQ(e->line(), c.line) << c.to;
    EXPECT_THAT(sjis::toUtf8(e->detail()), HasSubstr(c.detail));
    // The system message is the same for every one of these cases; what distinguishes them is the
    // detail.
    EXPECT_EQ(e->systemMessage(), sjis::lit("このクリーチャーファイルは異常です。"));
  }
  // Bytes a message cannot show as they are: each as its own code, a stray
  // byte as much as a control byte.
  {
    std::string file = sjisLines(sampleRecord("x"));
    // Skips CR LF (2 bytes) and "abi:" (4), so the stray bytes land right behind the colon and
    // before the line end.
    const std::size_t at = file.find("\r\nabi:\r\n") + 6;
    file.insert(at, "\x80\x01\xFD");
    auto e = failure(file);
    ASSERT_TRUE(e);
    EXPECT_THAT(e->detail(), HasSubstr("found \"abi:\\x80\\x01\\xFD\""));
  }
  // Out of order: "typ:" before "mov:".
  auto record = sampleRecord("x");
  std::swap(record[10], record[12]);
  std::swap(record[11], record[13]);
  auto e = failure(sjisLines(record));
  ASSERT_TRUE(e);
  EXPECT_EQ(e->line(), 11u);
}

TEST_F(CreatureFileTest, LimitsThatStillLoad) {
  auto record = sampleRecord("x");
  // 10000 dice is the highest number accepted, one below the refused 10001 in DamagedRecords.
  // There is no lower limit: 0 and -5 dice load as well.
  setValues(record, "abi:",
            {"10000,6,0,1", "0,6,0,1", "-5,6,0,1", "1,6,0,0", "1,6,0,1", "1,6,0,1", "1,6,0,1"});
  setValues(record, "typ:", {"13,0"});
  // 12.9 passes although 13 is refused, because only 12 rows are read; "ap2:" therefore supplies
  // exactly 12 values.
  setValues(record, "ap1:", {"12.9"});
  setValues(record, "ap2:", {"1,1,1,1,1,1,1,1,1,1,1,1"});
  // Rounded, these are skills 35 and 1, the two ends of the accepted range.
  setValues(record, "sk%:", {"35.4,1", "0.6,1"});
  // The first entry is the count line, and the 25 notes follow it, so the last lands in
  // noteLine[24].
  std::vector<std::string> notes = {"25"};
  for (int i = 0; i < 25; ++i) notes.push_back("line " + std::to_string(i));
  setValues(record, "dat:", notes);
  CreatureTemplate t = load(sjisLines(record));
  EXPECT_EQ(t.abilityDice[0][0], 10000);
  EXPECT_EQ(t.locationCount, 12.9f);
  EXPECT_EQ(t.noteLine[24], "line 24");
}

}  // namespace
}  // namespace bestiaron

namespace bestiaron {
namespace {

// Opens a new pass at the offset and joins its blocks. An empty block is the end of the stream, so
// the loop stops there.
std::string wholePass(const ByteSource& source, std::uint64_t offset) {
  std::string bytes;
  const auto stream = source.open(offset);
  for (std::string_view block = stream->next(); !block.empty(); block = stream->next())
    bytes += block;
  return bytes;
}

// Opening::Once: every pass after the first reads the file the first one
// opened (one open for all the loads of a command), from its own offset;
// Opening::EachPass sees a file replaced meanwhile, as a session must.
TEST(CreatureFileBytes, OpenedOnceForEveryPassOrAnewForEach) {
  testing::TempDir dir;
  const auto file = dir.file("ZX_1.ZXM");
  testing::writeBytes(file, "first bytes");
  // The middle arguments are given only to reach the last one, the opening mode. The source built
  // below with the file alone opens it anew for each pass.
  const CreatureFileBytes once(file, nullptr, kMaxCreatureFileBytes, Opening::Once);
  const CreatureFileBytes each(file);
  // This first pass is what makes the source open the file, so it has to come before the rename;
  // otherwise it would open the replacement.
  EXPECT_EQ(wholePass(once, 0), "first bytes");
  EXPECT_EQ(wholePass(each, 6), "bytes");
  // The replacement is written under another name and renamed over the old one. Writing to the
  // file in place would change the very file that is being held open, and both sources would see
  // the new bytes.
  testing::writeBytes(dir.file("new"), "second");
  std::filesystem::rename(dir.file("new"), file);
  // Offset 6 skips "first " and leaves "bytes". The next pass starts at 0 again, so passes over
  // the shared open file don't inherit each other's position.
  EXPECT_EQ(wholePass(once, 6), "bytes");
  EXPECT_EQ(wholePass(once, 0), "first bytes");
  EXPECT_EQ(wholePass(each, 0), "second");
}

}  // namespace
}  // namespace bestiaron
