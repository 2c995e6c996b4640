// What a roll reports of one kind of creature, made once per kind and roll:
// the texts the template and the rules give it (Shift-JIS, with their UTF-8
// form made once), in the rows the sheet shows.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "library/builtin_tables.h"
#include "library/creature_template.h"
#include "report/model/report_text.h"

namespace bestiaron {

// One kind of creature of an encounter and how many of it are rolled.
struct EncounterGroup {
  int category = 0;
  int id = 0;                                          // its place in the category's file, from 1
  std::string name;                                    // Shift-JIS
  const CreatureTemplate* creatureTemplate = nullptr;  // kept by the caller for the roll
  std::int64_t count = 1;
  bool chaosRoll = true;  // false: its individuals get no chaos roll (--chaos off)
};

struct KindLocation {
  ReportText name;   // field of 6
  ReportText melee;  // the d20 range as the sheet shows it, "01-04" or "12"
  ReportText missile;
  // The same ranges as numbers; from 0 for a row the rules do not have (a
  // body type or row outside the tables), whose texts are empty.
  D20Range meleeRange;
  D20Range missileRange;
  int shareClass = 0;  // 1 to 4, 0 for such a row
};

struct KindSkill {
  float number = 0;  // as the file gives it
  ReportText name;   // empty for a number that names no skill
};

struct KindWeapon {
  ReportText name;
  ReportText damage;  // shown unchanged, never evaluated
};

struct KindReport {
  int category = 0;
  int id = 0;
  ReportText name;
  const CreatureTemplate* creatureTemplate = nullptr;
  std::int64_t count = 0;  // individuals of this kind in the roll
  std::array<ReportText, 2> move;
  // As many rows as the sheet shows: the template's counts, bounded by
  // their tables.
  std::vector<KindLocation> locations;
  std::vector<KindSkill> skills;
  std::vector<KindWeapon> weapons;
  std::vector<ReportText> description;
  std::array<ReportText, 7> categoryNames;  // the skill categories 1 to 7
  bool chaosRoll = true;                    // false: no chaos roll, no chaos features
};

// The rows and names of the built-in tables that kinds' reports copy (a
// hit location's row, a skill's name, the skill categories' names), each
// made the first time a report asks for it: a roll that makes the reports
// of many kinds converts each text once, where a report converted them all
// (half of its work). Holds no more than the tables have.
class KindTableTexts {
 public:
  explicit KindTableTexts(const BuiltInTables& tables) : tables_(tables) {}
  const BuiltInTables& tables() const { return tables_; }
  // Row `row` of hit-location table `bodyType` as a report holds it.
  const KindLocation& location(float bodyType, int row);
  const ReportText& skillName(float skillNumber);
  const std::array<ReportText, 7>& categoryNames();

 private:
  const BuiltInTables& tables_;
  std::map<const HitLocationRow*, KindLocation> locations_;
  std::map<const std::string*, ReportText> skillNames_;
  std::optional<std::array<ReportText, 7>> categoryNames_;
};

KindReport makeKindReport(const EncounterGroup& group, const BuiltInTables& tables);
// The same with the tables' texts made once for all the reports `texts`
// serves.
KindReport makeKindReport(const EncounterGroup& group, KindTableTexts& texts);

// How many rows of each the report of a kind of `creature` holds: the
// template's counts bounded by their tables.
struct KindRows {
  int locations = 0;
  int skills = 0;
  int weapons = 0;
  int description = 0;  // lines
};
KindRows kindRowsOf(const CreatureTemplate& creature);

// The name of skill `skillNumber` once rounded (halves to even): 1 to 35
// name skills; any other number names none.
const std::string& skillNameOf(const BuiltInTables& tables, float skillNumber);

}  // namespace bestiaron
