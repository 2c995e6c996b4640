// Creature references over small creature files of the test's own: numbers,
// whole names and parts of names, counts, what folds together, and the
// messages of references that name no creature, or several.
#include "flow/commands/creature_reference.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "flow/creature_fixtures.h"
#include "text/search_folding.h"

namespace bestiaron {
namespace {

using testing::FixtureCreature;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::TempDir;
using testing::writeCreatureFile;

TEST(SearchFolding, FullWidthAsciiAndCapitals) {
  EXPECT_EQ(foldForSearch("Ｏｇｒｅ１２"), "ogre12");
  EXPECT_EQ(foldForSearch("OGRE"), "ogre");
  EXPECT_EQ(foldForSearch("１：３ｘ４"), "1:3x4");
  EXPECT_EQ(foldForSearch("騎士\u3000Ｘ"), "騎士 x");
  // Other full-width characters stay as they are.
  EXPECT_EQ(foldForSearch("・騎士"), "・騎士");
  EXPECT_EQ(foldForSearch("bad\xff"), "bad\xff");
}

TEST(SearchFolding, KanaOfEveryFormAsFullWidthKatakana) {
  // Hiragana, half-width katakana and its voiced marks all meet full-width
  // katakana; a mark that no kana takes stays a mark of its own.
  EXPECT_EQ(foldForSearch("とかげ"), "トカゲ");
  EXPECT_EQ(foldForSearch("ﾄｶｹﾞ"), "トカゲ");
  EXPECT_EQ(foldForSearch("ﾊﾟﾋﾞｯﾄﾂﾞｳﾞｰ｡"), "パビットヅヴー。");
  EXPECT_EQ(foldForSearch("ぱびっとづゔー"), "パビットヅヴー");
  EXPECT_EQ(foldForSearch("ｱﾞﾟ"), "ア゛゜");
  EXPECT_EQ(foldForSearch("ﾞ"), "゛");
  EXPECT_EQ(foldForSearch("灰色狼×２"), "灰色狼x2");
}

class CreatureReferences : public ::testing::Test {
 protected:
  void SetUp() override {
    auto named = [](std::vector<const char*> names) {
      std::vector<FixtureCreature> out;
      for (const char* n : names) out.push_back({n, {"解説。"}});
      return out;
    };
    writeCreatureFile(dir_.file("ZX_1.ZXM"),
                      named({"人間の騎士", "従騎士", "ゴブリン", "ゴブリンの王", "Ｏｇｒｅ"}));
    writeCreatureFile(dir_.file("ZX_2.ZXM"),
                      named({"老騎士", "骨の兵x2", "Troll", "ゴブリン", "Bear", "Ｂｅａｒ"}));
    std::vector<const char*> many;
    static const std::vector<std::string> kNames = [] {
      std::vector<std::string> n;
      for (int i = 1; i <= 12; ++i) n.push_back("影" + std::to_string(i));
      return n;
    }();
    for (const std::string& n : kNames) many.push_back(n.c_str());
    writeCreatureFile(dir_.file("ZX_3.ZXM"), named(many));
  }

  ResolvedCreature resolve(std::string_view word) {
    CreatureCatalogue catalogue(dir_.path());
    const CommandResult<ResolvedCreature> r = resolveCreatureReference(catalogue, word);
    if (!r) ADD_FAILURE() << word << ": " << r.error().message();
    return r ? *r : ResolvedCreature{};
  }
  // The message of a reference that does not resolve, a usage error.
  std::string refused(std::string_view word) {
    CreatureCatalogue catalogue(dir_.path());
    const CommandResult<ResolvedCreature> r = resolveCreatureReference(catalogue, word);
    if (r) {
      ADD_FAILURE() << word << " resolved";
      return "";
    }
    EXPECT_EQ(r.error().status(), kExitUsage) << word;
    return r.error().message();
  }

  TempDir dir_;
};

TEST_F(CreatureReferences, ResolveToTheirCreatureAndCount) {
  struct Case {
    const char* word;
    int category, id;
    std::int64_t count;
  };
  const Case cases[] = {
      {"1:3", 1, 3, 0},
      {"2:4x5", 2, 4, 5},
      {"１：２ｘ３", 1, 2, 3},  // full-width, as an input method writes it
      {"2:01", 2, 1, 0},        // a leading zero means nothing
      {"人間の騎士", 1, 1, 0},
      {"人間", 1, 1, 0},      // a part only one name holds
      {"従騎士x2", 1, 2, 2},  // the count after a name
      {"従騎士X2", 1, 2, 2},
      {"ゴブリンの", 1, 4, 0},
      {"ogre", 1, 5, 0},  // "Ｏｇｒｅ": full-width and capitals fold
      {"ＴＲＯＬＬｘ３", 2, 3, 3},
      {"骨の兵x2", 2, 2, 0},  // a name ending in x and a number is taken whole first
      {"骨の兵x2x4", 2, 2, 4},
      {"骨の兵x3", 2, 2, 3},  // no name holds it whole: the count is read off
      {"影12", 3, 12, 0},
      {"ごぶりんの", 1, 4, 0},  // hiragana, half-width katakana and × fold
      {"ｺﾞﾌﾞﾘﾝの王", 1, 4, 0},
      {"従騎士×2", 1, 2, 2},
      {"1:3×4", 1, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const ResolvedCreature r = resolve(c.word);
    EXPECT_EQ(r.creature.category, c.category);
    EXPECT_EQ(r.creature.id, c.id);
    EXPECT_EQ(r.count, c.count);
  }
  EXPECT_EQ(resolve("影12").creature.name,
            "\x89\x65"
            "12");  // Shift-JIS 影
}

TEST_F(CreatureReferences, TheOldFormAndOneReferencePerWord) {
  CreatureCatalogue catalogue(dir_.path());
  const auto old = *resolveCreatureReferences(catalogue, {"2", "3"});
  ASSERT_EQ(old.size(), 1u);
  EXPECT_EQ(old[0].creature.category, 2);
  EXPECT_EQ(old[0].creature.id, 3);
  const auto two = *resolveCreatureReferences(catalogue, {"2:3", "人間"});
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[1].creature.id, 1);
}

TEST_F(CreatureReferences, AWholeNameWinsOverTheNamesThatHoldIt) {
  // "ゴブリン" is the whole name of 1:3 and of 2:4, and part of 1:4.
  const std::string message = refused("ゴブリン");
  EXPECT_THAT(message, HasSubstr("matches 2 creatures"));
  EXPECT_THAT(message, HasSubstr("1:3   ゴブリン"));
  EXPECT_THAT(message, HasSubstr("2:4   ゴブリン"));
  EXPECT_THAT(message, Not(HasSubstr("ゴブリンの王")));
}

TEST_F(CreatureReferences, ANameTypedByteForByteWinsOverThoseItFoldsTo) {
  // "Bear" and "Ｂｅａｒ" fold to one name: what was typed exactly is meant.
  EXPECT_EQ(resolve("Ｂｅａｒ").creature.id, 6);
  EXPECT_EQ(resolve("Bear").creature.id, 5);
  EXPECT_EQ(resolve("Ｂｅａｒx3").creature.id, 6);
  EXPECT_EQ(resolve("Ｂｅａｒ×3").count, 3);
  EXPECT_EQ(resolve("Bearｘ２").creature.id, 5);
  EXPECT_THAT(refused("bear"), HasSubstr("matches 2 creatures"));
}

TEST_F(CreatureReferences, AmbiguousNamesListTheirCandidates) {
  const std::string knights = refused("騎士x2");
  EXPECT_THAT(knights, HasSubstr("\"騎士\" (of \"騎士x2\") matches 3 creatures"));
  for (const char* line : {"\n  1:1   人間の騎士", "\n  1:2   従騎士", "\n  2:1   老騎士"})
    EXPECT_THAT(knights, HasSubstr(line));
  // A long list stops at ten and says how to see them all.
  const std::string shadows = refused("影");
  EXPECT_THAT(shadows, HasSubstr("matches 12 creatures"));
  EXPECT_THAT(shadows, HasSubstr("3:10  影10"));
  EXPECT_THAT(shadows, Not(HasSubstr("影11")));
  EXPECT_THAT(shadows, HasSubstr("... and 2 more: bestiaron find \"影\" lists them all"));
}

TEST_F(CreatureReferences, UnknownNamesOfferSimilarOnes) {
  const std::string message = refused("老騎兵");
  EXPECT_THAT(message, HasSubstr("no creature's name holds \"老騎兵\"; similar names:"));
  EXPECT_THAT(message, HasSubstr("2:1   老騎士"));
  EXPECT_THAT(refused("竜"), HasSubstr("bestiaron list CATEGORY shows every name"));
}

TEST_F(CreatureReferences, WordsThatAreNoReference) {
  struct Case {
    const char* word;
    const char* message;
  };
  const Case cases[] = {
      {"", "an empty creature reference"},
      {"3", "\"3\" is not a creature"},
      {"3x2", "\"3x2\" is not a creature"},
      {"4:1", "CATEGORY must be 1, 2 or 3"},
      {"0:1", "CATEGORY must be 1, 2 or 3"},
      {"1:0", "IDs count from 1"},
      {"1:6", "no creature 6 in"},
      {"1:99999999999", "no creature 99999999999 in"},
      {"1:x", "\"1:x\" is not a creature"},
      {"1:2x", "\"1:2x\" is not a creature"},
      {"1:2x0", "the count must be 1 to 2147483647"},
      {"1:2x2147483648", "the count must be 1 to 2147483647"},
      {"従騎士x0", "the count must be 1 to 2147483647"},
      {"1:\x1b[2J", "\"1:?[2J\" is not a creature"},  // what is echoed holds no control byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_THAT(refused(c.word), HasSubstr(c.message));
  }
  EXPECT_THAT(refused("1:6"), HasSubstr("which holds 5 creatures"));
}

TEST_F(CreatureReferences, AMissingFileIsReportedAndTheOthersSearched) {
  std::filesystem::remove(dir_.file("ZX_2.ZXM"));
  CreatureCatalogue catalogue(dir_.path());
  // Without 2:4, "ゴブリン" is the whole name of 1:3 only.
  const ResolvedCreature r = *resolveCreatureReference(catalogue, "ゴブリン");
  EXPECT_EQ(r.creature.category, 1);
  EXPECT_EQ(r.creature.id, 3);
  ASSERT_EQ(catalogue.failures().size(), 1u);
  std::ostringstream err;
  reportUnsearchedFiles(catalogue, "roll", err);
  EXPECT_THAT(err.str(), HasSubstr("roll: not searched: "));
  EXPECT_THAT(err.str(), HasSubstr("ZX_2.ZXM: ファイルが見つかりません(ERR=53)"));
  // A number in the missing file is that file's failure, as it always was.
  const auto inMissing = resolveCreatureReference(catalogue, "2:1");
  ASSERT_FALSE(inMissing);
  EXPECT_EQ(inMissing.error().status(), kExitBadFile);
  ASSERT_TRUE(inMissing.error().file());
  EXPECT_EQ(inMissing.error().file()->kind(), CreatureFileError::Kind::NotFound);

  std::filesystem::remove(dir_.file("ZX_1.ZXM"));
  std::filesystem::remove(dir_.file("ZX_3.ZXM"));
  CreatureCatalogue none(dir_.path());
  const auto nowhere = resolveCreatureReference(none, "ゴブリン");
  ASSERT_FALSE(nowhere);
  EXPECT_EQ(nowhere.error().status(), kExitBadFile);
  ASSERT_TRUE(nowhere.error().file());
}

}  // namespace
}  // namespace bestiaron
