// `track NAME` alone: the tracker screen. Each key that acts writes one
// action in its own transaction, and only when the log is as the screen
// last read it; when another front end has written since, the screen reads
// the encounter again and says so instead of acting on a stale view. The
// screen shows an action done only once it is committed.
#include <algorithm>
#include <iostream>
#include <random>

#include "dice/random_source.h"
#include "flow/commands/store_commands.h"
#include "store/store.h"
#include "store/tracker_state.h"
#include "text/shown_text.h"
#include "ui/screen/keys.h"
#include "ui/screens/tracker_screen.h"
#include "ui/terminal/terminal.h"
#include "ui/terminal/terminal_colours.h"
#include "ui/terminal/terminal_environment.h"
#include "ui/terminal/terminal_keys.h"

namespace bestiaron {

namespace {

using store::Action;
using store::ActionKind;

// The length is given because the string starts with a NUL: built from the literal alone it would
// end at once and be empty.
const std::string kLeft = std::string("\0K", 2);
const std::string kRight = std::string("\0M", 2);
const char* const kReadOnly =
    "the store is read-only: the fight is shown, actions cannot be stored";

// run() draws view_, waits for a key and hands it to handle(); keys that act build an Action and
// pass it to commit(), which ends in reload(). reload() rebuilds state_ and view_ from the store,
// so nothing is patched in memory after a write. view_.state points at this object's own state_,
// so a copied or moved Tracker would still show the old one's state.
class Tracker {
 public:
  // A store that cannot be written is shown all the same, with every
  // action refused.
  Tracker(store::Store& kept, std::string name, KeySource& keys, bool readOnly)
      : kept_(kept), name_(std::move(name)), keys_(keys), readOnly_(readOnly) {
    // Set here so that the first drawing shows it; run() clears it at the first key.
    if (readOnly_) view_.message = kReadOnly;
  }

  // False when the encounter is gone.
  bool reload() {
    const auto e = kept_.find(name_);
    if (!e) return false;
    // The individual's number is remembered, not the row, because a changed strike rank order can
    // move it to another row.
    const std::int64_t keepSelected =
        view_.order.empty() ? 0 : view_.order[static_cast<std::size_t>(view_.selected)].individual;
    id_ = e->id;
    // The mark that commit() and undo() compare with the store to see whether someone else has
    // written.
    lastId_ = e->log.empty() ? 0 : e->log.back().id;
    state_ = store::computeState(e->individuals, e->log);
    view_.name = e->name;
    view_.state = &state_;
    view_.order = store::strikeRankOrder(state_);
    // The first row stays selected when the remembered individual is no longer listed.
    view_.selected = 0;
    for (std::size_t k = 0; k < view_.order.size(); ++k)
      if (view_.order[k].individual == keepSelected) view_.selected = static_cast<int>(k);
    clampCursor();
    return true;
  }

  void run() {
    for (;;) {
      drawTracker(screen_, view_);
      const std::string key = keys_.waitForKey(screen_);
      // A message lasts for one drawing; whatever handle() sets now shows at the next.
      view_.message.clear();
      if (key == "q" || key == keys::kEscape) return;
      if (!handle(key) && !reload()) return;
    }
  }

 private:
  // Null when the list is empty or the selected row's number is not above 0, as for a PC. The
  // pointer leads into state_, which reload() replaces, so callers copy what they need into the
  // action before commit().
  const store::IndividualState* selectedCreature() const {
    if (view_.order.empty()) return nullptr;
    const auto who = view_.order[static_cast<std::size_t>(view_.selected)].individual;
    return who > 0 ? state_.individual(who) : nullptr;
  }
  std::int64_t selectedParticipant() const {
    return view_.order.empty() ? 0
                               : view_.order[static_cast<std::size_t>(view_.selected)].individual;
  }
  // The row is clamped first because selectedCreature() indexes with it, and the location is then
  // held to that creature's own count. With location 6 kept and a creature of 4 locations
  // selected, it becomes 3.
  void clampCursor() {
    const int n = static_cast<int>(view_.order.size());
    view_.selected = n == 0 ? 0 : std::clamp(view_.selected, 0, n - 1);
    view_.turn = n == 0 ? 0 : std::clamp(view_.turn, 0, n - 1);
    const auto* i = selectedCreature();
    const int locations = i != nullptr ? static_cast<int>(i->locations.size()) : 0;
    view_.location = locations == 0 ? 0 : std::clamp(view_.location, 0, locations - 1);
  }

  // Writes `a` when the log is still as the screen read it; then reads again.
  void commit(Action a, const std::string& done) {
    a.frontEnd = "screen";
    // Refused before a transaction is opened; the log is untouched, so no reload is needed.
    if (const auto problem = keptTextProblem(a.text, "the text")) {
      view_.message = *problem;
      return;
    }
    try {
      store::Transaction t(kept_.db());
      // Compared inside the transaction that appends, so that check and write belong together. On
      // a mismatch t goes out of scope uncommitted and nothing is stored.
      if (kept_.lastActionId(id_) != lastId_) {
        view_.message = "another front end changed the encounter: read again, nothing done";
      } else {
        kept_.append(id_, a);
        t.commit();
        // Set after commit(), so a commit that throws shows the error and not success.
        view_.message = done;
      }
    } catch (const store::StoreError& e) {
      view_.message = e.what();
    }
    // Runs after success, mismatch and store error alike, once t is gone. It fetches the new
    // lastId_; without it the next action would be taken for another front end's change. It leaves
    // the message alone.
    reload();
  }

  // The same check as in commit(), so that it cannot take back an action the screen has not shown.
  // The transaction is committed only when there was something to undo.
  void undo() {
    try {
      store::Transaction t(kept_.db());
      if (kept_.lastActionId(id_) != lastId_) {
        view_.message = "another front end changed the encounter: read again, nothing undone";
      } else if (const auto undone = kept_.undo(id_)) {
        t.commit();
        view_.message = std::string("undid ") + store::actionName(undone->kind);
      } else {
        view_.message = "nothing to undo";
      }
    } catch (const store::StoreError& e) {
      view_.message = e.what();
    }
    reload();
  }

  void locationAction(ActionKind kind, const char* prompt, int flag, const char* done) {
    const auto* i = selectedCreature();
    if (i == nullptr || i->locations.empty()) {
      view_.message = "a PC has no sheet";
      return;
    }
    const auto n = askNumber(screen_, keys_, prompt);
    // No answer means no action.
    if (!n) return;
    if (*n < 0 || *n > 9999) {
      view_.message = "a whole number from 0 to 9999";
      return;
    }
    Action a;
    a.kind = kind;
    a.individual = i->number;
    a.location = view_.location;
    a.amount = *n;
    // For a hit, 1 marks damage through the armour; the other callers pass 0.
    a.flag = flag;
    commit(a, done);
  }

  // A flag of 0 means magic points, 1 fatigue points.
  void spend(int flag) {
    const auto* i = selectedCreature();
    if (i == nullptr) return;
    const auto n =
        askNumber(screen_, keys_, flag == 0 ? "MP spent (- regains):" : "FP spent (- regains):");
    if (!n) return;
    const double left = flag == 0 ? i->magicPoints : i->fatiguePoints;
    // Only the upper end is checked, since a negative number gives points back: with 7 left, 8 is
    // refused while 7 and -3 go through.
    if (*n > left) {
      view_.message = "only " + std::to_string(static_cast<long long>(left)) + " left";
      return;
    }
    Action a;
    a.kind = ActionKind::Spend;
    a.individual = i->number;
    a.amount = *n;
    a.flag = flag;
    commit(a, flag == 0 ? "MP spent" : "FP spent");
  }

  void where(bool missile) {
    const auto* i = selectedCreature();
    if (i == nullptr) return;
    std::random_device device;
    RandomSource random(device());
    Action a;
    a.kind = ActionKind::Where;
    a.individual = i->number;
    a.flag = missile ? 1 : 0;
    // Scales a unit value below 1 to 1 to 20: 0.37 gives 7.4, cut to 7, plus 1 is 8.
    a.amount = static_cast<int>(random.randomUnit() * 20.0f) + 1;
    a.location = store::locationOfRoll(*i, static_cast<int>(a.amount), missile);
    // The cursor follows the roll, so a damage key pressed next applies to the location just
    // rolled. A negative result leaves it where it was.
    if (a.location >= 0) view_.location = a.location;
    commit(a, "d20 " + std::to_string(static_cast<int>(a.amount)));
  }

  // True when the key needed no reading of the store.
  bool handle(const std::string& key) {
    const int n = static_cast<int>(view_.order.size());
    if (key == keys::kUp || key == keys::kDown) {
      // Adding n - 1 steps back without going negative: with 5 rows, up from row 0 gives 4 % 5 =
      // 4, and down from row 4 gives 5 % 5 = 0.
      if (n > 0) view_.selected = (view_.selected + (key == keys::kUp ? n - 1 : 1)) % n;
      view_.location = 0;
      clampCursor();
      return true;
    }
    if (key == kLeft || key == kRight) {
      const auto* i = selectedCreature();
      const int m = i != nullptr ? static_cast<int>(i->locations.size()) : 0;
      if (m > 0) view_.location = (view_.location + (key == kLeft ? m - 1 : 1)) % m;
      return true;
    }
    if (key == "t") {
      // The turn lives only in the view and is not logged; passing the last row wraps to the first
      // without starting a round.
      if (n > 0) view_.turn = (view_.turn + 1) % n;
      return true;
    }
    // Moving and turn keys are handled above, so they work on a read-only store. A key that writes
    // must stay below this test.
    if (readOnly_) {
      view_.message = kReadOnly;
      return true;
    }
    if (key == "d")
      locationAction(ActionKind::Hit, "damage:", 0, "hit");
    else if (key == "D")
      locationAction(ActionKind::Hit, "damage through the armour:", 1, "hit");
    else if (key == "h")
      locationAction(ActionKind::Heal, "healing:", 0, "healed");
    else if (key == "a")
      locationAction(ActionKind::Armour, "armour points:", 0, "armour set");
    else if (key == "m")
      spend(0);
    else if (key == "f")
      spend(1);
    else if (key == "w")
      where(false);
    else if (key == "W")
      where(true);
    else if (key == "u")
      undo();
    else if (key == "g")
      reload();
    else if (key == "r") {
      Action a;
      a.kind = ActionKind::Round;
      view_.turn = 0;
      commit(a, "next round");
    } else if (key == "o") {
      if (n == 0) return true;
      Action a;
      // Not selectedCreature(), which is null for a PC: PCs can leave the fight too.
      a.individual = selectedParticipant();
      // Toggles what the screen shows; commit() refuses it if the log has moved on since.
      a.kind = view_.order[static_cast<std::size_t>(view_.selected)].out ? ActionKind::In
                                                                         : ActionKind::Out;
      commit(a, a.kind == ActionKind::In ? "back in the fight" : "out of the fight");
    } else if (key == "n") {
      if (n == 0) return true;
      const auto text = askText(screen_, keys_, "note:");
      if (!text) return true;
      Action a;
      a.kind = ActionKind::Note;
      a.individual = selectedParticipant();
      a.text = *text;
      commit(a, "noted");
    } else if (key == "p") {
      const auto label = askText(screen_, keys_, "PC's name:");
      if (!label) return true;
      const auto sr = askNumber(screen_, keys_, "PC's strike rank:");
      // Nothing is written unless both questions were answered and the strike rank is 0 to 99.
      if (!sr || *sr < 0 || *sr > 99) return true;
      Action a;
      a.kind = ActionKind::Pc;
      a.text = *label;
      a.amount = *sr;
      commit(a, "PC added");
    }
    return true;
  }

  // The store and the key source belong to the caller and must outlive the tracker.
  store::Store& kept_;
  std::string name_;
  KeySource& keys_;
  bool readOnly_ = false;
  Screen screen_;
  std::int64_t id_ = 0;
  std::int64_t lastId_ = 0;
  store::EncounterState state_;
  TrackerView view_;
};

}  // namespace

int runTrackerScreen(const TrackOptions& options, std::ostream& err) {
  const auto settings = terminalSettings(ColourMode::Auto, TerminalEnvironment::fromProcess(), err);
  if (!settings) return kExitUsage;
  try {
    const auto file = storeFile(options.store);
    std::unique_ptr<store::Store> kept;
    bool readOnly = false;
    try {
      kept = store::Store::open(file, store::Store::Access::Write);
    } catch (const store::StoreError& e) {
      // Only a read-only store is opened again for reading; other store errors go on to the outer
      // handler.
      if (e.kind() != store::StoreError::Kind::ReadOnly) throw;
      kept = store::Store::open(file, store::Store::Access::Read);
      readOnly = true;
    }
    if (!kept || !kept->find(options.name)) {
      err << "track: no encounter named \"" << shownText(options.name)
          << "\" is kept; `bestiaron encounters` lists them\n";
      return kExitUsage;
    }
    // Made only after the encounter is found, so the errors above are written before the screen
    // takes over. Being declared after the store, it is also destroyed first, and before the outer
    // handlers write their messages.
    Terminal terminal;
    TerminalKeySource keys(terminal, settings->colours, settings->escapeDelayMs);
    Tracker tracker(*kept, options.name, keys, readOnly);
    // The constructor loads nothing, so this must come before run(), which draws at once.
    tracker.reload();
    try {
      tracker.run();
    } catch (const TerminalClosed&) {
      return kExitBadFile;
    }
    return kExitOk;
  } catch (const store::StoreError& e) {
    return reportStoreError(e, "track", err);
  } catch (const NotATerminal& e) {
    err << "track: " << e.what() << '\n';
    return kExitUsage;
  } catch (const Interrupted& e) {
    return e.status;
  }
}

}  // namespace bestiaron
