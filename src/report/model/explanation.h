// How each value of one individual came about: the chaos rolls and the dice
// faces that generation's trace reported while the individual was rolled,
// and every derived value with the numbers it was made of, recomputed by
// generation's own rule functions or read from the individual's report.
// Filled again for each individual of a roll (`roll --explain`) without
// allocating once its lists have grown; the text and JSON writers render it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chaos/chaos.h"
#include "chaos/chaos_table.h"
#include "generation/game_rules.h"
#include "generation/generation_plan.h"
#include "library/creature_template.h"
#include "report/model/kind_report.h"

namespace bestiaron {

struct IndividualReport;

struct CharacteristicExplanation {
  // The template's dice as the creature file gives them: count D sides +
  // addend, times multiplier (a count of 2.5 throws two dice).
  float count = 0;
  float sides = 0;
  float addend = 0;
  float multiplier = 0;
  std::vector<float> faces;  // in the order they were thrown
  float diceSum = 0;         // the faces added in that order, in single precision
  float chaosBonus = 0;      // added after the multiplier
  float value = 0;           // multiplier x (diceSum + addend) + chaosBonus
};

struct LocationExplanation {
  int shareClass = 0;   // 1 to 4; 0 for a row without one (it takes the location before)
  float share = 0;      // the share of the class as the float constant generation multiplies by
  float product = 0;    // hit points x share, before rounding up
  float hitPoints = 0;  // the report's
  float templateArmour = 0;
  float chaosArmour = 0;
  float armour = 0;  // the report's
};

struct InfluenceTerm {
  int characteristic = 0;  // 0 to 6
  Influence influence = Influence::None;
  float value = 0;   // the characteristic
  float amount = 0;  // characteristicInfluence of it, before any subtraction
};

struct CategoryExplanation {
  std::array<InfluenceTerm, kCharacteristics> terms{};  // in characteristic order
  int termCount = 0;
  float value = 0;  // the report's
};

struct SkillExplanation {
  int category = 0;  // 1 to 7 whose modifier is the base; 0 for none
  float base = 0;
  float percent = 0;  // the creature file's
  float value = 0;    // the report's
};

struct WeaponValueExplanation {
  WeaponValueRule rule;
  float term = 0;   // the creature file's number
  float added = 0;  // Modifier: the modifier; BaseStrikeRank and DexStrikeRank: the rank
  float value = 0;  // the report's
};

using WeaponExplanation = WeaponColumns<WeaponValueExplanation>;

// What a writer of explanations keeps from one individual to the next of a
// roll (room it has made, texts it has already written), so that what it
// writes again costs a copy; the writer defines what it holds.
class ExplanationWriterMemory {
 public:
  virtual ~ExplanationWriterMemory() = default;
};

struct Explanation {
  // Every roll of the chaos table in the order made, nested rolls after the
  // row that made them (depth one more).
  std::vector<ChaosRollStep> chaosRolls;
  std::array<CharacteristicExplanation, kCharacteristics> characteristics{};
  // (CON + SIZ) / 2 before rounding, and whether that was a half that went
  // to the even neighbour.
  float hitPointHalf = 0;
  bool halfToEven = false;
  float damageBonusSum = 0;  // STR + SIZ
  int dexStep = 0;           // strikeRankStep of DEX
  int sizStep = 0;           // strikeRankStep of SIZ
  std::array<LocationExplanation, kMaxLocations> locations{};
  std::array<CategoryExplanation, kSkillCategories> categories{};
  std::array<SkillExplanation, kMaxSkills> skills{};
  std::array<WeaponExplanation, kMaxWeapons> weapons{};
  // What the explanation was last made of, by address: what is the same
  // for every individual of a kind (the template's dice, shares, armour and
  // weapon numbers, the rules of each value) is worked out again only when
  // one of these changes, and a writer keeps what it writes of them while
  // they stay. An Explanation serves one roll, whose kinds, plans and rules
  // stay where they are while it lasts, or until forgetKind.
  const KindReport* kind = nullptr;
  const GenerationPlan* plan = nullptr;
  const GameRules* rules = nullptr;
  // The JSON writer's, made on its first individual. Mutable: the writer is
  // given the explanation to read, and this is no part of what it tells.
  mutable std::unique_ptr<ExplanationWriterMemory> writerMemory;

  // Forgets what was made of the last kind, and what its writer kept: for a
  // roll that lets a kind's report go, since the next kind's may be made
  // where it stood.
  void forgetKind() {
    kind = nullptr;
    plan = nullptr;
    rules = nullptr;
    writerMemory.reset();
  }
};

// The trace that records into an Explanation what generation tells it;
// generateCreature(plan, random, chaos, out, trace) takes it.
class ExplanationTrace {
 public:
  // Empties the lists of `explanation`, keeping their room.
  explicit ExplanationTrace(Explanation& explanation);
  void chaosRoll(const ChaosRollStep& step) { explanation_.chaosRolls.push_back(step); }
  void characteristicDie(int characteristic, float face) {
    explanation_.characteristics[static_cast<std::size_t>(characteristic)].faces.push_back(face);
  }

 private:
  Explanation& explanation_;
};

// The line of text (Shift-JIS) the chaos roll's row left, with its rolled
// numbers; empty for the roll-twice row, which has none.
const std::string& chaosRollText(const ChaosRollStep& step);
// The same line in UTF-8.
const std::string& chaosRollTextUtf8(const ChaosRollStep& step);

// "2D6", or "1D10x1000" for a value that is scaled.
void appendChaosDice(std::string& out, const ChaosDice& dice);

// The rest of `explanation`, after the trace has recorded the individual's
// rolls and `report` has been filled from it: an individual of `kind`,
// rolled on `plan` by `rules`.
void explainIndividual(const KindReport& kind, const GenerationPlan& plan,
                       const IndividualReport& report, Explanation& explanation,
                       const GameRules& rules = kGameRules);

}  // namespace bestiaron
