// The seven skill category modifiers, the skill bases and values.
#include "generation/traced_generation.h"

namespace bestiaron {

void setSkillValues(const CreatureTemplate& tmpl, GeneratedCreature& creature) {
  // The skills do not depend on the tables; an empty set serves.
  static const BuiltInTables none;
  generation_detail::setSkillValues(planGeneration(tmpl, none), creature);
}

}  // namespace bestiaron
