// The chaos features of an individual in the short form of a roster: the
// raises with their amounts ("AP+9", "POW+7"), the other features in a few
// characters with their rolled numbers ("火(3D6)1日2回", "玉石700ペニー"),
// separated by ", ". Made from the chaos table once: every line a row can
// leave has its short form.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "report/model/individual_report.h"

namespace bestiaron {

class ChaosShortForms {
 public:
  ChaosShortForms();

  // The short forms of the individual's chaos features, in the order of its
  // lines, then the raises whose lines a nested roll left off; UTF-8 without
  // any character of ambiguous width. kNoChaosFeatures without a chaos roll.
  // Returns the columns (displayWidth) of what it appended, which the forms
  // know without measuring it again.
  std::size_t append(const IndividualReport& individual, std::string& out) const;

 private:
  struct Form {
    std::string text;       // UTF-8; empty for a raise
    std::size_t width = 0;  // the columns of `text`
    int bonusIndex = -1;    // a raise: the chaosBonus it raises
  };
  std::unordered_map<std::string, Form> forms_;  // by the line's Shift-JIS text
};

// The short form's name of chaosBonus entry `index`: "AP", then STR to APP.
std::string_view chaosBonusName(int index);

}  // namespace bestiaron
