// The `track` command: one action of the fight tracker from the command
// line. The encounter is read, the action checked against its current state
// and written in one transaction (BEGIN IMMEDIATE), so that two front ends
// never act on a stale view; the changed participant's roster line is
// printed once the action is committed.
#include <iostream>
#include <random>

#include "dice/random_source.h"
#include "flow/commands/command_output.h"
#include "flow/commands/creature_reference.h"
#include "flow/commands/store_commands.h"
#include "flow/commands/tracked_state_text.h"
#include "store/store.h"
#include "store/tracker_state.h"
#include "text/search_folding.h"
#include "text/shown_text.h"

namespace bestiaron {

namespace {

using store::Action;
using store::ActionKind;

// A usage error of the action, with the candidates in its message.
struct Refusal {
  // May run over several lines, as most refusals list the valid choices below the first one.
  // Thrown from the helpers at any depth and caught in runTrack, which prints it and returns the
  // usage exit code.
  std::string message;
};

// Reads an optional sign and at most six digits, with nothing before or after; the limit on digits
// keeps std::stoll from overflowing. "+12" gives 12 and "007" gives 7, while "1234567" and "12a"
// give nothing. A lone "-" is not taken as a sign, as the text must be longer than one character,
// and then fails the digit test.
std::optional<std::int64_t> wholeNumber(const std::string& text, std::int64_t min,
                                        std::int64_t max) {
  std::size_t at = text.size() > 1 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (at == text.size() || text.size() - at > 6 ||
      text.find_first_not_of("0123456789", at) != std::string::npos)
    return std::nullopt;
  const std::int64_t n = std::stoll(text);
  if (n < min || n > max) return std::nullopt;
  return n;
}

std::string participants(const store::EncounterState& s) {
  std::string out;
  for (const auto& i : s.individuals)
    if (!i.removed) out += "\n  " + std::to_string(i.number) + " " + i.name;
  for (const auto& pc : s.pcs) out += "\n  " + pc.label + " (PC)";
  return out;
}

// N: an individual's number, or a PC's label.
std::int64_t participant(const store::EncounterState& s, const std::string& text, bool pcs) {
  // Individuals and PCs share one number: an individual is its own positive number, a PC the
  // negative of its place. Text that reads as a number from 1 to 999999 is only ever looked up as
  // an individual, so a PC's label must not be such a number; the `pc` action enforces that. A
  // removed individual counts as absent and ends in the refusal at the bottom.
  if (const auto n = wholeNumber(text, 1, 999999)) {
    const auto* i = s.individual(*n);
    if (i != nullptr && !i->removed) return *n;
  } else {
    const std::string folded = foldForSearch(text);
    for (const auto& pc : s.pcs)
      if (foldForSearch(pc.label) == folded) {
        // `pcs` tells whether the action can apply to a PC. When it cannot, the label was still
        // understood, so the refusal says why and lists only the creatures.
        if (pcs) return -pc.place;
        std::string creatures;
        for (const auto& i : s.individuals)
          if (!i.removed) creatures += "\n  " + std::to_string(i.number) + " " + i.name;
        throw Refusal{pc.label + " is a PC, and a PC has no sheet: name a creature by its number" +
                      (creatures.empty() ? std::string() : ":" + creatures)};
      }
  }
  throw Refusal{"no participant \"" + text + "\" in the encounter; it has:" + participants(s)};
}

// The pointer needs no test: with `pcs` false, participant() either throws or returns the number
// of an individual it has just found in the same state.
const store::IndividualState& creature(const store::EncounterState& s, const std::string& text) {
  return *s.individual(participant(s, text, false));
}

// Returns the index from 0, whereas the refusal lists the locations from 1, as the user counts
// them.
int location(const store::IndividualState& i, const std::string& text) {
  const int at = store::findLocation(i, text);
  if (at >= 0) return at;
  std::string names;
  for (std::size_t k = 0; k < i.locations.size(); ++k)
    names += "\n  " + std::to_string(k + 1) + " " + i.locations[k].name;
  throw Refusal{"individual " + std::to_string(i.number) + " has no location \"" + text +
                "\"; its locations:" + names};
}

// Both bounds are included and repeated in the message. `what` opens that message, so it is worded
// as the subject of a sentence.
double amount(const std::string& text, std::int64_t min, std::int64_t max, const char* what) {
  const auto n = wholeNumber(text, min, max);
  if (!n)
    throw Refusal{std::string(what) + " must be a whole number from " + std::to_string(min) +
                  " to " + std::to_string(max) + ", not \"" + text + "\""};
  return static_cast<double>(*n);
}

// The count includes the action word itself: "hit N LOCATION DAMAGE" is 4.
void needWords(const std::vector<std::string>& w, std::size_t n, const char* usage) {
  if (w.size() != n) throw Refusal{std::string("usage: bestiaron track NAME ") + usage};
}

// Stretches a unit value over 20 faces and cuts off the fraction: 0.5 gives 10 + 1 = 11. A value
// below 1 is needed to stay within 20. The seed is new for each call; the result lasts only
// because actionOf stores it in the action.
int d20() {
  std::random_device device;
  RandomSource random(device());
  return static_cast<int>(random.randomUnit() * 20.0f) + 1;
}

// The action the words ask for, checked against `s`.
Action actionOf(const TrackOptions& o, const store::EncounterState& s) {
  const auto& w = o.words;
  Action a;
  a.frontEnd = "cli";
  // w[0] exists because runTrack sends an empty word list elsewhere. "add" is a known kind but is
  // refused here like an unknown word, and "undo" is handled by runTrack before this function is
  // called.
  if (!store::actionKindNamed(w[0], a.kind) || a.kind == ActionKind::Add)
    throw Refusal{"no action \"" + w[0] +
                  "\"; the actions: hit heal armour spend note out in where round pc remove undo"};
  switch (a.kind) {
    case ActionKind::Hit:
    case ActionKind::Heal:
    case ActionKind::Armour: {
      needWords(w, 4,
                a.kind == ActionKind::Hit    ? "hit N LOCATION DAMAGE [--through-armour]"
                : a.kind == ActionKind::Heal ? "heal N LOCATION AMOUNT"
                                             : "armour N LOCATION AP");
      const auto& i = creature(s, w[1]);
      a.individual = i.number;
      a.location = location(i, w[2]);
      a.amount = amount(w[3], 0, 9999, a.kind == ActionKind::Armour ? "AP" : "the amount");
      // The flag's meaning depends on the kind: through armour for a hit, fp rather than mp for
      // `spend`, missile rather than melee for `where`. The option is ignored for heal and armour.
      a.flag = a.kind == ActionKind::Hit && o.throughArmour ? 1 : 0;
      break;
    }
    case ActionKind::Spend: {
      needWords(w, 4, "spend N mp|fp AMOUNT");
      const auto& i = creature(s, w[1]);
      a.individual = i.number;
      if (w[2] != "mp" && w[2] != "fp") throw Refusal{"spend takes mp or fp, not \"" + w[2] + "\""};
      a.flag = w[2] == "fp" ? 1 : 0;
      // Negative amounts are admitted. With 5 points left, 5 and -3 pass the check below and 6 is
      // refused.
      a.amount = amount(w[3], -9999, 9999, "the amount");
      const double left = a.flag == 0 ? i.magicPoints : i.fatiguePoints;
      if (a.amount > left)
        throw Refusal{"individual " + std::to_string(i.number) + " has only " +
                      std::to_string(static_cast<long long>(left)) + " " + w[2] + " left"};
      break;
    }
    case ActionKind::Note: {
      // A minimum instead of an exact count, since the note may come as several words; they are
      // joined again with single blanks.
      if (w.size() < 3) throw Refusal{"usage: bestiaron track NAME note N TEXT"};
      a.individual = participant(s, w[1], true);
      for (std::size_t k = 2; k < w.size(); ++k) a.text += (k > 2 ? " " : "") + w[k];
      // In a note a control character becomes a blank, while a label with one is refused. The cast
      // matters where char is signed: the bytes of a UTF-8 character above 0x7F would be negative
      // and would count as control characters.
      for (char& c : a.text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
      if (a.text.size() > 200) throw Refusal{"a note holds at most 200 bytes"};
      if (const auto problem = keptTextProblem(a.text, "the note")) throw Refusal{*problem};
      break;
    }
    case ActionKind::Out:
    case ActionKind::In:
    case ActionKind::Remove:
      needWords(w, 2,
                a.kind == ActionKind::Out  ? "out N"
                : a.kind == ActionKind::In ? "in N"
                                           : "remove N");
      // A PC can go out and come in, but only a creature can be removed.
      a.individual = participant(s, w[1], a.kind != ActionKind::Remove);
      break;
    case ActionKind::Where: {
      needWords(w, 3, "where N melee|missile");
      const auto& i = creature(s, w[1]);
      if (w[2] != "melee" && w[2] != "missile")
        throw Refusal{"where takes melee or missile, not \"" + w[2] + "\""};
      a.individual = i.number;
      a.flag = w[2] == "missile" ? 1 : 0;
      // Roll and location are both stored in the action, so the log keeps the outcome and need not
      // roll again when the state is computed from it.
      a.amount = d20();
      a.location = store::locationOfRoll(i, static_cast<int>(a.amount), a.flag == 1);
      break;
    }
    case ActionKind::Round:
      needWords(w, 1, "round");
      break;
    case ActionKind::Pc:
      needWords(w, 3, "pc LABEL SR");
      a.text = w[1];
      if (const auto problem = keptTextProblem(a.text, "the label")) throw Refusal{*problem};
      // A label that is a whole number could not be reached later, because participant() would
      // take "12" for an individual.
      if (store::foldedEncounterName(a.text).empty() || wholeNumber(a.text, 0, 999999))
        throw Refusal{"a PC's label must hold a letter, not \"" + a.text + "\""};
      // Shown on every roster line: a control character would reach the terminal.
      for (const char c : a.text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
          throw Refusal{"a PC's label cannot hold a control character"};
      // Compared in folded form, just as participant() looks labels up; two labels that fold alike
      // could not be told apart there.
      for (const auto& pc : s.pcs)
        if (foldForSearch(pc.label) == foldForSearch(a.text))
          throw Refusal{"a PC named \"" + a.text + "\" takes part already"};
      a.amount = amount(w[2], 0, 99, "SR");
      break;
    default:
      break;
  }
  return a;
}

// What the action changed, as the roster shows it.
std::string changedLine(const store::EncounterState& s, const Action& a) {
  // Expects the state after the action. That is why the last entry of `pcs` is the PC just added,
  // and why a removal is marked in words.
  if (a.kind == ActionKind::Round) return "round " + std::to_string(s.round);
  if (a.kind == ActionKind::Pc) return pcLine(s.pcs.back());
  if (a.kind == ActionKind::Add) return "round " + std::to_string(s.round);
  if (a.kind == ActionKind::Remove && a.individual > 0)
    return rosterLineOf(s, a.individual) + "  REMOVED";
  return rosterLineOf(s, a.individual);
}

}  // namespace

int runTrack(const TrackOptions& options, std::ostream& out, std::ostream& err) {
  // Without an action word the command becomes the tracker screen, and this function opens no
  // store of its own.
  if (options.words.empty()) return runTrackerScreen(options, err);
  // A note or a label is kept, then shown and written as JSON: broken
  // UTF-8 in it would break every output that shows it.
  for (const std::string& word : options.words)
    if (const auto message = notUtf8Message(word)) {
      err << "track: " << *message << '\n';
      return kExitUsage;
    }
  try {
    auto kept = store::Store::open(storeFile(options.store), store::Store::Access::Write);
    // Begun before the encounter is read, so the state that is checked and the action that is
    // written belong together. Each refusal or store error leaves the block before the commit.
    store::Transaction t(kept->db());
    const auto encounter = kept->find(options.name);
    if (!encounter) {
      err << "track: no encounter named \"" << shownText(options.name)
          << "\" is kept; `bestiaron encounters` lists them\n";
      return kExitUsage;
    }
    std::string line;
    if (options.words[0] == "undo") {
      if (options.words.size() != 1) throw Refusal{"usage: bestiaron track NAME undo"};
      const auto undone = kept->undo(encounter->id);
      if (!undone) throw Refusal{"nothing to undo: the encounter's log is empty"};
      // Read again because the copy from above still has the undone action in its log.
      const auto after = kept->find(options.name);
      const auto state = store::computeState(after->individuals, after->log);
      line = "undid " + std::string(store::actionName(undone->kind)) + ": ";
      // After the undo the PC is no longer in the state and has no roster line, so its name comes
      // from the action. An action without a participant, such as `round`, reports the current
      // round instead.
      if (undone->kind == ActionKind::Pc)
        line += "PC " + undone->text;
      else if (undone->kind == ActionKind::Add || undone->individual == 0)
        line += "round " + std::to_string(state.round);
      else
        line += rosterLineOf(state, undone->individual);
    } else {
      store::EncounterState state = store::computeState(encounter->individuals, encounter->log);
      Action a = actionOf(options, state);
      kept->append(encounter->id, a);
      // The stored action is applied to the state already at hand, which gives the line to print
      // without a second read.
      store::applyAction(state, a);
      line = changedLine(state, a);
    }
    // The commit comes before the output, so a failed write returns an error code although the
    // action is kept; repeating the command would then act twice.
    t.commit();
    return writeReport(out, line + "\n") ? kExitOk : kExitBadFile;
  } catch (const Refusal& r) {
    err << "track: " << shownLines(r.message) << '\n';
    return kExitUsage;
  } catch (const store::StoreError& e) {
    return reportStoreError(e, "track", err);
  }
}

}  // namespace bestiaron
