// Whole sessions of the interactive generator on the screen model, driven
// by scripted keys: every screen the user sees at a key wait is recorded
// and the important ones are compared with golden dumps (text and colours).
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>

#include "flow/creature_fixtures.h"
#include "flow/session/main_loop.h"
#include "library/creature_file.h"
#include "library/creature_file_bytes.h"
#include "report/model/encounter.h"
#include "support/golden.h"
#include "support/screen_dump.h"
#include "support/scripted_keys.h"
#include "ui/screen/keys.h"
#include "ui/screens/machine_banner.h"
#include "ui/screens/sheet_text.h"
#include "ui/terminal/renderer.h"

namespace bestiaron {
namespace {

using test_support::expectGolden;
using testing::FixtureCreature;
using testing::TempDir;
using testing::writeCreatureFile;

constexpr std::uint32_t kSeed = 4242;

std::vector<std::string> rows(const std::string& dump) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t nl; (nl = dump.find('\n', start)) != std::string::npos; start = nl + 1)
    out.push_back(dump.substr(start, nl - start));
  return out;
}

std::string rtrim(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

SessionOptions optionsFor(const TempDir& dir) {
  SessionOptions o;
  o.dataDir = dir.path();
  o.seed = kSeed;
  o.romBytes = {0, 0, 0};
  return o;
}

const std::string kEnter = keys::kReturn;
const std::string kEsc = keys::kEscape;
const std::string kUp = keys::kUp;
const std::string kDown = keys::kDown;
const std::string kRollUp = keys::kRollUp;
const std::string kRollDown = keys::kRollDown;

TEST(StartUp, TitleRowPaletteAndBanner) {
  ScriptedKeys keys({});
  SessionOptions options;
  options.seed = 1;
  Session p(keys, options);
  startUp(p);
  EXPECT_EQ(p.screen().palette(8), 0x050);
  EXPECT_EQ(p.screen().palette(9), 0x333);
  EXPECT_EQ(p.screen().windowTop(), 2);
  EXPECT_EQ(p.screen().windowBottom(), 25);
  // The start screen lies over a black plane; the menu paints it later.
  EXPECT_EQ(p.screen().dot(0, 0), 0);
  showMachineBanner(p.screen(), {0, 0, 0});
  expectGolden("flow/title", dumpScreen(p.screen()));
  EXPECT_EQ(rows(dumpText(p.screen()))[0].rfind("Ｂｅｓｔｉａｒｏｎ ver.2,3", 0), 0u);
}

TEST(StartUp, FixedSeedRollsTheSameSequence) {
  ScriptedKeys keys({});
  SessionOptions options;
  options.seed = 99;
  Session a(keys, options);
  Session b(keys, options);
  startUp(a);
  startUp(b);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a.random().randomUnit(), b.random().randomUnit());
}

TEST(Session, EscapeInTheFirstMenuLeavesOnlyTheFarewell) {
  TempDir dir;
  ScriptedKeys keys({kEsc});
  Session p(keys, optionsFor(dir));
  EXPECT_EQ(runSession(p), 0);
  expectGolden("flow/farewell", dumpScreen(p.screen()));
  EXPECT_EQ(nonBlankRows(p.screen()), std::vector<std::string>{"御苦労様でした(^_^)v"});
  EXPECT_EQ(p.screen().dot(0, 0), 0);  // the graphics plane is cleared too
}

// The whole way through: category, three list pages, a creature with a
// seven-line description, a re-roll, another creature of the same category
// (its names are not read again), Escape from the list and from the menu.
class FullSession : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = creatureFilePath(dir_.path(), 1);
    writeCreatureFile(file_, testing::fifteenCreatures());
  }

  TempDir dir_;
  std::filesystem::path file_;
};

TEST_F(FullSession, EveryScreenOfTheLoop) {
  struct Step {
    std::string key;
    std::string golden;  // name of the golden dump of the screen before the key
  };
  const std::vector<Step> script = {
      {kEnter, "flow/category_menu"},         // 0: category 1
      {kRollUp, "flow/list_page1"},           // 1
      {kRollUp, "flow/list_page2"},           // 2
      {kRollUp, "flow/list_page3"},           // 3: the last page stays
      {kDown, ""},                            // 4: the bar cannot leave entry 15
      {kRollDown, ""},                        // 5
      {kRollDown, ""},                        // 6: page 2
      {kRollDown, ""},                        // 7: page 1 stays page 1
      {kEnter, ""},                           // 8: creature 1
      {kEnter, "flow/sheet_page1"},           // 9: description lines 1-5
      {kEnter, "flow/sheet_page2"},           // 10: lines 6-7
      {kEnter, "flow/sheet_summary"},         // 11
      {kEnter, "flow/result_menu"},           // 12: ダイス振り直し
      {kEnter, ""},                           // 13: re-roll, lines 1-5
      {kEnter, ""},                           // 14
      {kEnter, "flow/reroll_summary"},        // 15
      {kDown, ""},                            // 16
      {kDown, ""},                            // 17
      {kEnter, "flow/other_creature"},        // 18: 他クリーチャー
      {kEnter, ""},                           // 19: category 1 again
      {kEsc, ""},                             // 20: the list, from memory
      {kEsc, "flow/menu_after_list_escape"},  // 21
  };
  std::vector<std::string> keyList;
  for (const auto& s : script) keyList.push_back(s.key);
  ScriptedKeys keys(keyList);
  Session p(keys, optionsFor(dir_));
  keys.onWait = [&](std::size_t i) {
    if (i == 12) {
      // From here on a second scan of the file, or a reload of the
      // template, would fail.
      std::filesystem::remove(file_);
      // A mark in a cell the sheet never writes: only a redrawn frame
      // (which clears the window) would take it away.
      p.screen().locate(2, 80);
      p.screen().print("*", false);
    }
  };
  ASSERT_EQ(runSession(p), 0);
  ASSERT_TRUE(keys.exhausted());
  ASSERT_EQ(keys.seen().size(), script.size());
  for (std::size_t i = 0; i < script.size(); ++i)
    if (!script[i].golden.empty()) expectGolden(script[i].golden, dumpScreen(keys.seen()[i]));
  expectGolden("flow/session_farewell", dumpScreen(p.screen()));

  const std::vector<std::string> shown = keys.seenTexts();
  EXPECT_EQ(shown[3], shown[4]);  // page 3 redrawn unchanged
  EXPECT_EQ(shown[2], shown[6]);
  EXPECT_EQ(shown[1], shown[7]);  // ROLL DOWN on page 1
  EXPECT_EQ(shown[1], shown[8]);
  EXPECT_EQ(shown[1], shown[20]);  // the same names, not read again
  // Every ROLL key beeps (the banner beeped once before).
  EXPECT_EQ(keys.seen()[8].beeps() - keys.seen()[1].beeps(), 6u);
  // The re-roll writes over the same frame: the mark stays.
  EXPECT_EQ(rows(shown[15])[1].substr(rows(shown[15])[1].size() - 1), "*");
  EXPECT_NE(shown[11], shown[15]);  // a fresh individual
  EXPECT_EQ(p.chosenCreature(), 1);
  EXPECT_EQ(p.loadedCategory(), 1);
}

// The text sheet is drawn by the same code: for the same seed it shows what
// the screen showed with the summary up, for the first roll and a re-roll.
TEST_F(FullSession, TextSheetAgreesWithTheInteractiveSheet) {
  BuiltInTables tables = loadBuiltInTables();
  const CreatureFileBytes file(creatureFilePath(dir_.path(), 1));
  const CreatureIndex list = scanCreatureHeaders(file);
  CreatureTemplate tmpl;
  loadCreatureTemplate(file, list, 1, tables, tmpl);
  const KindReport kind = makeKindReport({1, 1, list.creatureName(1), &tmpl, 2}, tables);
  RandomSource random(kSeed);
  IndividualRoll individual;
  std::vector<std::string> texts;
  for (int roll = 0; roll < 2; ++roll) {
    rollIndividual(kind, tables, random, roll + 1, individual);
    texts.push_back(sheetText(SheetData{kind, individual.report, tables}));
  }

  ScriptedKeys keys({kEnter, kEnter, kEnter, kEnter, kEnter, kEnter, kEnter, kEnter, kEnter});
  Session p(keys, optionsFor(dir_));
  EXPECT_THROW(runSession(p), TerminalClosed);
  ASSERT_EQ(keys.seen().size(), 10u);
  // Waits 4 and 8 are the summaries of the first roll and of the re-roll.
  for (int roll = 0; roll < 2; ++roll) {
    std::vector<std::string> screenRows = rows(dumpText(keys.seen()[roll == 0 ? 4 : 8]));
    std::string& prompt = screenRows[18];
    ASSERT_EQ(prompt.substr(prompt.size() - 8, 5), "[ret]");
    prompt.replace(prompt.size() - 8, 5, "     ");
    std::string expected;
    for (int r = 1; r < 25; ++r) expected += rtrim(screenRows[r]) + "\n";
    for (int n = 0; n < 7; ++n) expected += sjis::toUtf8(tmpl.noteLine[n]) + "\n";
    EXPECT_EQ(texts[roll], expected) << "roll " << roll;
  }
}

TEST_F(FullSession, TheSingleEntryOfTheLastPageIsCreatureFifteen) {
  ScriptedKeys keys({kEnter, kRollUp, kRollUp, kDown, kEnter});
  Session p(keys, optionsFor(dir_));
  EXPECT_THROW(runSession(p), TerminalClosed);
  EXPECT_EQ(p.chosenCreature(), 15);
  EXPECT_EQ(rows(dumpText(keys.seen().back()))[18].rfind("  解説：最後の十五番目", 0), 0u);
}

TEST_F(FullSession, CategoryMenuPaintsBackgroundAndPanel) {
  ScriptedKeys keys({});
  Session p(keys, optionsFor(dir_));
  EXPECT_THROW(runSession(p), TerminalClosed);
  const Screen& s = p.screen();
  EXPECT_EQ(s.dot(0, 0), 8);
  EXPECT_EQ(s.dot(639, 399), 8);
  EXPECT_EQ(s.dot(7, 300), 8);
  EXPECT_EQ(s.dot(8, 280), 9);
  EXPECT_EQ(s.dot(632, 391), 9);
  EXPECT_EQ(s.dot(633, 391), 8);
  EXPECT_EQ(s.dot(100, 279), 8);
  EXPECT_EQ(s.dot(100, 392), 8);
}

// A different category is read; coming back to the first reads it again.
TEST(Session, AnotherCategoryIsScannedAndReplacesTheNames) {
  TempDir dir;
  writeCreatureFile(creatureFilePath(dir.path(), 1), {{"一番目の獣", {}, "abi:"}});
  writeCreatureFile(creatureFilePath(dir.path(), 2), {{"二番目の獣", {}, "abi:"}});
  ScriptedKeys keys({kEnter, kEsc, kDown, kEnter, kEsc, kEnter});
  Session p(keys, optionsFor(dir));
  EXPECT_THROW(runSession(p), TerminalClosed);
  ASSERT_EQ(keys.seen().size(), 7u);
  EXPECT_NE(dumpText(keys.seen()[1]).find("一番目の獣"), std::string::npos);
  EXPECT_NE(dumpText(keys.seen()[4]).find("二番目の獣"), std::string::npos);
  EXPECT_NE(dumpText(keys.seen()[6]).find("一番目の獣"), std::string::npos);
  EXPECT_EQ(p.loadedCategory(), 1);
}

TEST(Session, DamagedRecordEndsWithItsMessageAndStatusZero) {
  TempDir dir;
  writeCreatureFile(creatureFilePath(dir.path(), 2), {{"壊れた獣", {"解説"}, "abi: "}});
  ScriptedKeys keys({kDown, kEnter, kEnter});
  Session p(keys, optionsFor(dir));
  EXPECT_EQ(runSession(p), 0);
  EXPECT_TRUE(keys.exhausted());
  expectGolden("flow/damaged_file", dumpScreen(p.screen()));
  EXPECT_EQ(nonBlankRows(p.screen()),
            std::vector<std::string>{"このクリーチャーファイルは異常です。"});
  EXPECT_EQ(p.screen().beeps(), keys.seen().back().beeps() + 1);
  EXPECT_EQ(p.screen().dot(0, 0), 0);
}

TEST(Session, MissingFileEndsWithTheFatalFileError) {
  TempDir dir;
  ScriptedKeys keys({kDown, kDown, kEnter});
  Session p(keys, optionsFor(dir));
  EXPECT_EQ(runSession(p), 1);
  const auto lines = nonBlankRows(p.screen());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "ファイルが見つかりません(ERR=53)");
  EXPECT_NE(lines[1].find("ZX_3.ZXM"), std::string::npos);
}

TEST(Session, FileEndingInsideARecordEndsWithTheFatalFileError) {
  TempDir dir;
  {
    std::ofstream out(creatureFilePath(dir.path(), 1), std::ios::binary);
    out << "nam:\r\nabc\r\nabi:\r\n1,6,0,1\r\n";
  }
  ScriptedKeys keys({kEnter, kEnter});
  Session p(keys, optionsFor(dir));
  EXPECT_EQ(runSession(p), 1);
  const auto lines = nonBlankRows(p.screen());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "ファイルの終わりに達しました(ERR=62)");
}

// A file without creatures: the list offers nothing to load; RETURN keeps
// the page, Escape goes back.
TEST(Session, EmptyCreatureFileOffersOnlyEscape) {
  TempDir dir;
  writeCreatureFile(creatureFilePath(dir.path(), 3), {}, "この行は記録ではない\r\n");
  ScriptedKeys keys({kDown, kDown, kEnter, kEnter, kDown, kEnter, kEsc, kEsc});
  Session p(keys, optionsFor(dir));
  EXPECT_EQ(runSession(p), 0);
  ASSERT_EQ(keys.seen().size(), 8u);
  EXPECT_EQ(p.creatureIndex().count(), 0);
  for (int i = 4; i <= 6; ++i)
    EXPECT_EQ(rows(dumpText(keys.seen()[i])), rows(dumpText(keys.seen()[3])));
  EXPECT_EQ(rows(dumpText(keys.seen()[3]))[4].find("ID."), std::string::npos);
  EXPECT_EQ(p.chosenCreature(), 0);
}

// Nothing of a session is global: a whole other session run in the middle
// of one (at its wait for the first description page) changes nothing of
// what it shows.
TEST_F(FullSession, TwoSessionsInOneProcessDoNotDisturbEachOther) {
  const std::vector<std::string> script = {kEnter, kDown, kEnter, kEnter, kEnter, kEnter, kEsc};
  ScriptedKeys alone(script);
  Session a(alone, optionsFor(dir_));
  EXPECT_THROW(runSession(a), TerminalClosed);

  TempDir other;
  writeCreatureFile(creatureFilePath(other.path(), 1), {{"別の獣", {"別の解説"}, "abi:"}});
  ScriptedKeys interrupted(script);
  Session b(interrupted, optionsFor(dir_));
  interrupted.onWait = [&](std::size_t i) {
    if (i != 3) return;
    ScriptedKeys otherKeys({kEnter, kEnter, kEnter, kEnter, kEnter, kEnter});
    SessionOptions o = optionsFor(other);
    o.seed = 1;
    Session c(otherKeys, o);
    EXPECT_THROW(runSession(c), TerminalClosed);
    EXPECT_NE(dumpText(c.screen()).find("別の獣"), std::string::npos);
  };
  EXPECT_THROW(runSession(b), TerminalClosed);
  EXPECT_EQ(interrupted.seenTexts(), alone.seenTexts());
}

// An empty name line cuts its page short; the next page shows as usual.
TEST(Session, EmptyNameCutsItsPageShort) {
  TempDir dir;
  std::vector<FixtureCreature> cs = testing::fifteenCreatures();
  cs[2].name = "";
  writeCreatureFile(creatureFilePath(dir.path(), 1), cs);
  ScriptedKeys keys({kEnter, kDown, kDown, kDown, kRollUp});
  Session p(keys, optionsFor(dir));
  EXPECT_THROW(runSession(p), TerminalClosed);
  const auto page1 = rows(dumpText(keys.seen()[1]));
  EXPECT_EQ(page1[4].substr(0, 8), "ID.  1 :");
  EXPECT_EQ(page1[6].substr(0, 8), "ID.  2 :");
  EXPECT_EQ(rtrim(page1[8]), "");
  // The bar stops at the last entry shown.
  EXPECT_EQ(dumpColours(keys.seen()[3]), dumpColours(keys.seen()[4]));
  EXPECT_EQ(rows(dumpText(keys.seen()[5]))[4].substr(0, 8), "ID.  8 :");
}

}  // namespace
}  // namespace bestiaron
