// One rolled individual as a JSON object (UTF-8), for `bestiaron roll`.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "chaos/chaos_state.h"
#include "generation/generated_creature.h"
#include "library/builtin_tables.h"
#include "library/creature_template.h"

namespace bestiaron {

// What names the rolled creature in its JSON: the seed of the sequence, its
// category and number, and its name (Shift-JIS).
struct RollSubject {
  std::uint32_t seed = 0;
  int category = 0;
  int id = 0;
  std::string name;
};

// Builds the JSON of every individual of one template. The members that do
// not change between individuals (names, ranges, description) are built
// once; each individual only overwrites its values in place, so that many
// individuals cost no more than their numbers and chaos lines. Holds
// pointers into its own object: neither copied nor moved.
class CreatureJsonWriter {
 public:
  CreatureJsonWriter(const CreatureTemplate& tmpl, const BuiltInTables& tables,
                     const RollSubject& subject);
  CreatureJsonWriter(const CreatureJsonWriter&) = delete;
  CreatureJsonWriter& operator=(const CreatureJsonWriter&) = delete;

  // The object of individual `index` (1 to K); valid until the next call.
  const nlohmann::ordered_json& build(int index, const GeneratedCreature& creature,
                                      const ChaosState& chaos);

  // The object of individual `index` as one line, with its line end.
  void appendLine(std::string& out, int index, const GeneratedCreature& creature,
                  const ChaosState& chaos);

 private:
  struct WeaponSlots {
    nlohmann::ordered_json* strikeRank;
    nlohmann::ordered_json* attack;
    nlohmann::ordered_json* parry;
    nlohmann::ordered_json* armour;
  };

  const CreatureTemplate& tmpl_;
  nlohmann::ordered_json json_;
  nlohmann::ordered_json* index_;
  std::vector<nlohmann::ordered_json*> characteristics_;
  nlohmann::ordered_json* magicPoints_;
  nlohmann::ordered_json* fatiguePoints_;
  nlohmann::ordered_json* hitPoints_;
  nlohmann::ordered_json* dexStrikeRank_;
  nlohmann::ordered_json* baseStrikeRank_;
  nlohmann::ordered_json* damageBonus_;
  std::vector<nlohmann::ordered_json*> locationArmour_;
  std::vector<nlohmann::ordered_json*> locationHp_;
  std::vector<nlohmann::ordered_json*> categoryModifiers_;
  std::vector<nlohmann::ordered_json*> skillValues_;
  std::vector<WeaponSlots> weapons_;
  nlohmann::ordered_json* chaosLines_;
  std::vector<nlohmann::ordered_json*> chaosBonus_;
};

// A real as JSON: whole values as integers, fractional ones as the shortest
// decimal that reads back as the same float (12.5, 0.3), and null for a value
// that is not a number or infinite, which JSON cannot hold.
nlohmann::ordered_json jsonNumber(float v);

// "01-04" as [1, 4] and "12" as [12, 12]; null when the text is no range.
nlohmann::ordered_json jsonRange(const std::string& range);

}  // namespace bestiaron
