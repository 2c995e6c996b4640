// The bundled descriptions and the numbers of the same records tell one
// story: a size word means the same SIZ everywhere, "faster than a horse"
// means a higher MOV than the horse's, a weapon the text puts in a hand and a
// sense or language it praises are on the sheet, a mindless thing has no
// skills, and a hide that "no fang goes through" has the armour for it.
// Each rule is a small table of words, so that an author can see what it
// reads and add the word a new description needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/bundled_creatures.h"
#include "text/codec.h"
#include "text/numbers.h"
#include "text/sjis.h"

namespace bestiaron {
namespace {

using testing::BundledCreature;
using testing::bundledLibrary;
using testing::who;

enum { kStr, kCon, kSiz, kInt };

float average(const std::array<float, 4>& dice) {
  return dice[3] * (static_cast<float>(loopCount(dice[0])) * (dice[1] + 1) / 2 + dice[2]);
}

std::string description(const BundledCreature& c) {
  std::string text;
  for (int i = 0; i < loopCount(c.tmpl.noteCount); ++i) text += sjis::toUtf8(c.tmpl.noteLine[i]);
  return text;
}

// The sentences of a description, each without its closing 。.
std::vector<std::string> sentences(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find("。", start)) != std::string::npos; start = at + 3)
    out.push_back(text.substr(start, at - start));
  if (start < text.size()) out.push_back(text.substr(start));
  return out;
}

bool contains(std::string_view text, std::string_view word) {
  return text.find(word) != std::string_view::npos;
}

const BundledCreature* byName(std::string_view utf8Name) {
  const std::string name = sjis::lit(utf8Name);
  for (const auto& c : bundledLibrary().creatures)
    if (c.name == name) return &c;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Size words: one scale of average SIZ for the phrases that give a creature's
// own size. A sentence about a spread wing or leg ("広げると") is not about
// the body, and a comparison such as 牛ほどの大岩 is not matched at all.

struct SizeWord {
  std::string_view word;
  float low;
  float high;
};

constexpr SizeWord kSizeWords[] = {
    {"手のひら", 0, 2},       {"猫", 1, 5},         {"人の腰", 4, 9},
    {"子ども", 4, 12},        {"犬", 3, 14},        {"羊", 6, 14},
    {"人の背丈", 8, 20},      {"人", 8, 20},        {"仔馬", 12, 22},
    {"馬", 20, 40},           {"牛", 20, 40},       {"城門", 55, 999},
    {"人の背丈の倍", 25, 40}, {"人の倍", 25, 40},   {"人間の倍", 25, 40},
    {"人の二倍", 25, 40},     {"人の三倍", 40, 60},
};

// The scale word that ends just before `at`, the longest one that fits.
const SizeWord* sizeWordBefore(std::string_view sentence, std::size_t at) {
  const SizeWord* best = nullptr;
  for (const auto& w : kSizeWords)
    if (at >= w.word.size() && sentence.substr(at - w.word.size(), w.word.size()) == w.word &&
        (!best || w.word.size() > best->word.size()))
      best = &w;
  return best;
}

// Every size phrase of a sentence: "<word>ほどの大きさ", "<word>ほどもある",
// "<word>ほどの背丈", "背丈は<word>ほど", "<multiple>の背丈", "<multiple>はある"
// and "立ち上がると人の背丈の倍".
std::vector<const SizeWord*> sizePhrases(std::string_view sentence) {
  std::vector<const SizeWord*> found;
  if (contains(sentence, "広げると")) return found;
  for (std::string_view tail : {"ほどの大きさ", "ほどもある", "ほどの背丈", "ほどに育"})
    for (std::size_t at = sentence.find(tail); at != std::string_view::npos;
         at = sentence.find(tail, at + 1))
      if (const SizeWord* w = sizeWordBefore(sentence, at)) found.push_back(w);
  for (std::size_t at = sentence.find("背丈は"); at != std::string_view::npos;
       at = sentence.find("背丈は", at + 1)) {
    const std::size_t end = sentence.find("ほど", at);
    if (end != std::string_view::npos)
      if (const SizeWord* w = sizeWordBefore(sentence, end)) found.push_back(w);
  }
  for (std::string_view tail : {"の背丈", "はある", "になり"})
    for (std::size_t at = sentence.find(tail); at != std::string_view::npos;
         at = sentence.find(tail, at + 1))
      if (const SizeWord* w = sizeWordBefore(sentence, at);
          w && contains(w->word, "倍") && !(tail == "はある" && contains(sentence, "力")))
        found.push_back(w);
  return found;
}

TEST(BestiaryAgreement, TheSizeScaleReadsTheCreaturesOwnSize) {
  EXPECT_EQ(sizePhrases("犬ほどの大きさの蜥蜴").front()->word, "犬");
  EXPECT_EQ(sizePhrases("仔馬ほどもある白い狼").front()->word, "仔馬");
  EXPECT_EQ(sizePhrases("人の三倍の背丈の巨人").front()->word, "人の三倍");
  EXPECT_EQ(sizePhrases("人の背丈ほどもある鯰").front()->word, "人の背丈");
  EXPECT_EQ(sizePhrases("背丈は人の腰ほどもある").front()->word, "人の腰");
  EXPECT_TRUE(sizePhrases("牛ほどの大岩を投げ落とす").empty());
  EXPECT_TRUE(sizePhrases("翼を広げると人の背丈の二倍になる").empty());
}

TEST(BestiaryAgreement, SizeWordsAgreeWithSizOnOneScale) {
  for (const auto& c : bundledLibrary().creatures) {
    const float siz = average(c.tmpl.abilityDice[kSiz]);
    for (const auto& sentence : sentences(description(c)))
      for (const SizeWord* w : sizePhrases(sentence))
        EXPECT_TRUE(siz >= w->low && siz <= w->high)
            << who(c) << ": \"" << w->word << "\" means SIZ " << w->low << " to " << w->high
            << ", the average SIZ is " << siz << " (" << sentence << ")";
  }
}

// ---------------------------------------------------------------------------
// "Faster than": the creature a description compares itself with, and the
// movement that the comparison is about (swimming compares movement 2).

struct Rival {
  std::string_view word;
  std::string_view creature;
};

constexpr Rival kRivals[] = {
    {"馬", "乗用馬"}, {"人", "人間の農夫"}, {"人間", "人間の農夫"},
    {"狼", "灰色狼"}, {"鹿", "大角鹿"},     {"海豚", "海豚"},
};

TEST(BestiaryAgreement, FasterThanMeansAHigherMovement) {
  for (const auto& c : bundledLibrary().creatures)
    for (const auto& sentence : sentences(description(c)))
      for (std::string_view than : {"よりも速", "より速"}) {
        const std::size_t at = sentence.find(than);
        if (at == std::string::npos) continue;
        const Rival* rival = nullptr;
        for (const auto& r : kRivals)
          if (at >= r.word.size() && sentence.substr(at - r.word.size(), r.word.size()) == r.word &&
              (!rival || r.word.size() > rival->word.size()))
            rival = &r;
        ASSERT_NE(rival, nullptr) << who(c) << ": add the creature of \"" << sentence
                                  << "\" to kRivals";
        const BundledCreature* other = byName(rival->creature);
        ASSERT_NE(other, nullptr) << rival->creature;
        const int move = contains(sentence, "泳") ? 1 : 0;
        EXPECT_GT(std::atof(c.tmpl.moveText[move].c_str()),
                  std::atof(other->tmpl.moveText[move].c_str()))
            << who(c) << " is faster than " << rival->creature << ": " << sentence;
        break;
      }
}

// ---------------------------------------------------------------------------
// Weapons the text puts in a creature's hands, senses and speech it praises.

bool hasSkill(const CreatureTemplate& t, std::initializer_list<int> numbers) {
  for (int i = 0; i < loopCount(t.skillCount); ++i)
    for (int n : numbers)
      if (roundHalfEven(t.skills[i].skillNumber) == n) return true;
  return false;
}

int weaponsNamed(const CreatureTemplate& t, std::string_view noun) {
  int count = 0;
  for (int i = 0; i < loopCount(t.weaponCount); ++i)
    count += contains(sjis::toUtf8(t.weapons[i].weaponName), noun);
  return count;
}

constexpr std::string_view kWeaponNouns[] = {"刀", "剣", "槍", "斧", "弓", "鋤", "鶴嘴", "棍棒",
                                             "杖", "網", "縄", "銛", "鎚", "鎌", "叉",   "吹き矢"};
// What a clause says the creature does with a weapon it holds.
constexpr std::string_view kWielding[] = {"を手に",   "を担いで", "を振るう", "を振りかざ",
                                          "を振り回", "を構え",   "で襲",     "で頭上から"};

// The clauses of a sentence, split at its commas.
std::vector<std::string> clauses(const std::string& sentence) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t at; (at = sentence.find("、", start)) != std::string::npos; start = at + 3)
    out.push_back(sentence.substr(start, at - start));
  out.push_back(sentence.substr(start));
  return out;
}

constexpr std::string_view kPraise[] = {"は鋭", "が鋭",     "も鋭",     "は利",
                                        "が利", "もよく利", "がよく利", "はよく利"};

// What the text claims that the sheet lacks, one finding per claim.
std::vector<std::string> missingWeaponsAndSkills(const std::string& text,
                                                 const CreatureTemplate& t) {
  std::vector<std::string> missing;
  for (const auto& sentence : sentences(text))
    for (const auto& clause : clauses(sentence)) {
      const bool wields = std::any_of(std::begin(kWielding), std::end(kWielding),
                                      [&](std::string_view w) { return contains(clause, w); });
      for (std::string_view noun : kWeaponNouns) {
        if (!contains(clause, noun)) continue;
        const std::string both = "両手の" + std::string(noun);
        if (contains(clause, both) && weaponsNamed(t, noun) < 2)
          missing.push_back(both + ": two weapon lines of " + std::string(noun));
        else if ((wields || contains(clause, both)) && weaponsNamed(t, noun) == 0)
          missing.push_back(std::string(noun) + ": no weapon line");
      }
    }
  // A praised sense: the organ, then within a few characters a particle and the
  // praise ("目と耳は鋭く", "鼻がよく利く"; not "鼻面と鋭い牙").
  struct Sense {
    std::string_view organ;
    int skill;
  };
  for (const Sense& s : {Sense{"耳", 29}, Sense{"目", 30}, Sense{"鼻", 32}})
    for (std::size_t at = text.find(s.organ); at != std::string::npos;
         at = text.find(s.organ, at + 1)) {
      const std::string_view after = std::string_view(text).substr(at, 5 * 3);
      const bool praised = std::any_of(std::begin(kPraise), std::end(kPraise),
                                       [&](std::string_view p) { return contains(after, p); });
      if (praised && !hasSkill(t, {s.skill}) && !(s.skill == 32 && hasSkill(t, {31})))
        missing.push_back(std::string(s.organ) + " is praised: skill " + std::to_string(s.skill));
    }
  for (std::size_t at = text.find("言葉を"); at != std::string::npos;
       at = text.find("言葉を", at + 1)) {
    const std::string_view after = std::string_view(text).substr(at + 9, 12);
    const bool speaks = (after.substr(0, 3) == "話" || after.substr(0, 3) == "操") &&
                        !contains(after, "話さない") && !contains(after, "話せない");
    if (speaks && !hasSkill(t, {11, 12})) missing.push_back("speaks a language: skill 11 or 12");
  }
  return missing;
}

TEST(BestiaryAgreement, TheWeaponAndSkillCheckReadsTheText) {
  CreatureTemplate t;
  t.weaponCount = 1;
  t.weapons[0].weaponName = sjis::lit("湾刀");
  EXPECT_EQ(missingWeaponsAndSkills("両手の刀で頭上から襲う。", t).size(), 1u);
  EXPECT_EQ(missingWeaponsAndSkills("鋤と角灯を担いで現れる。", t).size(), 1u);
  EXPECT_TRUE(missingWeaponsAndSkills("剣の音にも怯まない。", t).empty());
  EXPECT_EQ(missingWeaponsAndSkills("目と耳は鋭く、人の言葉を話す。", t).size(), 3u);
  EXPECT_TRUE(missingWeaponsAndSkills("人の言葉は話さない。", t).empty());
}

TEST(BestiaryAgreement, WeaponsAndSkillsNamedInTheTextAreOnTheSheet) {
  for (const auto& c : bundledLibrary().creatures)
    for (const auto& finding : missingWeaponsAndSkills(description(c), c.tmpl))
      ADD_FAILURE() << who(c) << ": " << finding;
}

// A mindless thing has INT 0, and every category of skills but 運動 and 隠密
// takes INT as its first influence: such a creature has no skills at all.
TEST(BestiaryAgreement, ACreatureWithoutIntHasNoSkills) {
  for (const auto& c : bundledLibrary().creatures) {
    const auto& intDice = c.tmpl.abilityDice[kInt];
    if (average(intDice) == 0) {
      EXPECT_EQ(loopCount(c.tmpl.skillCount), 0) << who(c);
    }
  }
}

// ---------------------------------------------------------------------------
// A stated armour: "the fang of X does not go through" needs at least the
// average damage of X's best natural weapon with its damage bonus.

// Average of a damage text made of NdS terms and constants; nullopt for an
// effect word.
std::optional<float> averageDamage(std::string_view text) {
  text = text.substr(0, text.find(','));
  float sum = 0;
  int sign = 1;
  std::size_t i = 0;
  bool any = false;
  while (i < text.size()) {
    if (text[i] == '+' || text[i] == '-') {
      sign = text[i] == '+' ? 1 : -1;
      ++i;
      continue;
    }
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    std::size_t j = i;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
    const float n = std::stof(std::string(text.substr(i, j - i)));
    if (j < text.size() && text[j] == 'd') {
      std::size_t k = j + 1;
      while (k < text.size() && text[k] >= '0' && text[k] <= '9') ++k;
      if (k == j + 1) return std::nullopt;
      sum += sign * n * (std::stof(std::string(text.substr(j + 1, k - j - 1))) + 1) / 2;
      i = k;
    } else {
      sum += sign * n;
      i = j;
    }
    any = true;
  }
  if (!any) return std::nullopt;
  return sum;
}

float averageDamageBonus(float strPlusSiz) {
  if (strPlusSiz <= 12) return -2.5f;
  if (strPlusSiz <= 24) return 0;
  if (strPlusSiz <= 32) return 2.5f;
  if (strPlusSiz <= 40) return 3.5f;
  return 3.5f * (2 + std::max(0, static_cast<int>((strPlusSiz - 41) / 16)));
}

float bestAttack(const CreatureTemplate& t) {
  float best = 0;
  const float bonus =
      averageDamageBonus(average(t.abilityDice[kStr]) + average(t.abilityDice[kSiz]));
  for (int i = 0; i < loopCount(t.weaponCount); ++i)
    if (auto d = averageDamage(t.weapons[i].weaponDamage)) best = std::max(best, *d + bonus);
  return best;
}

struct Piercer {
  std::string_view word;
  std::string_view creature;  // empty: a common weapon of 1d8+1 and no bonus
};

constexpr Piercer kPiercers[] = {
    {"獅子", "獅子"}, {"狼", "灰色狼"}, {"狐", "狐"}, {"山猫", "山猫"}, {"武器", ""}, {"攻撃", ""},
};

TEST(BestiaryAgreement, AStatedArmourStopsWhatTheTextSaysItStops) {
  EXPECT_EQ(averageDamage("2d6+2"), 9.0f);
  EXPECT_EQ(averageDamage("1d4+1d6-1"), 5.0f);
  EXPECT_EQ(averageDamage("捕獲"), std::nullopt);
  for (const auto& c : bundledLibrary().creatures) {
    float armour = 0;
    for (int i = 0; i < loopCount(c.tmpl.locationCount); ++i)
      armour = std::max(armour, c.tmpl.locationArmour[i]);
    for (const auto& sentence : sentences(description(c))) {
      if (!contains(sentence, "通らない") && !contains(sentence, "通さない")) continue;
      for (const auto& p : kPiercers) {
        if (!contains(sentence, p.word)) continue;
        float needed = 5.5f;
        if (!p.creature.empty()) {
          const BundledCreature* other = byName(p.creature);
          ASSERT_NE(other, nullptr) << p.creature;
          needed = bestAttack(other->tmpl);
        }
        EXPECT_GE(armour, needed) << who(c) << ": " << sentence;
        break;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Special effects and poisons in one form that a game master can resolve: an
// entry that starts with the effect in 【】, names the roll (A対B on the
// resistance table) and says on its line or the next what a loser suffers;
// a poison is "CON対強度Nの毒".

bool isDice(std::string_view text) { return averageDamage(text).has_value(); }

// What a description lacks for the effects and poisons of its weapon lines.
std::vector<std::string> missingEntries(const BundledCreature& c) {
  std::vector<std::string> missing;
  std::vector<std::string> lines;
  for (int i = 0; i < loopCount(c.tmpl.noteCount); ++i)
    lines.push_back(sjis::toUtf8(c.tmpl.noteLine[i]));
  bool anyEntry = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("【", 0) != 0) continue;
    anyEntry = true;
    const std::string withNext = lines[i] + (i + 1 < lines.size() ? lines[i + 1] : "");
    if (!contains(lines[i], "対")) missing.push_back("no A対B roll: " + lines[i]);
    if (!contains(withNext, "負け")) missing.push_back("no loser's lot: " + lines[i]);
    if (lines[i].rfind("【毒】", 0) == 0 && !contains(lines[i], "CON対強度"))
      missing.push_back("a poison is CON対強度N: " + lines[i]);
  }
  bool effect = false;
  bool poison = false;
  for (int i = 0; i < loopCount(c.tmpl.weaponCount); ++i) {
    const std::string damage = sjis::toUtf8(c.tmpl.weapons[i].weaponDamage);
    effect = effect || (damage != "-" && !isDice(damage));
    poison = poison || contains(damage, "毒");
  }
  if (effect && !anyEntry) missing.push_back("an effect without its 【】 entry");
  const std::string text = description(c);
  if (poison && !(contains(text, "CON対強度") && contains(text, "の毒")))
    missing.push_back("a poison without CON対強度Nの毒");
  return missing;
}

TEST(BestiaryAgreement, TheEffectCheckReadsTheWeaponLinesAndTheEntries) {
  BundledCreature c;
  c.tmpl.weaponCount = 2;
  c.tmpl.weapons[0].weaponName = sjis::lit("投網");
  c.tmpl.weapons[0].weaponDamage = sjis::lit("捕獲");
  c.tmpl.weapons[1].weaponName = sjis::lit("毒牙");
  c.tmpl.weapons[1].weaponDamage = sjis::lit("1d4,毒");
  c.tmpl.noteCount = 1;
  c.tmpl.noteLine[0] = sjis::lit("網を投げ、毒の牙で噛む。");
  EXPECT_EQ(missingEntries(c).size(), 2u);
  c.tmpl.noteCount = 3;
  c.tmpl.noteLine[1] = sjis::lit("【捕獲】投網が当たればDEX対DEX。負ければ絡まる。");
  c.tmpl.noteLine[2] = sjis::lit("【毒】牙はCON対強度6の毒。負ければHPを6点、勝てば3点失う。");
  EXPECT_TRUE(missingEntries(c).empty());
  c.tmpl.noteLine[2] = sjis::lit("【毒】牙の毒は強い。");
  EXPECT_EQ(missingEntries(c).size(), 4u);
}

TEST(BestiaryAgreement, EverySpecialEffectAndPoisonHasItsEntryInTheOneForm) {
  for (const auto& c : bundledLibrary().creatures)
    for (const auto& finding : missingEntries(c)) ADD_FAILURE() << who(c) << ": " << finding;
}

}  // namespace
}  // namespace bestiaron
