// Whole sessions of the interactive generator on the screen model, driven
// by scripted keys: every screen the user sees at a key wait is recorded
// and the important ones are compared with golden dumps (text and colours).
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>

#include "flow/creature_fixtures.h"
#include "flow/main_loop.h"
#include "flow/sheet_text.h"
#include "library/creature_file.h"
#include "library/creature_file_bytes.h"
#include "report/generate_creature.h"
#include "support/golden.h"
#include "support/screen_dump.h"
#include "ui/keys.h"
#include "ui/machine_banner.h"
#include "ui/renderer.h"

namespace bestiaron {
namespace {

using test_support::expectGolden;
using testing::FixtureCreature;
using testing::TempDir;
using testing::writeCreatureFile;

constexpr std::uint32_t kSeed = 4242;

struct Shown {
  std::string text;
  std::string colours;
  unsigned beeps = 0;
};

// One key per wait; the screen at each wait is kept. `onWait` runs before
// the key is handed over, so a test can act at a given moment.
class SessionKeys : public KeySource {
 public:
  explicit SessionKeys(std::vector<std::string> keys) : keys_(keys.begin(), keys.end()) {}
  std::string waitForKey(const Screen& screen) override {
    shown.push_back({dumpText(screen), dumpColours(screen), screen.beeps()});
    if (onWait) onWait(shown.size() - 1);
    if (keys_.empty()) throw TerminalClosed();
    std::string k = keys_.front();
    keys_.pop_front();
    return k;
  }
  bool exhausted() const { return keys_.empty(); }

  std::vector<Shown> shown;
  std::function<void(std::size_t)> onWait;

 private:
  std::deque<std::string> keys_;
};

std::string goldenDump(const std::string& text, const std::string& colours) {
  return "text:\n" + text + "colours:\n" + colours;
}

std::string goldenDump(const Shown& s) { return goldenDump(s.text, s.colours); }

std::string goldenDump(const Screen& s) { return test_support::dumpScreen(s); }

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

ProgramOptions optionsFor(const TempDir& dir) {
  ProgramOptions o;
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
  Program p(keys, ProgramOptions{});
  p.options.seed = 1;
  startUp(p);
  EXPECT_EQ(p.screen.palette(8), 0x050);
  EXPECT_EQ(p.screen.palette(9), 0x333);
  EXPECT_EQ(p.screen.windowTop(), 2);
  EXPECT_EQ(p.screen.windowBottom(), 25);
  // The start screen lies over a black plane; the menu paints it later.
  EXPECT_EQ(p.screen.dot(0, 0), 0);
  showMachineBanner(p.screen, {0, 0, 0});
  expectGolden("flow/title", goldenDump(p.screen));
  EXPECT_EQ(rows(dumpText(p.screen))[0].rfind("Ｂｅｓｔｉａｒｏｎ ver.2,3", 0), 0u);
}

TEST(StartUp, FixedSeedRollsTheSameSequence) {
  ScriptedKeys keys({});
  Program a(keys, ProgramOptions{});
  Program b(keys, ProgramOptions{});
  a.options.seed = b.options.seed = 99;
  startUp(a);
  startUp(b);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a.random.randomUnit(), b.random.randomUnit());
}

TEST(Session, EscapeInTheFirstMenuLeavesOnlyTheFarewell) {
  TempDir dir;
  SessionKeys keys({kEsc});
  Program p(keys, optionsFor(dir));
  EXPECT_EQ(runProgram(p), 0);
  expectGolden("flow/farewell", goldenDump(p.screen));
  EXPECT_EQ(nonBlankRows(p.screen), std::vector<std::string>{"御苦労様でした(^_^)v"});
  EXPECT_EQ(p.screen.dot(0, 0), 0);  // the graphics plane is cleared too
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
  SessionKeys keys(keyList);
  Program p(keys, optionsFor(dir_));
  keys.onWait = [&](std::size_t i) {
    if (i == 12) {
      // From here on a second scan of the file, or a reload of the
      // template, would fail.
      std::filesystem::remove(file_);
      // A mark in a cell the sheet never writes: only a redrawn frame
      // (which clears the window) would take it away.
      p.screen.locate(2, 80);
      p.screen.print("*", false);
    }
  };
  ASSERT_EQ(runProgram(p), 0);
  ASSERT_TRUE(keys.exhausted());
  ASSERT_EQ(keys.shown.size(), script.size());
  for (std::size_t i = 0; i < script.size(); ++i)
    if (!script[i].golden.empty()) expectGolden(script[i].golden, goldenDump(keys.shown[i]));
  expectGolden("flow/session_farewell", goldenDump(p.screen));

  const auto& shown = keys.shown;
  EXPECT_EQ(shown[3].text, shown[4].text);  // page 3 redrawn unchanged
  EXPECT_EQ(shown[2].text, shown[6].text);
  EXPECT_EQ(shown[1].text, shown[7].text);  // ROLL DOWN on page 1
  EXPECT_EQ(shown[1].text, shown[8].text);
  EXPECT_EQ(shown[1].text, shown[20].text);  // the same names, not read again
  // Every ROLL key beeps (the banner beeped once before).
  EXPECT_EQ(shown[8].beeps - shown[1].beeps, 6u);
  // The re-roll writes over the same frame: the mark stays.
  EXPECT_EQ(rows(shown[15].text)[1].substr(rows(shown[15].text)[1].size() - 1), "*");
  EXPECT_NE(shown[11].text, shown[15].text);  // a fresh individual
  EXPECT_EQ(p.flowState, 1);
  EXPECT_EQ(p.chosenCreature, 1);
  EXPECT_EQ(p.loadedCategory, 1);
}

// The text sheet is drawn by the same code: for the same seed it shows what
// the screen showed with the summary up, for the first roll and a re-roll.
TEST_F(FullSession, TextSheetAgreesWithTheInteractiveSheet) {
  BuiltInTables tables = loadBuiltInTables();
  const CreatureFileBytes file(creatureFilePath(dir_.path(), 1));
  const CreatureIndex list = scanCreatureHeaders(file);
  CreatureTemplate tmpl;
  loadCreatureTemplate(file, list, 1, tables, tmpl);
  RandomSource random(kSeed);
  ChaosState chaos;
  GeneratedCreature creature;
  std::vector<std::string> texts;
  for (int roll = 0; roll < 2; ++roll) {
    generateCreature(tmpl, tables, random, chaos, creature);
    texts.push_back(sheetText(SheetData{list.creatureName(1), tmpl, tables, creature, chaos}));
  }

  SessionKeys keys({kEnter, kEnter, kEnter, kEnter, kEnter, kEnter, kEnter, kEnter, kEnter});
  Program p(keys, optionsFor(dir_));
  EXPECT_THROW(runProgram(p), TerminalClosed);
  ASSERT_EQ(keys.shown.size(), 10u);
  // Waits 4 and 8 are the summaries of the first roll and of the re-roll.
  for (int roll = 0; roll < 2; ++roll) {
    std::vector<std::string> screenRows = rows(keys.shown[roll == 0 ? 4 : 8].text);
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
  SessionKeys keys({kEnter, kRollUp, kRollUp, kDown, kEnter});
  Program p(keys, optionsFor(dir_));
  EXPECT_THROW(runProgram(p), TerminalClosed);
  EXPECT_EQ(p.chosenCreature, 15);
  EXPECT_EQ(p.flowState, 0);
  EXPECT_EQ(rows(keys.shown.back().text)[18].rfind("  解説：最後の十五番目", 0), 0u);
}

TEST_F(FullSession, CategoryMenuPaintsBackgroundAndPanel) {
  SessionKeys keys({});
  Program p(keys, optionsFor(dir_));
  EXPECT_THROW(runProgram(p), TerminalClosed);
  const Screen& s = p.screen;
  EXPECT_EQ(s.dot(0, 0), 8);
  EXPECT_EQ(s.dot(639, 399), 8);
  EXPECT_EQ(s.dot(7, 300), 8);
  EXPECT_EQ(s.dot(8, 280), 9);
  EXPECT_EQ(s.dot(632, 391), 9);
  EXPECT_EQ(s.dot(633, 391), 8);
  EXPECT_EQ(s.dot(100, 279), 8);
  EXPECT_EQ(s.dot(100, 392), 8);
  EXPECT_EQ(p.flowState, 1);
}

// A different category is read; coming back to the first reads it again.
TEST(Session, AnotherCategoryIsScannedAndReplacesTheNames) {
  TempDir dir;
  writeCreatureFile(creatureFilePath(dir.path(), 1), {{"一番目の獣", {}, "abi:"}});
  writeCreatureFile(creatureFilePath(dir.path(), 2), {{"二番目の獣", {}, "abi:"}});
  SessionKeys keys({kEnter, kEsc, kDown, kEnter, kEsc, kEnter});
  Program p(keys, optionsFor(dir));
  EXPECT_THROW(runProgram(p), TerminalClosed);
  ASSERT_EQ(keys.shown.size(), 7u);
  EXPECT_NE(keys.shown[1].text.find("一番目の獣"), std::string::npos);
  EXPECT_NE(keys.shown[4].text.find("二番目の獣"), std::string::npos);
  EXPECT_NE(keys.shown[6].text.find("一番目の獣"), std::string::npos);
  EXPECT_EQ(p.loadedCategory, 1);
}

TEST(Session, DamagedRecordEndsWithItsMessageAndStatusZero) {
  TempDir dir;
  writeCreatureFile(creatureFilePath(dir.path(), 2), {{"壊れた獣", {"解説"}, "abi: "}});
  SessionKeys keys({kDown, kEnter, kEnter});
  Program p(keys, optionsFor(dir));
  EXPECT_EQ(runProgram(p), 0);
  EXPECT_TRUE(keys.exhausted());
  expectGolden("flow/damaged_file", goldenDump(p.screen));
  EXPECT_EQ(nonBlankRows(p.screen),
            std::vector<std::string>{"このクリーチャーファイルは異常です。"});
  EXPECT_EQ(p.screen.beeps(), keys.shown.back().beeps + 1);
  EXPECT_EQ(p.screen.dot(0, 0), 0);
}

TEST(Session, MissingFileEndsWithTheFatalFileError) {
  TempDir dir;
  SessionKeys keys({kDown, kDown, kEnter});
  Program p(keys, optionsFor(dir));
  EXPECT_EQ(runProgram(p), 1);
  const auto lines = nonBlankRows(p.screen);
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
  SessionKeys keys({kEnter, kEnter});
  Program p(keys, optionsFor(dir));
  EXPECT_EQ(runProgram(p), 1);
  const auto lines = nonBlankRows(p.screen);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "ファイルの終わりに達しました(ERR=62)");
}

// A file without creatures: the list offers nothing to load; RETURN keeps
// the page, Escape goes back.
TEST(Session, EmptyCreatureFileOffersOnlyEscape) {
  TempDir dir;
  writeCreatureFile(creatureFilePath(dir.path(), 3), {}, "この行は記録ではない\r\n");
  SessionKeys keys({kDown, kDown, kEnter, kEnter, kDown, kEnter, kEsc, kEsc});
  Program p(keys, optionsFor(dir));
  EXPECT_EQ(runProgram(p), 0);
  ASSERT_EQ(keys.shown.size(), 8u);
  EXPECT_EQ(p.creatureIndex.count(), 0);
  for (int i = 4; i <= 6; ++i) EXPECT_EQ(rows(keys.shown[i].text), rows(keys.shown[3].text));
  EXPECT_EQ(rows(keys.shown[3].text)[4].find("ID."), std::string::npos);
  EXPECT_EQ(p.chosenCreature, 0);
}

// An empty name line cuts its page short; the next page shows as usual.
TEST(Session, EmptyNameCutsItsPageShort) {
  TempDir dir;
  std::vector<FixtureCreature> cs = testing::fifteenCreatures();
  cs[2].name = "";
  writeCreatureFile(creatureFilePath(dir.path(), 1), cs);
  SessionKeys keys({kEnter, kDown, kDown, kDown, kRollUp});
  Program p(keys, optionsFor(dir));
  EXPECT_THROW(runProgram(p), TerminalClosed);
  const auto page1 = rows(keys.shown[1].text);
  EXPECT_EQ(page1[4].substr(0, 8), "ID.  1 :");
  EXPECT_EQ(page1[6].substr(0, 8), "ID.  2 :");
  EXPECT_EQ(rtrim(page1[8]), "");
  // The bar stops at the last entry shown.
  EXPECT_EQ(keys.shown[3].colours, keys.shown[4].colours);
  EXPECT_EQ(rows(keys.shown[5].text)[4].substr(0, 8), "ID.  8 :");
}

}  // namespace
}  // namespace bestiaron
