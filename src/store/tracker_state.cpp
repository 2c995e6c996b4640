// The state computation: snapshot lines read once, actions applied in order.
#include "store/tracker_state.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "text/search_folding.h"

namespace bestiaron::store {

namespace {

using nlohmann::json;

// A key that is missing or holds something other than a number reads as 0, so a gap in a line
// never makes it unreadable.
double number(const json& j, const char* key) {
  const auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<double>() : 0.0;
}

// Leaves low and high as they were unless the value is an array of exactly two. For a fresh
// LocationState that means 0 to 0, which locationOfRoll takes as no range.
void range(const json& j, const char* key, int& low, int& high) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_array() || it->size() != 2) return;
  if ((*it)[0].is_number()) low = (*it)[0].get<int>();
  if ((*it)[1].is_number()) high = (*it)[1].get<int>();
}

bool readIndividual(const KeptIndividual& kept, IndividualState& out) {
  // With exceptions turned off, text that is no JSON parses to a discarded value. That is no
  // object either, so one test catches both.
  const json j = json::parse(kept.line, nullptr, false);
  if (!j.is_object()) return false;
  out.number = kept.number;
  if (const auto it = j.find("name"); it != j.end() && it->is_string())
    out.name = it->get<std::string>();
  // Current and rolled values start equal; the log then moves only the current ones, and the
  // rolled ones stay as the ceiling for Heal and Spend.
  out.hitPoints = out.rolledHitPoints = number(j, "hitPoints");
  out.magicPoints = out.rolledMagicPoints = number(j, "magicPoints");
  out.fatiguePoints = out.rolledFatiguePoints = number(j, "fatiguePoints");
  out.dexStrikeRank = number(j, "dexStrikeRank");
  if (const auto it = j.find("hitLocations"); it != j.end() && it->is_array())
    for (const json& l : *it) {
      if (!l.is_object()) continue;
      LocationState& loc = out.locations.emplace_back();
      if (const auto n = l.find("name"); n != l.end() && n->is_string())
        loc.name = n->get<std::string>();
      range(l, "meleeRange", loc.meleeLow, loc.meleeHigh);
      range(l, "missileRange", loc.missileLow, loc.missileHigh);
      loc.armour = loc.rolledArmour = number(l, "armour");
      loc.hitPoints = loc.rolledHitPoints = number(l, "hitPoints");
    }
  // A weapon line with no name is an empty row of the sheet, not an attack.
  if (const auto it = j.find("weapons"); it != j.end() && it->is_array())
    for (const json& w : *it) {
      if (!w.is_object()) continue;
      const auto n = w.find("name");
      if (n == w.end() || !n->is_string() || n->get<std::string>().empty()) continue;
      const double sr = number(w, "strikeRank");
      // Keeps the lowest rank seen: weapons at 7, 4 and 9 leave 4. With no named weapon it stays
      // unset and strikeRank() falls back on the DEX SR.
      if (!out.attackStrikeRank || sr < *out.attackStrikeRank) out.attackStrikeRank = sr;
    }
  return true;
}

// Only the ASCII blank is erased here, so the folding has to come first for any blank it turns
// into one.
std::string compact(std::string_view text) {
  std::string folded = foldForSearch(text);
  folded.erase(std::remove(folded.begin(), folded.end(), ' '), folded.end());
  return folded;
}

// Undoes the negative numbering of PCs: -1 is pcs[0], -3 is pcs[2]. The pointer goes stale once
// another PC is pushed.
PcState* pcOf(EncounterState& state, std::int64_t individual) {
  const auto place = -individual;
  if (place < 1 || place > static_cast<std::int64_t>(state.pcs.size())) return nullptr;
  return &state.pcs[static_cast<std::size_t>(place - 1)];
}

// Locations in actions count from 0, unlike the numbers findLocation accepts as text.
LocationState* locationOf(IndividualState& i, int location) {
  if (location < 0 || location >= static_cast<int>(i.locations.size())) return nullptr;
  return &i.locations[static_cast<std::size_t>(location)];
}

void applyToIndividual(IndividualState& i, const Action& a) {
  switch (a.kind) {
    case ActionKind::Hit:
      if (LocationState* loc = locationOf(i, a.location)) {
        double damage = a.amount;
        // Armour takes its share but never turns a hit into a gain: 8 against armour 3 costs 5, 2
        // against 3 costs nothing. Any flag but 0 skips the armour. The same damage comes off the
        // location and the total, and both may go below 0.
        if (a.flag == 0) damage = std::max(0.0, damage - std::max(0.0, loc->armour));
        loc->hitPoints -= damage;
        i.hitPoints -= damage;
      }
      break;
    case ActionKind::Heal:
      if (LocationState* loc = locationOf(i, a.location)) {
        // Never above the rolled values: the location gets back what it
        // lacks at most, and the total what the location got back.
        const double before = loc->hitPoints;
        // With 2 left of a rolled 5, healing 10 brings the location to 5 and adds 3 to the total,
        // not 10.
        loc->hitPoints = std::min(loc->rolledHitPoints, loc->hitPoints + a.amount);
        i.hitPoints = std::min(i.rolledHitPoints, i.hitPoints + (loc->hitPoints - before));
      }
      break;
    case ActionKind::Armour:
      // Sets the armour to the amount instead of subtracting it; later hits in the log meet the
      // new value, earlier ones are not recomputed.
      if (LocationState* loc = locationOf(i, a.location)) loc->armour = a.amount;
      break;
    case ActionKind::Spend: {
      double& points = a.flag == 0 ? i.magicPoints : i.fatiguePoints;
      const double rolled = a.flag == 0 ? i.rolledMagicPoints : i.rolledFatiguePoints;
      // A negative amount gives points back, up to the rolled value; spending has no floor at 0.
      points = std::min(rolled, points - a.amount);
      break;
    }
    case ActionKind::Note:
      i.notes.push_back(a.text);
      break;
    case ActionKind::Out:
      i.out = true;
      break;
    case ActionKind::In:
      i.out = false;
      break;
    case ActionKind::Where:
      i.lastWhere = WhereRoll{a.flag == 1, static_cast<int>(a.amount), a.location};
      break;
    case ActionKind::Remove:
      i.removed = true;
      break;
    default:
      return;
  }
  // Reached for every kind handled above, even when the location was out of range and no points
  // changed.
  i.tracked = true;
}

// Kinds other than these three leave a PC as it is, since it has no points or locations to change.
void applyToPc(PcState& pc, const Action& a) {
  if (a.kind == ActionKind::Note) pc.notes.push_back(a.text);
  if (a.kind == ActionKind::Out) pc.out = true;
  if (a.kind == ActionKind::In) pc.out = false;
}

}  // namespace

const IndividualState* EncounterState::individual(std::int64_t number) const {
  for (const auto& i : individuals)
    if (i.number == number) return &i;
  return nullptr;
}

IndividualState* EncounterState::individual(std::int64_t number) {
  for (auto& i : individuals)
    if (i.number == number) return &i;
  return nullptr;
}

// Round, Pc and Add concern the whole encounter and return before the individual's number is
// looked at.
void applyAction(EncounterState& state, const Action& a) {
  switch (a.kind) {
    case ActionKind::Round:
      ++state.round;
      return;
    case ActionKind::Pc:
      // The place is the count before the push plus one, so the order of Pc actions in the log
      // decides which negative number each PC answers to.
      state.pcs.push_back(
          {static_cast<int>(state.pcs.size()) + 1, a.text, static_cast<int>(a.amount), {}, false});
      return;
    case ActionKind::Add:  // its individuals are in the snapshot
      return;
    default:
      break;
  }
  if (a.individual < 0) {
    if (PcState* pc = pcOf(state, a.individual)) applyToPc(*pc, a);
  } else if (IndividualState* i = state.individual(a.individual)) {
    applyToIndividual(*i, a);
  }
}

EncounterState computeState(std::span<const KeptIndividual> snapshot, std::span<const Action> log) {
  EncounterState state;
  for (const KeptIndividual& kept : snapshot) {
    IndividualState i;
    // A half-filled individual is dropped and only its number kept; actions that name it then find
    // nobody and do nothing.
    if (readIndividual(kept, i))
      state.individuals.push_back(std::move(i));
    else
      state.unreadable.push_back(kept.number);
  }
  // Runs after the whole snapshot is read, since an action finds its individual by searching the
  // state.
  for (const Action& a : log) applyAction(state, a);
  return state;
}

int findLocation(const IndividualState& individual, std::string_view text) {
  const std::string wanted = compact(text);
  // At most three digits, so stoi cannot overflow. "3" gives index 2; "0" or a number past the
  // last location gives -1 without trying the names.
  if (!wanted.empty() && wanted.find_first_not_of("0123456789") == std::string::npos &&
      wanted.size() < 4) {
    const int n = std::stoi(wanted);
    return n >= 1 && n <= static_cast<int>(individual.locations.size()) ? n - 1 : -1;
  }
  for (std::size_t k = 0; k < individual.locations.size(); ++k)
    if (!wanted.empty() && compact(individual.locations[k].name) == wanted)
      return static_cast<int>(k);
  return -1;
}

int locationOfRoll(const IndividualState& individual, int d20, bool missile) {
  for (std::size_t k = 0; k < individual.locations.size(); ++k) {
    const LocationState& l = individual.locations[k];
    const int low = missile ? l.missileLow : l.meleeLow;
    const int high = missile ? l.missileHigh : l.meleeHigh;
    // A low of 0 marks a row without a range. Where ranges overlap, the first row in body order
    // wins.
    if (low > 0 && d20 >= low && d20 <= high) return static_cast<int>(k);
  }
  return -1;
}

std::vector<TurnEntry> strikeRankOrder(const EncounterState& state) {
  struct Keyed {
    TurnEntry entry;
    double dex = 0;
  };
  std::vector<Keyed> all;
  for (const IndividualState& i : state.individuals)
    if (!i.removed) all.push_back({{i.number, i.strikeRank(), i.out}, i.dexStrikeRank});
  // PCs carry a DEX SR of 0, so at an equal strike rank they come before individuals whose DEX SR
  // is above 0.
  for (const PcState& pc : state.pcs)
    all.push_back({{-pc.place, static_cast<double>(pc.strikeRank), pc.out}, 0.0});
  // Stability settles full ties by the order of insertion: individuals as the state lists them,
  // then PCs by place.
  std::stable_sort(all.begin(), all.end(), [](const Keyed& a, const Keyed& b) {
    if (a.entry.out != b.entry.out) return !a.entry.out;
    if (a.entry.strikeRank != b.entry.strikeRank) return a.entry.strikeRank < b.entry.strikeRank;
    return a.dex < b.dex;
  });
  std::vector<TurnEntry> out;
  for (const Keyed& k : all) out.push_back(k.entry);
  return out;
}

}  // namespace bestiaron::store
