// The exact statistics of a creature template: the distribution of every
// number its sheet shows, computed from the dice, not sampled.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "generation/game_rules.h"
#include "library/builtin_tables.h"
#include "library/creature_template.h"
#include "stats/chaos_distribution.h"
#include "stats/pmf.h"

namespace bestiaron::stats {

// One number's distribution, or why it could not be had.
struct Distribution {
  std::optional<Pmf> pmf;
  std::string unavailable;  // when pmf is empty: what stood in the way
};

struct DamageBonusChance {
  std::string text;  // as generation writes it ("   0", " 1d4"); empty for none
  double probability = 0;
};

struct LocationStats {
  Distribution armour;  // with the chaos armour raise, as the sheet shows it
  Distribution hitPoints;
};

using WeaponStats = WeaponColumns<Distribution>;

struct CreatureStats {
  bool chaos = true;  // false: computed without the chaos roll
  std::array<Distribution, kCharacteristics> characteristics;
  Distribution magicPoints;
  Distribution fatiguePoints;
  Distribution hitPoints;
  Distribution dexStrikeRank;
  Distribution baseStrikeRank;
  // In the order of the sums that give them; empty with damageBonusUnavailable set
  // when the sum could not be had.
  std::vector<DamageBonusChance> damageBonus;
  std::string damageBonusUnavailable;
  std::vector<LocationStats> locations;           // rows 1 to locationCount
  std::array<Distribution, 7> categoryModifiers;  // 運動 to 隠密
  std::vector<Distribution> skills;               // skill rows
  std::vector<WeaponStats> weapons;               // weapon rows
  ChaosDistribution chaosRoll;                    // rows and two lines (no outcomes)
  std::array<Distribution, 8> chaosBonus;         // [0] armour, [1..7] STR..APP
};

// Which creature statistics are of, for the renderers.
struct StatsSubject {
  int category = 0;
  int id = 0;
  std::string name;  // Shift-JIS
};

// `chaos` false leaves out the chaos roll: no bonus at all.
CreatureStats creatureStats(const CreatureTemplate& tmpl, const BuiltInTables& tables,
                            bool chaos = true, const GameRules& rules = kGameRules);

}  // namespace bestiaron::stats
