// The "explain" member of a `roll --format json --explain` line: how each
// value of the individual came about, as data (dice faces as arrays).
#pragma once

#include <string>

#include "report/model/explanation.h"
#include "report/model/individual_report.h"
#include "report/model/kind_report.h"

namespace bestiaron {

// The member's value, one JSON object, appended to `out`.
void appendExplanationJson(std::string& out, const KindReport& kind, const IndividualReport& report,
                           const Explanation& explanation);

}  // namespace bestiaron
