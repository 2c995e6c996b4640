// What the commands that report on standard output share: counts in words,
// and the final flush that tells when the output was lost.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace bestiaron {

// "1 creature", "3 creatures", "no creatures".
std::string counted(std::size_t n, std::string_view one, std::string_view many);

// Writes a command's whole report to `out` and flushes it; when it was lost
// (a full disk, a closed pipe), says "COMMAND: could not write the output"
// with the cause on `err` and returns false. Written at once, so that the
// cause is that of this write.
bool writeReport(std::ostream& out, std::string_view report, std::ostream& err,
                 std::string_view command);

}  // namespace bestiaron
