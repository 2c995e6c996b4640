// The explanation of one individual as text for a game master at the table,
// in Japanese like the sheet it follows: each value with the dice and the
// numbers it was made of, one line each (a long one broken), none wider than
// 80 columns (a full-width character is two), and no characters of
// ambiguous width among its own words.
#pragma once

#include <string>

#include "library/builtin_tables.h"
#include "report/model/explanation.h"
#include "report/model/individual_report.h"
#include "report/model/kind_report.h"

namespace bestiaron {

inline constexpr int kExplanationColumns = 80;

class ExplanationTextWriter {
 public:
  explicit ExplanationTextWriter(const BuiltInTables& tables) : tables_(tables) {}

  // Appends the explanation to `out` in UTF-8, every line ending in "\n".
  void append(std::string& out, const KindReport& kind, const IndividualReport& report,
              const Explanation& explanation);

 private:
  void chaos(const Explanation& e);
  void characteristics(const Explanation& e);
  void derivedValues(const IndividualReport& r, const Explanation& e);
  void locations(const KindReport& kind, const IndividualReport& r, const Explanation& e);
  void categories(const KindReport& kind, const Explanation& e);
  void skills(const KindReport& kind, const Explanation& e);
  void weapons(const KindReport& kind, const Explanation& e);

  // line_ (Shift-JIS) onto out_, broken where it is too wide; then empty.
  void endLine();
  void number(float v);
  void integer(long long v);
  // The characteristic's label ("ＳＴＲ") and its value.
  void characteristic(int index, float value);

  const BuiltInTables& tables_;
  std::string* out_ = nullptr;
  std::string line_;
};

}  // namespace bestiaron
