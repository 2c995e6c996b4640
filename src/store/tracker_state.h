// The fight as it stands: the snapshot of every individual with the log of
// actions applied, computed each time (never stored), by one pure function
// that every front end calls. Arithmetic only: what a wound means is the
// game master's call; a location or an individual at 0 hit points or below
// is marked, nothing else is inferred.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/kept_encounter.h"

namespace bestiaron::store {

struct LocationState {
  std::string name;  // UTF-8, as on the sheet ("右  脚")
  int meleeLow = 0, meleeHigh = 0, missileLow = 0, missileHigh = 0;  // the d20 ranges
  double armour = 0, rolledArmour = 0;
  double hitPoints = 0, rolledHitPoints = 0;
  bool down() const { return hitPoints <= 0; }
};

// Where the last hit-location roll of an individual landed.
struct WhereRoll {
  bool missile = false;
  int d20 = 0;
  int location = -1;  // -1: no row of its body holds the number
};

struct IndividualState {
  std::int64_t number = 0;
  std::string name;  // UTF-8, the kind's name
  double hitPoints = 0, rolledHitPoints = 0;
  double magicPoints = 0, rolledMagicPoints = 0;
  double fatiguePoints = 0, rolledFatiguePoints = 0;
  double dexStrikeRank = 0;
  // The lowest strike rank among its attack lines; none without one.
  std::optional<double> attackStrikeRank;
  std::vector<LocationState> locations;
  std::vector<std::string> notes;
  std::optional<WhereRoll> lastWhere;
  bool out = false;
  bool removed = false;  // taken out of the encounter: no longer shown
  bool tracked = false;  // some action names it
  bool down() const { return hitPoints <= 0; }
  // The strike rank it acts on: its attack's, else its DEX SR.
  double strikeRank() const { return attackStrikeRank ? *attackStrikeRank : dexStrikeRank; }
};

// A participant that is no creature (a player character): a label and a
// strike rank, no sheet.
struct PcState {
  int place = 0;  // from 1, in the order added; its actions name it -place
  std::string label;
  int strikeRank = 0;
  std::vector<std::string> notes;
  bool out = false;
};

struct EncounterState {
  int round = 1;
  std::vector<IndividualState> individuals;  // in number order, the removed ones included
  std::vector<PcState> pcs;
  // Snapshot lines that could not be read (a damaged store), by number.
  std::vector<std::int64_t> unreadable;

  const IndividualState* individual(std::int64_t number) const;
  IndividualState* individual(std::int64_t number);
};

// The snapshot lines (number, JSON line) with `log` applied in order. An
// action that no longer applies (an individual that is not there, a
// location out of range) is passed over.
EncounterState computeState(std::span<const KeptIndividual> snapshot, std::span<const Action> log);

// One action applied to `state` (what computeState does for each).
void applyAction(EncounterState& state, const Action& action);

// The location of `individual` that `text` names: its number in body order
// (from 1) or its name, compared with blanks dropped and full-width forms
// folded ("頭部" finds "頭  部"). -1 when none does.
int findLocation(const IndividualState& individual, std::string_view text);

// The number the d20 `roll` gives among the individual's ranges; -1 when
// no row holds it.
int locationOfRoll(const IndividualState& individual, int d20, bool missile);

// One participant of the strike-rank order: an individual or a PC.
struct TurnEntry {
  std::int64_t individual = 0;  // its number, or -place for a PC
  double strikeRank = 0;
  bool out = false;
};

// Everyone still in the encounter in strike-rank order: the lowest first,
// DEX SR breaking ties (then the number), those out of the fight at the end.
std::vector<TurnEntry> strikeRankOrder(const EncounterState& state);

}  // namespace bestiaron::store
