// How the statistics name a row of the chaos feature table: its range, its
// text with the dice in place of the rolled numbers, and its raise.
#pragma once

#include <string>

namespace bestiaron::stats {

// "01-03", or "06" for a row of one result.
std::string chaosRowRange(int row);

// The row's text (UTF-8) with each rolled number written as its dice, such
// as "酸（2D10ＰＯＴ）を１日1D6回、吐ける。"; empty for the roll-twice row.
std::string chaosRowText(int row);

// What the row adds: "POW +1D6", "AP +6"; empty for a row that adds nothing.
std::string chaosRowEffect(int row);

}  // namespace bestiaron::stats
