// What the store keeps of an encounter, as plain values: the rolls that made
// it (references, seed, chaos choice and the creature records they read),
// the snapshot of every individual (its JSON line as `roll --format json`
// printed it: the truth, whatever the creature files hold later), and the
// tracker's log of actions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bestiaron::store {

// One kind of creature of a roll, with the bytes of its record, so that the
// roll can be made again when its creature file has changed or is gone.
struct KeptKind {
  int category = 0;
  int id = 0;
  std::string name;        // Shift-JIS, as the file's index has it
  std::string record;      // the record's bytes from after its name line to its end
  std::uint32_t line = 0;  // the line of the file where `record` starts
  std::int64_t count = 0;
  bool chaos = true;
};

// A roll of the encounter: the first one (`keep`), and each reinforcement
// (`keep --add`), with its own seed.
struct KeptRoll {
  int seq = 0;                          // 0 for the first roll, then 1, 2, ...
  std::vector<std::string> references;  // as given on the command line
  std::uint32_t seed = 0;
  std::uint64_t skip = 0;
  std::string dataDir;  // as given, for the page's command that rolls it again
  std::string keptAt;   // UTC, ISO 8601
  std::vector<KeptKind> kinds;
};

struct KeptIndividual {
  std::int64_t number = 0;  // in the encounter, from 1
  int rollSeq = 0;
  std::string line;  // the JSON object, without the line end
};

enum class ActionKind {
  Hit,     // location, amount (damage), flag 1: through the armour
  Heal,    // location, amount
  Armour,  // location, amount (the new armour points)
  Spend,   // amount (negative regains), flag 0 magic points, 1 fatigue points
  Note,    // text
  Out,     // out of the fight
  In,      // back in
  Where,   // flag 0 melee, 1 missile; amount the d20, location its result (-1 none)
  Round,   // the next melee round
  Pc,      // text the label, amount the strike rank
  Remove,  // the individual taken out of the encounter
  Add,     // a reinforcement roll: amount its seq
};

// The name of an action kind in the log ("hit", "heal", ...), and back.
const char* actionName(ActionKind kind);
bool actionKindNamed(const std::string& name, ActionKind& kind);

struct Action {
  std::int64_t id = 0;  // in the log, increasing; 0 before it is written
  ActionKind kind = ActionKind::Note;
  std::int64_t individual = 0;  // its number, 0 for none; a PC: -(its place among the PCs)
  int location = -1;            // from 0 in body order, -1 for none
  double amount = 0;
  int flag = 0;
  std::string text;      // UTF-8
  std::string at;        // UTC, ISO 8601
  std::string frontEnd;  // "cli", "screen", "web"
};

struct KeptEncounter {
  std::int64_t id = 0;
  std::string name;  // UTF-8, as given
  std::string keptAt;
  std::string note;
  std::vector<KeptRoll> rolls;
  std::vector<KeptIndividual> individuals;
  std::vector<Action> log;
};

// The current time, UTC, ISO 8601 to the second.
std::string utcNow();

}  // namespace bestiaron::store
