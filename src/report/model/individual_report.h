// What a roll reports of one individual: every number of its sheet, made
// once from what generation and the chaos roll left, and its place in the
// roll. Fixed arrays, so that filling one report again for the next
// individual allocates nothing but what a longer chaos text needs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "chaos/chaos_state.h"
#include "generation/generated_creature.h"
#include "library/creature_template.h"
#include "report/model/kind_report.h"
#include "report/model/report_text.h"

namespace bestiaron {

struct Explanation;

// What the outputs show for the chaos features of an individual that had no
// chaos roll, after "混沌の諸相：" on the sheet (UTF-8).
inline constexpr std::string_view kNoChaosFeatures = "なし";

struct LocationValues {
  float armour = 0;  // the template's armour with the chaos armour bonus, as the sheet shows it
  float hitPoints = 0;
};

struct IndividualReport {
  std::int64_t number = 0;        // in the roll, from 1, across all its kinds
  std::uint64_t drawnBefore = 0;  // random values drawn before it: with the seed, it again
  std::array<float, kCharacteristics> characteristics{};  // STR..APP, chaos bonuses included
  float magicPoints = 0;
  float fatiguePoints = 0;
  float hitPoints = 0;
  float dexStrikeRank = 0;
  float baseStrikeRank = 0;
  // The sheet's field of four characters ("-1d4", "   0", " 2d6"), or empty
  // when STR + SIZ lies outside the table.
  std::string damageBonus;
  // One for each row of the kind's locations, skills and weapons.
  std::array<LocationValues, kMaxLocations> locations{};
  std::array<float, 7> categoryModifiers{};  // the skill categories 1 to 7
  std::array<float, kMaxSkills> skillValues{};
  std::array<WeaponLineValues, kMaxWeapons> weapons{};  // -1 shown as 0, strike-rank rules applied
  // 1, or 2 after a doubling or a roll twice; 0 without a chaos roll.
  int chaosLineCount = 1;
  std::array<ReportText, 2> chaosLines;
  // Where each chaos line stands among chaosLines()' lines, -1 for a text
  // that is not one of them: what a renderer that keeps something per line
  // finds it by.
  std::array<int, 2> chaosLineIndex{-1, -1};
  std::array<float, 8> chaosBonus{};  // [0] armour, [1] to [7] STR..APP
  // How each value came about, when the roll explains its individuals
  // (`roll --explain`); null otherwise. Renderers that have no place for it
  // leave it out.
  const Explanation* explanation = nullptr;

  // The damage bonus without its leading blanks ("1d4"), empty when none.
  std::string_view damageBonusText() const;
};

// The report of `creature` and `chaos`, an individual of `kind`.
void fillIndividualReport(const KindReport& kind, const GeneratedCreature& creature,
                          const ChaosState& chaos, std::int64_t number, std::uint64_t drawnBefore,
                          IndividualReport& out);

}  // namespace bestiaron
