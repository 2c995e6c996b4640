// How creature-file problems are told as lines of text: a failure that ends
// a command on standard error, and the findings of `check` on standard
// output.
#pragma once

#include <cstdint>
#include <ostream>
#include <string_view>

#include "library/creature_file_error.h"

namespace bestiaron {

// "FILE:LINE: <message> [<creature>] (<detail>)" in UTF-8, one line; LINE is
// left out when 0, the creature and the detail when empty. The message,
// creature and detail are Shift-JIS.
void reportProblem(std::ostream& out, std::string_view file, std::uint32_t line,
                   std::string_view message, std::string_view creature, std::string_view detail);

// reportProblem with the system's message of the failure.
void reportCreatureFileError(std::ostream& out, const CreatureFileError& e);

}  // namespace bestiaron
