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
  // The lower bound is applied last, so a negative count gives no rows. With a table of 10, a loop
  // count of 14 gives 10 and one of -2 gives 0.
  return std::max(0, std::min(loopCount(count), tableSize));
}

const HitLocationRow& locationRow(const BuiltInTables& tables, float bodyType, int row) {
  // Static, so the returned reference stays valid. All rows outside the tables share this one
  // address, and so a single entry in KindTableTexts.
  static const HitLocationRow kNone;
  const int t = static_cast<int>(roundHalfEven(bodyType));
  if (t < 1 || t > kBodyTypes || row < 1 || row > kMaxBodyRows) return kNone;
  return tables.hitLocation[static_cast<std::size_t>(t)][static_cast<std::size_t>(row)];
}

}  // namespace

const std::string& skillNameOf(const BuiltInTables& tables, float skillNumber) {
  static const std::string kNone;
  const float n = roundHalfEven(skillNumber);
  // Written as a negated range so that NaN, which fails every comparison, also gives the empty
  // name. The cast to an index below is reached only by numbers in range.
  if (!(n >= 1 && n <= kSkills)) return kNone;
  return tables.skillName[static_cast<std::size_t>(n)];
}

KindRows kindRowsOf(const CreatureTemplate& creature) {
  // Filled by position in the order of KindRows' fields; all are int, so a swap would compile
  // unnoticed.
  return {rowsOf(creature.locationCount, kMaxLocations), rowsOf(creature.skillCount, kMaxSkills),
          rowsOf(creature.weaponCount, kMaxWeapons), rowsOf(creature.noteCount, kMaxNotes)};
}

const KindLocation& KindTableTexts::location(float bodyType, int row) {
  const HitLocationRow& from = locationRow(tables_, bodyType, row);
  // The key is the row's address, so body types that round alike share an entry. A map's elements
  // stay put when others are added, which keeps references handed out earlier valid.
  const auto [found, added] = locations_.try_emplace(&from);
  if (added) {
    KindLocation& location = found->second;
    location.name.assign(from.name);
    location.melee.assign(from.melee);
    location.missile.assign(from.missile);
    location.meleeRange = from.meleeRange;
    location.missileRange = from.missileRange;
    location.shareClass = shareClassOf(from);
  }
  return found->second;
}

const ReportText& KindTableTexts::skillName(float skillNumber) {
  const std::string& name = skillNameOf(tables_, skillNumber);
  const auto [found, added] = skillNames_.try_emplace(&name);
  if (added) found->second.assign(name);
  return found->second;
}

const std::array<ReportText, 7>& KindTableTexts::categoryNames() {
  if (!categoryNames_) {
    categoryNames_.emplace();
    // Slot 0 of the table is skipped: category 1 goes to index 0, category 7 to index 6.
    for (std::size_t k = 0; k < categoryNames_->size(); ++k)
      (*categoryNames_)[k].assign(tables_.skillCategoryName[k + 1]);
  }
  return *categoryNames_;
}

KindReport makeKindReport(const EncounterGroup& group, const BuiltInTables& tables) {
  // May end with this call, since the report copies the texts it takes.
  KindTableTexts texts(tables);
  return makeKindReport(group, texts);
}

KindReport makeKindReport(const EncounterGroup& group, KindTableTexts& texts) {
  const CreatureTemplate& t = *group.creatureTemplate;
  const KindRows rows = kindRowsOf(t);
  KindReport kind;
  kind.category = group.category;
  kind.id = group.id;
  kind.name.assign(group.name);
  // The report keeps a pointer, so the template must outlive it.
  kind.creatureTemplate = &t;
  kind.count = group.count;
  for (std::size_t k = 0; k < 2; ++k) kind.move[k].assign(t.moveText[k]);
  kind.locations.reserve(static_cast<std::size_t>(rows.locations));
  // Rows are asked for from 1 but stored from 0, so row r lines up with the template's
  // locationArmour[r - 1].
  for (int r = 1; r <= rows.locations; ++r) kind.locations.push_back(texts.location(t.bodyType, r));
  kind.skills.reserve(static_cast<std::size_t>(rows.skills));
  for (int i = 0; i < rows.skills; ++i) {
    const float number = t.skills[static_cast<std::size_t>(i)].skillNumber;
    // The number stays unrounded while the name comes from the rounded one: 4.4 is kept beside the
    // name of skill 4.
    kind.skills.push_back({number, texts.skillName(number)});
  }
  kind.weapons.reserve(static_cast<std::size_t>(rows.weapons));
  for (int i = 0; i < rows.weapons; ++i) {
    const WeaponRow& w = t.weapons[static_cast<std::size_t>(i)];
    // Index i must stay the template's index, because the weapon values are later paired with
    // these texts by it.
    kind.weapons.push_back({ReportText(w.weaponName), ReportText(w.weaponDamage)});
  }
  kind.description.reserve(static_cast<std::size_t>(rows.description));
  for (int i = 0; i < rows.description; ++i)
    kind.description.emplace_back(t.noteLine[static_cast<std::size_t>(i)]);
  kind.categoryNames = texts.categoryNames();
  kind.chaosRoll = group.chaosRoll;
  return kind;
}

}  // namespace bestiaron
