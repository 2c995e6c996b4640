// The tracker's state of a kept encounter as JSON, read in one snapshot of
// the store.
#include "web/fight_state.h"

#include <nlohmann/json.hpp>

#include "store/store.h"
#include "store/tracker_state.h"

namespace bestiaron::web {

namespace {

// Both the fight's data and the refusals leave through here, so every answer of these routes has
// the same content type and ends in a newline.
Answer jsonAnswer(int status, const std::string& body) {
  Answer a;
  a.status = status;
  a.contentType = "application/json; charset=utf-8";
  a.body = body + "\n";
  return a;
}

Answer refusal(int status, const std::string& message) {
  return jsonAnswer(status, errorJson(message));
}

// The one parameter these routes take; token belongs to the guard.
const std::string* nameOf(const Query& query, std::string& error) {
  // An unknown key is refused before the name is looked at, so a misspelt parameter is reported by
  // its own name and not as a missing one.
  for (const auto& [key, value] : query)
    if (key != "name" && key != "token") {
      error = "unknown parameter " + key;
      return nullptr;
    }
  // Exactly one name that is not empty passes: "name=a&name=b" and "name=" both get this error.
  if (query.count("name") != 1 || query.find("name")->second.empty()) {
    error = "give the encounter's name once: name=NAME";
    return nullptr;
  }
  // Points into `query`, which must outlive every use of the name; nullptr always comes with
  // `error` set.
  return &query.find("name")->second;
}

// Encounter 7 whose last action is 42 gives "7.42". The dot keeps pairs such as 1, 23 and 12, 3
// apart.
std::string versionOf(std::int64_t id, std::int64_t lastAction) {
  return std::to_string(id) + "." + std::to_string(lastAction);
}

// Compact, with bytes that are not valid UTF-8 replaced. The default handler would throw on them,
// and that exception is not the StoreError that reading() catches.
std::string dumped(const nlohmann::json& j) {
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A consistent read: the snapshot of the store as one deferred transaction
// sees it, whatever another process writes meanwhile.
template <typename F>
Answer reading(const Query& query, const std::filesystem::path& file, F&& f) {
  std::string error;
  const std::string* name = nameOf(query, error);
  // A bad query is answered before the store is opened.
  if (name == nullptr) return refusal(400, error);
  try {
    auto kept = store::Store::open(file, store::Store::Access::Read);
    if (!kept) return refusal(404, "no encounter named \"" + *name + "\" is kept");
    // Everything `f` reads falls between BEGIN and COMMIT, so an encounter's id and its log belong
    // to the same moment. A 404 from `f` is an ordinary return and still reaches the COMMIT.
    kept->db().exec("BEGIN");
    Answer a = f(*kept, *name);
    kept->db().exec("COMMIT");
    return a;
  } catch (const store::StoreError& e) {
    return refusal(500, e.what());
  }
}

nlohmann::json individualJson(const store::IndividualState& i) {
  nlohmann::json locations = nlohmann::json::array();
  for (const auto& l : i.locations)
    locations.push_back({{"name", l.name},
                         {"melee", {l.meleeLow, l.meleeHigh}},
                         {"missile", {l.missileLow, l.missileHigh}},
                         {"armour", l.armour},
                         {"rolledArmour", l.rolledArmour},
                         {"hitPoints", l.hitPoints},
                         {"rolledHitPoints", l.rolledHitPoints},
                         {"down", l.down()}});
  nlohmann::json j = {{"number", i.number},
                      {"name", i.name},
                      {"hitPoints", i.hitPoints},
                      {"rolledHitPoints", i.rolledHitPoints},
                      {"magicPoints", i.magicPoints},
                      {"rolledMagicPoints", i.rolledMagicPoints},
                      {"fatiguePoints", i.fatiguePoints},
                      {"rolledFatiguePoints", i.rolledFatiguePoints},
                      {"strikeRank", i.strikeRank()},
                      {"dexStrikeRank", i.dexStrikeRank},
                      {"hitLocations", locations},
                      {"notes", i.notes},
                      {"out", i.out},
                      {"down", i.down()}};
  // The key is left out, not null, when there is no last location.
  if (i.lastWhere)
    j["lastWhere"] = {{"missile", i.lastWhere->missile},
                      {"d20", i.lastWhere->d20},
                      {"location", i.lastWhere->location}};
  return j;
}

}  // namespace

Answer fightAnswer(const Query& query, const std::filesystem::path& file) {
  return reading(query, file, [](store::Store& kept, const std::string& name) {
    const auto encounter = kept.find(name);
    if (!encounter) return refusal(404, "no encounter named \"" + name + "\" is kept");
    const store::EncounterState state = store::computeState(encounter->individuals, encounter->log);
    nlohmann::json order = nlohmann::json::array();
    // The sign of an entry tells its kind: above zero it is an individual's number, below zero a
    // PC's place counted from 1.
    for (const store::TurnEntry& t : store::strikeRankOrder(state)) {
      if (t.individual > 0) {
        // A number the state does not hold is passed over.
        if (const auto* i = state.individual(t.individual)) order.push_back(individualJson(*i));
        continue;
      }
      // An entry of -2 gives place 2, which is pcs[1].
      const auto place = static_cast<std::size_t>(-t.individual);
      // Place 0 would wrap round in `place - 1`, and one past the size would read beyond the end.
      if (place == 0 || place > state.pcs.size()) continue;
      const store::PcState& pc = state.pcs[place - 1];
      order.push_back(
          {{"pc", pc.label}, {"strikeRank", pc.strikeRank}, {"notes", pc.notes}, {"out", pc.out}});
    }
    // Takes the log's last entry as the newest action, 0 for an empty log. This has to agree with
    // lastActionId() in fightVersionAnswer, or a page comparing the two versions would see a
    // change where there was none.
    const std::int64_t last = encounter->log.empty() ? 0 : encounter->log.back().id;
    return jsonAnswer(200, dumped({{"name", encounter->name},
                                   {"note", encounter->note},
                                   {"round", state.round},
                                   {"actions", encounter->log.size()},
                                   {"version", versionOf(encounter->id, last)},
                                   {"participants", order}}));
  });
}

// Looks up two ids and neither loads the individuals nor applies the log, which keeps frequent
// polling cheap.
Answer fightVersionAnswer(const Query& query, const std::filesystem::path& file) {
  return reading(query, file, [](store::Store& kept, const std::string& name) {
    const auto id = kept.idNamed(name);
    if (!id) return refusal(404, "no encounter named \"" + name + "\" is kept");
    return jsonAnswer(200, dumped({{"version", versionOf(*id, kept.lastActionId(*id))}}));
  });
}

}  // namespace bestiaron::web
