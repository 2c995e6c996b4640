// The chaos features of an individual in the short form of a roster: the
// raises with their amounts ("AP+9", "POW+7"), the other features in a few
// characters with their rolled numbers ("火(3D6)1日2回", "玉石700ペニー"),
// separated by ", ". Each line's short form is made from the chaos table the
// first time an individual shows it, and kept.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "report/model/individual_report.h"

namespace bestiaron {

class ChaosShortForms {
 public:
  ChaosShortForms() = default;

  // The short forms of the individual's chaos features, in the order of its
  // lines, then the raises whose lines a nested roll left off; UTF-8 without
  // any character of ambiguous width. kNoChaosFeatures without a chaos roll.
  // Returns the columns (displayWidth) of what it appended, which the forms
  // know without measuring it again.
  std::size_t append(const IndividualReport& individual, std::string& out) const;

  // The room a text of shown() has past its end, blanks, so that a short
  // one is copied by a move of this fixed size.
  static constexpr std::size_t kSlack = 16;
  // What append() would append, kept from one individual to the next, for
  // the individuals whose features are one line with a short form of its
  // own or a raise, or none: a roster copies it where append() would make
  // it again. False for any other (then append() makes it).
  bool shown(const IndividualReport& individual, std::string_view& text, std::size_t& width) const;
  // The text shown() keeps, or else append()'s made into `scratch`; either
  // way with kSlack blanks past its end. `width` is its columns.
  std::string_view padded(const IndividualReport& individual, std::string& scratch,
                          std::size_t& width) const;

 private:
  struct Form {
    bool made = false;
    bool whole = false;     // a line of no short form: shown whole
    std::string text;       // UTF-8; empty for a raise
    std::string padded;     // text, then kSlack blanks
    std::size_t width = 0;  // the columns of `text`
    int bonusIndex = -1;    // a raise: the chaosBonus it raises
  };
  // The form of line `index` of chaosLines(); of a line the individual
  // holds without its index, found by its text (the first line of that
  // text), or null when no line has it.
  const Form& formOf(int index) const;
  const Form* formOf(const std::string& text) const;

  mutable std::vector<Form> forms_;  // by line, made when first shown
  // The short form of a raise of 1 to kRaisesKept - 1 by its chaosBonus
  // entry and amount, then kSlack blanks; made when first shown.
  static constexpr int kRaisesKept = 100;
  mutable std::vector<std::string> raises_;
  // Every line's index by its Shift-JIS text, made the first time a text
  // comes without its index (set by hand, as tests do).
  mutable std::unordered_map<std::string, int> byText_;
};

// The short form's name of chaosBonus entry `index`: "AP", then STR to APP.
std::string_view chaosBonusName(int index);

}  // namespace bestiaron
