// A number as the sheet shows it: rounded to a whole number, halves away
// from zero, and without a sign on zero. The one formatting of the sheet's
// number fields, shared by every output that shows the same values.
#pragma once

#include <string>

namespace bestiaron {

// Appends the digits (with "-" for a negative value) of `value` rounded as
// above; -0.4 shows as 0.
void appendShownNumber(std::string& out, double value);

}  // namespace bestiaron
