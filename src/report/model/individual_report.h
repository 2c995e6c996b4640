// What a roll reports of one individual: the individual as generation rolled
// it, what the sheet derives from it and the chaos roll (the armour of each
// location, the weapon lines, the chaos lines), and its place in the roll.
// Fixed arrays, so that filling one report again for the next individual
// allocates nothing but what a longer chaos text needs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "chaos/chaos_state.h"
#include "generation/generated_creature.h"
#include "library/creature_template.h"
#include "report/model/kind_report.h"
#include "report/model/report_text.h"

namespace bestiaron {

struct Explanation;

// What the outputs show for the chaos features of an individual that had no
// chaos roll, after "混沌の諸相：" on the sheet (UTF-8).
inline constexpr std::string_view kNoChaosFeatures = "なし";

// A chaos line of a report: a ReportText (its Shift-JIS bytes and their
// UTF-8 form), or a line of the chaos table held by reference, since the
// table keeps each line it has made for the whole process: filling a report
// with one of its lines copies no text. The accessors are ReportText's.
class ChaosLineText {
 public:
  void assign(std::string_view shiftJis) {
    text_.assign(shiftJis);
    sjis_ = utf8_ = nullptr;
  }
  void assign(std::string_view shiftJis, std::string_view utf8) {
    text_.assign(shiftJis, utf8);
    sjis_ = utf8_ = nullptr;
  }
  // Strings that outlive every use of the report (a line of chaosLines()).
  void refer(const std::string& shiftJis, const std::string& utf8) {
    sjis_ = &shiftJis;
    utf8_ = &utf8;
  }
  // No text: what a report without a second line holds, set again for
  // every individual, so without a copy when it is empty already.
  void clear() {
    sjis_ = utf8_ = nullptr;
    if (!text_.sjis().empty() || !text_.utf8().empty())
      text_.assign(std::string_view(), std::string_view());
  }

  const std::string& sjis() const { return sjis_ != nullptr ? *sjis_ : text_.sjis(); }
  const std::string& utf8() const { return utf8_ != nullptr ? *utf8_ : text_.utf8(); }

 private:
  ReportText text_;
  const std::string* sjis_ = nullptr;  // null: the text is text_
  const std::string* utf8_ = nullptr;
};

struct IndividualReport {
  std::int64_t number = 0;        // in the roll, from 1, across all its kinds
  std::uint64_t drawnBefore = 0;  // random values drawn before it: with the seed, it again
  // Its characteristics, derived values, location hit points, category
  // modifiers and skill values: one for each row of the kind's locations and
  // skills.
  GeneratedCreature creature;
  // The template's armour with the chaos armour bonus, as the sheet shows
  // it, and the weapon lines' values (-1 shown as 0, strike-rank rules
  // applied): one for each row of the kind's locations and weapons.
  std::array<float, kMaxLocations> locationArmour{};
  std::array<WeaponLineValues, kMaxWeapons> weapons{};
  // 1, or 2 after a doubling or a roll twice; 0 without a chaos roll.
  int chaosLineCount = 1;
  std::array<ChaosLineText, 2> chaosLines;
  // Where each chaos line stands among chaosLines()' lines, -1 for a text
  // that is not one of them: what a renderer that keeps something per line
  // finds it by.
  std::array<int, 2> chaosLineIndex{-1, -1};
  std::array<float, 8> chaosBonus{};  // [0] armour, [1] to [7] STR..APP
  // How each value came about, when the roll explains its individuals
  // (`roll --explain`); null otherwise. Renderers that have no place for it
  // leave it out.
  const Explanation* explanation = nullptr;

  // The damage bonus without its leading blanks ("1d4"), empty when none.
  std::string_view damageBonusText() const;
};

// The report of `creature` and `chaos`, an individual of `kind`.
void fillIndividualReport(const KindReport& kind, const GeneratedCreature& creature,
                          const ChaosState& chaos, std::int64_t number, std::uint64_t drawnBefore,
                          IndividualReport& out);
// The same for the individual generation rolled into out.creature.
void fillIndividualReport(const KindReport& kind, const ChaosState& chaos, std::int64_t number,
                          std::uint64_t drawnBefore, IndividualReport& out);

}  // namespace bestiaron
