// The report of one kind of creature.
#include "report/model/kind_report.h"

#include <algorithm>

#include "generation/generation_plan.h"
#include "text/numbers.h"

namespace bestiaron {

namespace {

// A count of the template bounded by its table, so that a count the loader
// let through can never read past the rows the template holds.
int rowsOf(float count, int tableSize) {
  return std::max(0, std::min(loopCount(count), tableSize));
}

const HitLocationRow& locationRow(const BuiltInTables& tables, float bodyType, int row) {
  static const HitLocationRow kNone;
  const int t = static_cast<int>(roundHalfEven(bodyType));
  if (t < 1 || t > kBodyTypes || row < 1 || row > kMaxBodyRows) return kNone;
  return tables.hitLocation[static_cast<std::size_t>(t)][static_cast<std::size_t>(row)];
}

}  // namespace

const std::string& skillNameOf(const BuiltInTables& tables, float skillNumber) {
  static const std::string kNone;
  const float n = roundHalfEven(skillNumber);
  if (!(n >= 1 && n <= kSkills)) return kNone;
  return tables.skillName[static_cast<std::size_t>(n)];
}

KindRows kindRowsOf(const CreatureTemplate& creature) {
  return {rowsOf(creature.locationCount, kMaxLocations), rowsOf(creature.skillCount, kMaxSkills),
          rowsOf(creature.weaponCount, kMaxWeapons), rowsOf(creature.noteCount, kMaxNotes)};
}

KindReport makeKindReport(const EncounterGroup& group, const BuiltInTables& tables) {
  const CreatureTemplate& t = *group.creatureTemplate;
  const KindRows rows = kindRowsOf(t);
  KindReport kind;
  kind.category = group.category;
  kind.id = group.id;
  kind.name.assign(group.name);
  kind.creatureTemplate = &t;
  kind.count = group.count;
  for (std::size_t k = 0; k < 2; ++k) kind.move[k].assign(t.moveText[k]);
  kind.locations.reserve(static_cast<std::size_t>(rows.locations));
  for (int r = 1; r <= rows.locations; ++r) {
    const HitLocationRow& row = locationRow(tables, t.bodyType, r);
    KindLocation& location = kind.locations.emplace_back();
    location.name.assign(row.name);
    location.melee.assign(row.melee);
    location.missile.assign(row.missile);
    location.meleeRange = row.meleeRange;
    location.missileRange = row.missileRange;
    location.shareClass = shareClassOf(row);
  }
  kind.skills.reserve(static_cast<std::size_t>(rows.skills));
  for (int i = 0; i < rows.skills; ++i) {
    const float number = t.skills[static_cast<std::size_t>(i)].skillNumber;
    kind.skills.push_back({number, ReportText(skillNameOf(tables, number))});
  }
  kind.weapons.reserve(static_cast<std::size_t>(rows.weapons));
  for (int i = 0; i < rows.weapons; ++i) {
    const WeaponRow& w = t.weapons[static_cast<std::size_t>(i)];
    kind.weapons.push_back({ReportText(w.weaponName), ReportText(w.weaponDamage)});
  }
  kind.description.reserve(static_cast<std::size_t>(rows.description));
  for (int i = 0; i < rows.description; ++i)
    kind.description.emplace_back(t.noteLine[static_cast<std::size_t>(i)]);
  for (std::size_t k = 0; k < kind.categoryNames.size(); ++k)
    kind.categoryNames[k].assign(tables.skillCategoryName[k + 1]);
  kind.chaosRoll = group.chaosRoll;
  return kind;
}

}  // namespace bestiaron
