// Kept encounters through the real executable: keep prints what roll
// prints, show prints it again byte for byte after the creature files have
// changed or gone, the tracked state shows in every format, track refuses
// a wrong argument without a change, undo takes actions back, and export
// and import carry an encounter whole.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/creature_fixture.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace bestiaron {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing::readFile;
using testing::runBestiaron;
using testing::TempDir;
using testing::writeBytes;

// Tests that change or remove creature files work on copiedData() instead, so the source tree
// stays as it is.
const std::string kData = std::string(BESTIARON_SOURCE_DIR) + "/data";
// Used for keeping as well as for showing. A format added here is compared with roll, and is
// checked for coming back unchanged after undo.
const std::vector<std::string> kFormats = {"sheet", "table", "markdown", "csv", "html", "json"};

// As a fixture is built anew for each test, encounter names such as "e" can be used again from one
// test to the next.
class KeptEncounters : public ::testing::Test {
 protected:
  // The program with --store of the test's own store.
  testing::RunResult run(std::vector<std::string> args) {
    args.insert(args.end(), {"--store", store_.string()});
    return runBestiaron(args);
  }
  // A copy of the bundled creature files, to change under a kept encounter.
  std::filesystem::path copiedData() {
    // To be called once in a test: copy_file throws when the target exists already.
    const auto data = dir_.path() / "data";
    std::filesystem::create_directories(data);
    for (int c = 1; c <= 3; ++c) {
      const std::string name = "ZX_" + std::to_string(c) + ".ZXM";
      std::filesystem::copy_file(kData + "/" + name, data / name);
    }
    return data;
  }
  // One document for each individual, in the order shown. The exit status is not looked at; the
  // tests check the number of lines instead.
  std::vector<nlohmann::json> shownJson(const std::string& name) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(run({"show", name, "--format", "json"}).out);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }

  // Comes before store_, whose initializer calls it.
  TempDir dir_;
  std::filesystem::path store_ = dir_.file("kept.db");
};

TEST_F(KeptEncounters, KeepPrintsWhatRollPrintsAndShowPrintsItAgainWhateverTheFilesSayNow) {
  const auto data = copiedData();
  // Shared by roll and keep, seed included, so that both make the same three individuals and can
  // be compared byte for byte.
  const std::vector<std::string> creatures = {"1:1", "2:3x2",      "--seed",
                                              "77",  "--data-dir", data.string()};
  std::map<std::string, std::string> rolled;
  for (const auto& f : kFormats) {
    // Each format keeps an encounter of its own, such as "ambush csv", since a name can be kept
    // only once without --replace.
    std::vector<std::string> roll = {"roll"}, keep = {"keep", "ambush " + f};
    for (auto* args : {&roll, &keep}) {
      args->insert(args->end(), creatures.begin(), creatures.end());
      args->insert(args->end(), {"--format", f});
    }
    rolled[f] = runBestiaron(roll).out;
    const auto kept = run(keep);
    ASSERT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(kept.out, rolled[f]) << f;
  }
  // The creatures change, then are gone.
  writeBytes(data / "ZX_2.ZXM", "not a creature file");
  // The encounter holds creatures of the first and second file: one file is now gone and the other
  // unreadable. The shows below get no --data-dir, so what they print has to come from the store.
  std::filesystem::remove(data / "ZX_1.ZXM");
  for (const auto& f : kFormats)
    for (const auto& shownAs : kFormats) {
      // Six formats kept and six shown make 36 pairs. The format an encounter was kept with must
      // have no influence on what show can print.
      const auto shown = run({"show", "ambush " + f, "--format", shownAs});
      EXPECT_EQ(shown.status, 0) << shown.err;
      EXPECT_EQ(shown.out, rolled[shownAs]) << "kept as " << f << ", shown as " << shownAs;
    }
}

// The record kept of each kind rolls it again: for every bundled creature,
// the first and last of a file among them.
TEST_F(KeptEncounters, EveryBundledCreatureIsKeptSoThatItRollsTheSameAgain) {
  std::vector<std::string> keep = {"keep", "all"};
  for (int c = 1; c <= 3; ++c) {
    std::istringstream list(runBestiaron({"list", std::to_string(c), "--data-dir", kData}).out);
    // The ID is what stands before the tab, so the line of creature 17 in category 1 becomes
    // "1:17".
    for (std::string line; std::getline(list, line);)
      keep.push_back(std::to_string(c) + ":" + line.substr(0, line.find('\t')));
  }
  // Guards against list printing nothing: with few or no references the comparison below would
  // prove little.
  ASSERT_GT(keep.size(), 100u);
  // The references alone, without "keep" and the name, so that roll gets the same creatures in the
  // same order.
  std::vector<std::string> roll(keep.begin() + 2, keep.end());
  roll.insert(roll.begin(), "roll");
  for (auto* args : {&keep, &roll}) args->insert(args->end(), {"--seed", "9", "--data-dir", kData});
  const auto kept = run(keep);
  ASSERT_EQ(kept.status, 0) << kept.err;
  // Neither command is given a format, so both print their default one.
  EXPECT_EQ(run({"show", "all"}).out, runBestiaron(roll).out);
}

TEST_F(KeptEncounters, RollKeepsNothing) {
  const auto home = dir_.path() / "home";
  std::filesystem::create_directories(home);
  // The two variables are unset because they could lead to a store elsewhere. With HOME at an
  // empty folder, anything the program kept by default would turn up there.
  const auto r = testing::runProgram({"env", "-u", "XDG_DATA_HOME", "-u", "BESTIARON_STORE",
                                      "HOME=" + home.string(), BESTIARON_EXE, "roll", "1:1",
                                      "--data-dir", kData});
  EXPECT_EQ(r.status, 0) << r.err;
  // Not even an empty folder for a store may be left behind.
  EXPECT_TRUE(std::filesystem::is_empty(home));
}

TEST_F(KeptEncounters, NamesAreFoldedUniqueAndReplacedOnlyWhenAsked) {
  // Full-width letters, capitals and their ASCII small forms count as one name, so this one is
  // taken when "wolf pack" comes next.
  ASSERT_EQ(run({"keep", "Ｗｏｌｆ Pack", "1:1", "--seed", "1", "--data-dir", kData}).status, 0);
  const auto again = run({"keep", "wolf pack", "1:2", "--seed", "2", "--data-dir", kData});
  EXPECT_EQ(again.status, 2);
  EXPECT_THAT(again.err, HasSubstr("--replace"));
  EXPECT_EQ(again.out, "");
  const std::string before = run({"show", "WOLF PACK", "--format", "json"}).out;
  // The refused keep asked for seed 2; seed 1 shows that the first encounter is still there.
  EXPECT_THAT(before, HasSubstr("\"seed\":1,"));
  ASSERT_EQ(
      run({"keep", "wolf pack", "1:2", "--seed", "2", "--replace", "--data-dir", kData}).status, 0);
  EXPECT_THAT(run({"show", "Wolf Pack", "--format", "json"}).out, HasSubstr("\"seed\":2,"));
  const auto listed = run({"encounters"});
  // After the replacement the list shows the spelling of the newer keep.
  EXPECT_THAT(listed.out, HasSubstr("wolf pack\t"));
  EXPECT_EQ(run({"show", "nobody", "--format", "json"}).status, 2);

  EXPECT_EQ(run({"rename", "wolf pack", "狼の群れ"}).status, 0);
  EXPECT_EQ(run({"show", "狼の群れ"}).status, 0);
  EXPECT_EQ(run({"forget", "狼の群れ"}).status, 0);
  EXPECT_EQ(run({"encounters"}).out, "");
  // The second forget finds nothing under the name, which is a usage error and not a silent
  // success.
  EXPECT_EQ(run({"forget", "狼の群れ"}).status, 2);
}

TEST_F(KeptEncounters, ReinforcementsAreNumberedOnWithTheirOwnSeedAndUndoTakesThemBack) {
  ASSERT_EQ(run({"keep", "e", "1:1x2", "--seed", "5", "--data-dir", kData}).status, 0);
  const auto added =
      run({"keep", "e", "--add", "2:3", "--seed", "9", "--format", "json", "--data-dir", kData});
  ASSERT_EQ(added.status, 0) << added.err;
  const auto alone =
      runBestiaron({"roll", "2:3", "--seed", "9", "--format", "json", "--data-dir", kData});
  // The same individual, numbered 3.
  EXPECT_EQ(nlohmann::json::parse(added.out)["index"], 3);
  // Only the index may differ from a roll of its own. The other members, the seed's results among
  // them, stay those of that roll.
  auto expected = nlohmann::json::parse(alone.out);
  expected["index"] = 3;
  EXPECT_EQ(nlohmann::json::parse(added.out), expected);
  auto lines = shownJson("e");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2]["seed"], 9);
  EXPECT_EQ(lines[0]["seed"], 5);

  EXPECT_EQ(run({"track", "e", "remove", "2"}).status, 0);
  // Individuals 1 and 3 are left.
  EXPECT_EQ(shownJson("e").size(), 2u);
  // Number 2 stays with the one removed and does not pass to the next, so it no longer names
  // anyone.
  EXPECT_EQ(run({"track", "e", "hit", "2", "1", "1"}).status, 2);  // removed
  EXPECT_THAT(run({"encounters"}).out, HasSubstr("2 of 2 in the fight"));
  EXPECT_EQ(run({"track", "e", "undo"}).status, 0);  // the removal
  // Undo goes back from the latest action: first the removal, which brings 2 back, then the add,
  // which takes 3 away.
  EXPECT_EQ(run({"track", "e", "undo"}).status, 0);  // the reinforcement
  // Two again, as after the removal, but now they are the first two and not 1 and 3.
  EXPECT_EQ(shownJson("e").size(), 2u);
  const auto nothing = run({"track", "e", "undo"});
  // The first keep is no action, so undo cannot go behind it and empty the encounter.
  EXPECT_EQ(nothing.status, 2);
  EXPECT_THAT(nothing.err, HasSubstr("nothing to undo"));
}

TEST_F(KeptEncounters, TrackedStateShowsInEveryFormatAndUndoRestoresTheSnapshot) {
  ASSERT_EQ(
      run({"keep", "e", "1:1", "2:3", "--seed", "5", "--format", "table", "--data-dir", kData})
          .status,
      0);
  // Taken before the first action, to be compared with the tracked output and again after the
  // undos.
  std::map<std::string, std::string> untracked;
  for (const auto& f : kFormats) untracked[f] = run({"show", "e", "--format", f}).out;
  // Individual 1 of seed 5: head 0 AP and 5 HP, 13 HP in all.
  const auto hit = run({"track", "e", "hit", "1", "頭部", "7"});
  ASSERT_EQ(hit.status, 0) << hit.err;
  // The head has no armour, so all 7 count: 13 - 7 = 6 in total and 5 - 7 = -2 in the head, which
  // goes below zero. The name was given without the blanks that it has on the sheet.
  EXPECT_THAT(hit.out, HasSubstr("HP 6/13"));
  EXPECT_THAT(hit.out, HasSubstr("頭部 -2/5!"));
  ASSERT_EQ(run({"track", "e", "note", "1", "stunned"}).status, 0);
  const auto lines = shownJson("e");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["state"]["hitPoints"], 6);
  // The head is location 7, so it is at position 6 of the array.
  EXPECT_EQ(lines[0]["state"]["hitLocations"][6]["hitPoints"], -2);
  EXPECT_EQ(lines[0]["state"]["hitLocations"][6]["down"], true);
  EXPECT_EQ(lines[0]["state"]["conditions"][0], "stunned");
  // Only an individual that something happened to gets the member.
  EXPECT_FALSE(lines[1].contains("state"));
  // Apart from "state", the kept line.
  auto withoutState = lines[0];
  withoutState.erase("state");
  std::istringstream first(untracked["json"]);
  std::string line;
  std::getline(first, line);
  EXPECT_EQ(withoutState, nlohmann::json::parse(line));
  // CSV: as added columns (kept_encounters_review_test.cpp).
  for (const auto& f : {"sheet", "table", "markdown", "html"}) {
    const std::string shown = run({"show", "e", "--format", f}).out;
    EXPECT_THAT(shown, HasSubstr("-2/5")) << f;
    EXPECT_THAT(shown, HasSubstr("stunned")) << f;
    // Compares just the first half of the untracked output, since the state is added further on
    // and the rest need not be equal.
    EXPECT_EQ(shown.compare(0, untracked[f].size() / 2, untracked[f], 0, untracked[f].size() / 2),
              0)
        << f;
  }
  // One undo for the note and one for the hit; after both, each format must be as it was, byte for
  // byte.
  EXPECT_EQ(run({"track", "e", "undo"}).status, 0);
  EXPECT_EQ(run({"track", "e", "undo"}).status, 0);
  for (const auto& f : kFormats)
    EXPECT_EQ(run({"show", "e", "--format", f}).out, untracked[f]) << f;
}

TEST_F(KeptEncounters, AWrongArgumentIsAUsageErrorWithCandidatesAndChangesNothing) {
  ASSERT_EQ(run({"keep", "e", "1:1", "--seed", "5", "--data-dir", kData}).status, 0);
  // Gives the encounter a participant without a sheet and a name that is taken, which some of the
  // cases need.
  ASSERT_EQ(run({"track", "e", "pc", "Ayla", "6"}).status, 0);
  const std::string before = run({"export", "e"}).out;
  struct Case {
    std::vector<std::string> words;
    const char* says;
  };
  // A message names what would have been valid: the individuals, the numbered locations from 1 to
  // 7, the form of the action or the points left. The farmer has 11 magic points, so 12 are
  // refused and not cut down to 11. A PC called "12" is refused because numbers stand for
  // individuals.
  const std::vector<Case> cases = {
      {{"hit", "4", "1", "3"}, "1 人間の農夫"},
      {{"hit", "Ayla", "1", "3"}, "1 人間の農夫"},  // a PC has no sheet
      {{"hit", "1", "尾", "3"}, "7 頭  部"},
      {{"hit", "1", "8", "3"}, "1 右  脚"},
      {{"hit", "1", "1", "-3"}, "whole number from 0"},
      {{"hit", "1", "1", "3x"}, "whole number from 0"},
      {{"heal", "1", "1"}, "heal N LOCATION AMOUNT"},
      {{"spend", "1", "hp", "2"}, "mp or fp"},
      {{"spend", "1", "mp", "12"}, "only 11 mp left"},
      {{"where", "1", "far"}, "melee or missile"},
      {{"pc", "Ayla", "3"}, "takes part already"},
      {{"pc", "12", "3"}, "must hold a letter"},
      {{"out", "Brom"}, "Ayla (PC)"},
      {{"fly", "1"}, "the actions:"},
      // Kept, a cut character would break show --format json.
      {{"note", "1", "runs \xe7\x81"}, "not UTF-8"},
      {{"pc", "\xff", "3"}, "not UTF-8"},
      {{"pc", "\x1b[31m", "3"}, "control or format character"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"track", "e"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    const auto r = run(args);
    EXPECT_EQ(r.status, 2) << c.words[0];
    EXPECT_THAT(r.err, HasSubstr(c.says)) << c.words[0] << " " << c.words[1];
    EXPECT_EQ(r.out, "");
  }
  // One comparison after the loop covers the cases together, as a change by any of them would stay
  // in the log.
  EXPECT_EQ(run({"export", "e"}).out, before);
  EXPECT_EQ(run({"track", "nobody", "round"}).status, 2);
  EXPECT_EQ(run({"show", "e", "--format", "json"}).status, 0);
  EXPECT_EQ(run({"keep", "\xe7\x81", "1:1", "--data-dir", kData}).status, 2);
  EXPECT_EQ(run({"rename", "e", "\xe7\x81"}).status, 2);
}

// The cases run on one encounter and each builds on those before it, so their order matters and a
// new one in between can change what later ones print.
TEST_F(KeptEncounters, EveryActionPrintsItsRosterLine) {
  ASSERT_EQ(run({"keep", "e", "1:1", "--seed", "5", "--data-dir", kData}).status, 0);
  struct Case {
    std::vector<std::string> words;
    const char* prints;
  };
  // The leg has 5 points: 3 past the armour leave 2, healing 1 gives 3. The total is then 13 - 3 +
  // 1 = 11, which "in" prints. Spending 3 of 11 magic points leaves 8. Spending -2 fatigue gives
  // points back, but not above the full 23. The last case undoes the note, the action just before
  // it.
  const std::vector<Case> cases = {
      {{"hit", "1", "1", "3", "--through-armour"}, "右脚 2/5"},
      {{"heal", "1", "右  脚", "1"}, "右脚 3/5"},
      {{"armour", "1", "１", "4"}, "右脚 3/5 AP4"},
      {{"spend", "1", "mp", "3"}, "MP 8/11"},
      {{"spend", "1", "fp", "-2"}, "FP 23/23"},
      {{"out", "1"}, "OUT"},
      {{"in", "1"}, "HP 11/13"},
      {{"where", "1", "missile"}, "missile d20 "},
      {{"round"}, "round 2"},
      {{"pc", "Ayla", "6"}, "PC Ayla  SR 6"},
      {{"note", "ayla", "blessed"}, "PC Ayla  SR 6  | blessed"},
      {{"undo"}, "undid note: PC Ayla"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"track", "e"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    const auto r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr(c.prints)) << c.words[0];
  }
}

TEST_F(KeptEncounters, ExportAndImportCarryTheEncounterWhole) {
  ASSERT_EQ(
      run({"keep", "e", "1:1", "2:3", "--seed", "5", "--note", "by the ford", "--data-dir", kData})
          .status,
      0);
  ASSERT_EQ(run({"track", "e", "hit", "1", "1", "4"}).status, 0);
  const std::string exported = run({"export", "e"}).out;
  const std::string shown = run({"show", "e", "--format", "table"}).out;
  writeBytes(dir_.file("e.json"), exported);
  // The store still holds "e", and import does not overwrite it. The message points to rename as
  // the way out.
  const auto taken = run({"import", dir_.file("e.json").string()});
  EXPECT_EQ(taken.status, 2);
  EXPECT_THAT(taken.err, HasSubstr("rename"));

  // A second store, where the name is free. There the export must give the same document again and
  // show the same table, the hit included.
  TempDir other;
  const std::string otherStore = other.file("s.db").string();
  const auto imported =
      runBestiaron({"import", dir_.file("e.json").string(), "--store", otherStore});
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(runBestiaron({"export", "e", "--store", otherStore}).out, exported);
  EXPECT_EQ(runBestiaron({"show", "e", "--format", "table", "--store", otherStore}).out, shown);

  auto document = nlohmann::json::parse(exported);
  struct Case {
    const char* what;
    // Breaks one thing in a fresh copy of the good document, so that each message can be traced to
    // its cause.
    std::function<void(nlohmann::json&)> change;
    const char* says;
  };
  // The early cases break the form of the document, the later ones its sense. With seed 6 in place
  // of 5, the kept record rolls other individuals than the document lists; with a count of 2, the
  // numbers of the individuals no longer fit the rolls.
  const std::vector<Case> cases = {
      {"newer", [](auto& d) { d["bestiaronEncounter"] = 99; }, "newer schema"},
      {"not ours", [](auto& d) { d.erase("bestiaronEncounter"); }, "not an encounter"},
      {"no rolls", [](auto& d) { d.erase("rolls"); }, "\"rolls\""},
      {"bad line", [](auto& d) { d["individuals"][0]["line"] = "{"; }, "no JSON object"},
      {"bad action", [](auto& d) { d["log"][0]["kind"] = "fly"; }, "fly"},
      {"bad record", [](auto& d) { d["rolls"][0]["kinds"][0]["record"] = "zz"; }, "hexadecimal"},
      // What the other outputs of show and undo rely on, which a document
      // may break while every member is of the right type.
      {"a record cut short",
       [](auto& d) {
         auto& r = d["rolls"][0]["kinds"][0]["record"];
         // 40 digits are 20 whole bytes of valid hexadecimal, so the record gets past the check of
         // its digits and fails only when it is loaded.
         r = r.template get<std::string>().substr(0, 40);
       },
       "does not load"},
      {"another seed", [](auto& d) { d["rolls"][0]["seed"] = 6; }, "do not give its individuals"},
      {"a count that is not its individuals",
       [](auto& d) { d["rolls"][0]["kinds"][0]["count"] = 2; }, "not numbered on"},
      {"no roll", [](auto& d) { d["rolls"] = nlohmann::json::array(); }, "no roll"},
      {"a fraction", [](auto& d) { d["rolls"][0]["seq"] = 0.5; }, "whole number"},
      {"a huge number", [](auto& d) { d["log"][0]["location"] = 1e30; }, "whole number"},
      {"a huge amount", [](auto& d) { d["log"][0]["amount"] = 1e300; }, "out of range"},
      {"a healing that wounds",
       [](auto& d) {
         d["log"][0]["kind"] = "heal";
         // A negative healing would take points away, so the allowed range depends on the kind of
         // action.
         d["log"][0]["amount"] = -3;
       },
       "out of range"},
      {"a control character in a note", [](auto& d) { d["log"][0]["text"] = "\x1b[2J"; },
       "control character"},
      {"an add of the first roll",
       [](auto& d) {
         // Turns a copy of the hit into an add that points back to the first roll, while an add
         // has to name the next reinforcement.
         auto a = d["log"][0];
         a["kind"] = "add";
         a["amount"] = 0;
         d["log"].push_back(a);
       },
       "next reinforcement"},
  };
  for (const Case& c : cases) {
    auto d = document;
    // "e" is taken in this store, and the refusal for that could hide the message the case is
    // about. The last check of the test also looks for this name.
    d["name"] = "other";
    c.change(d);
    writeBytes(dir_.file("bad.json"), d.dump());
    const auto r = run({"import", dir_.file("bad.json").string()});
    EXPECT_EQ(r.status, 2) << c.what;
    EXPECT_THAT(r.err, HasSubstr(c.says)) << c.what;
  }
  // Each action keeps the time the document gives it, none too; the name is
  // told with its control characters shown escaped.
  auto timeless = document;
  timeless["name"] = "time\x1bless";
  timeless["log"][0]["at"] = "";
  writeBytes(dir_.file("t.json"), timeless.dump());
  const auto t = run({"import", dir_.file("t.json").string()});
  ASSERT_EQ(t.status, 0) << t.err;
  EXPECT_EQ(t.out, "imported time\\x1Bless\n");
  // The escaped form is only for display: the name is kept with its control character and found by
  // it, and the empty time comes back as it was given.
  EXPECT_EQ(nlohmann::json::parse(run({"export", "time\x1bless"}).out)["log"][0]["at"], "");
  // A message that quotes the document shows its control and stray bytes escaped.
  writeBytes(dir_.file("bad.json"), "{\"bestiaronEncounter\": 1, \x9b\x1b[31m");
  // This document is not even valid JSON, so it is the parser's message that quotes the stray
  // byte.
  EXPECT_THAT(run({"import", dir_.file("bad.json").string()}).err, HasSubstr("\\x9B"));
  auto escaping = document;
  escaping["name"] = "escaping";
  escaping["log"][0]["kind"] = "\x1b[31m";
  writeBytes(dir_.file("bad.json"), escaping.dump());
  const auto quoted = run({"import", dir_.file("bad.json").string()});
  EXPECT_EQ(quoted.status, 2);
  // Here the file is valid JSON, as dump() escapes the byte; it becomes a control character again
  // on reading and has to be escaped anew in the message.
  EXPECT_THAT(quoted.err, HasSubstr("kind \"\\x1B[31m\""));
  writeBytes(dir_.file("bad.json"), "{");
  EXPECT_EQ(run({"import", dir_.file("bad.json").string()}).status, 2);
  // The broken copies were named "other", so this shows that no refused import left an encounter
  // behind.
  EXPECT_EQ(run({"show", "other"}).status, 2);
}

}  // namespace
}  // namespace bestiaron
