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
// once; each individual only overwrites its values in place. For lines, the
// whole object is serialised once with a marker in every value that changes,
// and split at the markers; a line is then the constant pieces with the
// individual's values serialised between them, which gives the same text as
// serialising the whole object at a fraction of the cost. Holds pointers
// into its own object: neither copied nor moved.
class CreatureJsonWriter {
 public:
  CreatureJsonWriter(const CreatureTemplate& tmpl, const BuiltInTables& tables,
                     const RollSubject& subject);
  ~CreatureJsonWriter();
  CreatureJsonWriter(const CreatureJsonWriter&) = delete;
  CreatureJsonWriter& operator=(const CreatureJsonWriter&) = delete;

  // The object of individual `index` (1 to K); valid until the next call.
  const nlohmann::ordered_json& build(int index, const GeneratedCreature& creature,
                                      const ChaosState& chaos);

  // The object of individual `index` as one line, with its line end.
  void appendLine(std::string& out, int index, const GeneratedCreature& creature,
                  const ChaosState& chaos);

  // Whether lines are put together from the split pieces; false when a text
  // of the template could be mistaken for a marker, and every line is then
  // serialised whole.
  bool splicesLines() const { return !pieces_.empty(); }

 private:
  struct ValueWriter;
  void splitAtMarkers();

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

  // The serialised object between its changing values, and the values in the
  // order they stand in it: pieces_[0], values_[0], pieces_[1], ... .
  std::vector<std::string> pieces_;
  std::vector<nlohmann::ordered_json*> values_;
  std::string line_;
  std::unique_ptr<ValueWriter> valueWriter_;  // appends to line_
};

// A real as JSON: whole values as integers, fractional ones as the shortest
// decimal that reads back as the same float (12.5, 0.3), and null for a value
// that is not a number or infinite, which JSON cannot hold.
nlohmann::ordered_json jsonNumber(float v);

// "01-04" as [1, 4] and "12" as [12, 12]; null when the text is no range.
nlohmann::ordered_json jsonRange(const std::string& range);

}  // namespace bestiaron
