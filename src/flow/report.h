// How creature-file failures are told on standard error.
#pragma once

#include <ostream>

#include "library/creature_file_error.h"

namespace bestiaron {

// "FILE:LINE: <system message> (<detail>)" in UTF-8.
void reportCreatureFileError(std::ostream& out, const CreatureFileError& e);

}  // namespace bestiaron
