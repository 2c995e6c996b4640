// The `encounters` command: the kept encounters, newest first, with their
// creatures and how many individuals are still in the fight; and `forget`
// and `rename`, which change only the list.
#include <iostream>
#include <nlohmann/json.hpp>

#include "flow/commands/command_output.h"
#include "flow/commands/creature_reference.h"
#include "flow/commands/store_commands.h"
#include "store/store.h"
#include "store/tracker_state.h"
#include "text/codec.h"
#include "text/shown_text.h"

namespace bestiaron {

namespace {

// One encounter reduced to what both output formats print: the text form takes the string, the
// JSON form the array, and the two counts go into both.
struct Summary {
  std::string creatures;  // "人間の農夫 ×2, 溺れ屍 ×1"
  nlohmann::json kinds = nlohmann::json::array();
  std::int64_t individuals = 0;
  std::int64_t inFight = 0;
};

// The creatures are listed as rolled, one entry for each kind of a roll, so a creature rolled
// again as a reinforcement appears twice and is not added up. The two numbers come from the state
// after the log: of 3 individuals with one removed and another out, 1 of 2 is in the fight.
Summary summaryOf(const store::KeptEncounter& e) {
  Summary s;
  for (const store::KeptRoll& r : e.rolls)
    for (const store::KeptKind& k : r.kinds) {
      // Kept names are Shift-JIS, while both outputs are UTF-8.
      const std::string name = sjis::toUtf8(k.name);
      s.creatures += (s.creatures.empty() ? "" : ", ") + name + " ×" + std::to_string(k.count);
      s.kinds.push_back(
          {{"category", k.category}, {"id", k.id}, {"name", name}, {"count", k.count}});
    }
  const store::EncounterState state = store::computeState(e.individuals, e.log);
  for (const store::IndividualState& i : state.individuals) {
    // A removed individual counts in neither number; one that is out still counts among the
    // individuals.
    if (i.removed) continue;
    ++s.individuals;
    if (!i.out) ++s.inFight;
  }
  return s;
}

// A name or note as one line of text, whatever an older store or the
// command line holds: control and format characters, and bytes that are
// not UTF-8, escaped.
std::string oneLine(std::string_view text) { return shownText(text); }

}  // namespace

int runEncounters(const EncountersOptions& options, std::ostream& out, std::ostream& err) {
  try {
    auto kept = store::Store::open(storeFile(options.store), store::Store::Access::Read);
    std::vector<store::KeptEncounter> all;
    // A null store leaves the list empty: JSON then prints [] and the text form nothing, both with
    // kExitOk.
    if (kept) all = kept->encounters();
    std::string text;
    if (options.format == "json") {
      nlohmann::json list = nlohmann::json::array();
      for (const auto& e : all) {
        const Summary s = summaryOf(e);
        list.push_back({{"name", e.name},
                        {"keptAt", e.keptAt},
                        {"note", e.note},
                        {"creatures", s.kinds},
                        {"individuals", s.individuals},
                        {"inTheFight", s.inFight},
                        {"actions", e.log.size()}});
      }
      // The indent of -1 keeps the list on one line. A name or note that is not UTF-8 gets
      // replacement characters, where the default handler would throw.
      text = list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    } else {
      for (const auto& e : all) {
        const Summary s = summaryOf(e);
        // Tabs separate the columns, so a tab inside a name must come out escaped. The note comes
        // last, so that leaving it out shifts no other column.
        text += oneLine(e.name) + "\t" + e.keptAt + "\t" + s.creatures + "\t" +
                std::to_string(s.inFight) + " of " + std::to_string(s.individuals) +
                " in the fight";
        if (!e.note.empty()) text += "\t" + oneLine(e.note);
        text += "\n";
      }
    }
    return writeReport(out, text) ? kExitOk : kExitBadFile;
  } catch (const store::StoreError& e) {
    return reportStoreError(e, "encounters", err);
  }
}

int runForget(const KeptNameOptions& options, std::ostream& out, std::ostream& err) {
  try {
    auto kept = store::Store::open(storeFile(options.store), store::Store::Access::Write);
    kept->forget(options.name);
    // The store has already changed here: kExitBadFile from this line means that the message was
    // lost, not that the encounter is still kept.
    return writeReport(out, "forgot " + oneLine(options.name) + "\n") ? kExitOk : kExitBadFile;
  } catch (const store::StoreError& e) {
    return reportStoreError(e, "forget", err);
  }
}

int runRename(const KeptNameOptions& options, std::ostream& out, std::ostream& err) {
  // The three checks of the new name come before the store is opened for writing, so a refused
  // name leaves the store untouched.
  if (const auto problem = keptTextProblem(options.other, "the new name")) {
    err << "rename: " << *problem << '\n';
    return kExitUsage;
  }
  // The folded form is tested, so a name that is not empty but folds to nothing is refused too.
  if (store::foldedEncounterName(options.other).empty()) {
    err << "rename: the new name is empty\n";
    return kExitUsage;
  }
  if (const auto message = notUtf8Message(options.other)) {
    err << "rename: " << *message << '\n';
    return kExitUsage;
  }
  try {
    auto kept = store::Store::open(storeFile(options.store), store::Store::Access::Write);
    kept->rename(options.name, options.other);
    return writeReport(out,
                       "renamed " + oneLine(options.name) + " to " + oneLine(options.other) + "\n")
               ? kExitOk
               : kExitBadFile;
  } catch (const store::StoreError& e) {
    return reportStoreError(e, "rename", err);
  }
}

}  // namespace bestiaron
