// How the outputs show the tracked state of an encounter: the roster line
// each `track` action prints, the "state" member of a JSON line, and the
// section that follows the sheets, rosters and page of `show`.
#pragma once

#include <string>
#include <string_view>

#include "store/tracker_state.h"

namespace bestiaron {

// "3 人間の農夫  HP 9/13  MP 11/11  FP 23/23  右脚 1/5 左脚 5/5* ..." with
// the marks: "DOWN" at 0 HP or below, "!" after a location at 0 or below,
// "OUT" out of the fight, the notes after "|".
std::string rosterLine(const store::IndividualState& individual);
std::string pcLine(const store::PcState& pc);
// The roster line of a turn entry (an individual or a PC), "" when gone.
std::string rosterLineOf(const store::EncounterState& state, std::int64_t individual);

// `line` (a JSON object) with the member "state" added last.
std::string withStateMember(std::string_view line, const store::IndividualState& individual);

// The state of the tracked participants for `format` (sheet, table,
// markdown or html); empty while nothing is tracked.
std::string stateSection(const store::EncounterState& state, std::string_view format);

// `csv` (roll's CSV of the individuals not removed, in their order) with
// the state as added columns of each row, so that it stays one table: the
// round on every row, an individual's values once it is tracked (empty
// before), and a row of its own for each PC, who has no sheet. Unchanged
// while nothing is tracked.
std::string withStateColumns(const std::string& csv, const store::EncounterState& state);

}  // namespace bestiaron
