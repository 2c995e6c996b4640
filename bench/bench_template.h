// The template of the generation benchmarks: 3D6 characteristics (SIZ
// 2D6+6), the seven locations of the first body, two weapons, five skills
// and three description lines.
#pragma once

#include "library/creature_template.h"

namespace bestiaron::bench {

CreatureTemplate benchTemplate();

}  // namespace bestiaron::bench
