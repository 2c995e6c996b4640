// The CLI11 side of the store's commands: their options, help texts and
// usage errors. Numbers are read as text and checked here, in decimal, as
// the other commands read theirs.
#include "flow/commands/store_command_line.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <iostream>
#include <limits>

#include "flow/commands/cli_choice.h"
#include "flow/commands/store_commands.h"

namespace bestiaron {

// Declares the store's subcommands on a CLI11 app and, after the parse, runs the one that was
// named. A single StoreCommandLine ties the two phases together: the options are bound to its
// fields, the parser fills them, and the run functions read them. It must therefore exist before
// the parse and stay at the same address until the command has run. Most commands pass their
// options straight on, while keep first turns its numbers from text and refuses combinations the
// parser lets through.
struct StoreCommandLine {
  KeepOptions keep;
  // The numbers stay text until runKeepCommand reads them through decimal; an empty string there
  // means the option was not given and the default in RollOptions stands.
  std::string seed, count, skip, chaos = "on";
  EncountersOptions encounters;
  ShowOptions show;
  // These share one shape but use it differently: rename fills both name and other, import fills
  // only other with its file, and the rest fill only name.
  KeptNameOptions forget, rename, exported, imported;
  TrackOptions track;
  // roll's options that keep refuses, each with what to use instead.
  struct Refused {
    // Owned by the CLI11 app; kept here so that its count can be asked after the parse.
    CLI::Option* option;
    const char* name;
    const char* instead;
  };
  std::vector<Refused> notForKeep;
  // This string and the flag below only give the refused options somewhere to put their values.
  // Several options share them, so what they hold tells nothing; whether an option was given is
  // asked of the option itself.
  std::string notForKeepFile;
  bool notForKeepFlag = false;
  // The command pointers are null until addStoreCommands has run, and the app owns what they point
  // to.
  CLI::App* keepCommand = nullptr;
  CLI::App* encountersCommand = nullptr;
  CLI::App* showCommand = nullptr;
  CLI::App* forgetCommand = nullptr;
  CLI::App* renameCommand = nullptr;
  CLI::App* exportCommand = nullptr;
  CLI::App* importCommand = nullptr;
  CLI::App* trackCommand = nullptr;
};

namespace {

constexpr const char* kStoreHelp =
    "The store of kept encounters (default: $BESTIARON_STORE, else "
    "$XDG_DATA_HOME/bestiaron/bestiaron.db)";

void addStoreOption(CLI::App& cmd, std::filesystem::path& store) {
  cmd.add_option("--store", store, kStoreHelp)->type_name("FILE");
}

// A decimal number from min to max (a leading zero means nothing), or a
// usage error naming the option.
std::int64_t decimal(const std::string& text, std::int64_t min, std::int64_t max,
                     const char* option) {
  // At most 18 digits are let through, so the largest value, 999999999999999999, fits in 64 bits
  // and stoll cannot overflow. Signs, blanks and hexadecimal fail the digit test, while "007"
  // passes and reads as 7.
  const bool digits = !text.empty() && text.size() <= 18 &&
                      text.find_first_not_of("0123456789") == std::string::npos;
  // The -1 is only a filler for text that is no number; the next test looks at digits first, so it
  // is refused whatever min is.
  const std::int64_t n = digits ? std::stoll(text) : -1;
  // The exception leaves runKeepCommand and runStoreCommand as well, so whoever calls them after
  // the parse must be ready for CLI11 errors.
  if (!digits || n < min || n > max)
    throw CLI::ValidationError(option, "expected a whole number from " + std::to_string(min) +
                                           " to " + std::to_string(max) + ", not \"" + text + "\"");
  return n;
}

// Every option is bound by reference to a field of c, so c must outlive the parse.
void addKeep(CLI::App& app, StoreCommandLine& c) {
  CLI::App* cmd = c.keepCommand = app.add_subcommand(
      "keep", "Roll an encounter as roll does and keep it in the store under NAME");
  cmd->add_option("NAME", c.keep.name, "The encounter's name (any text)")->required();
  // Not marked required: runKeepCommand tests for an empty list itself and answers with a message
  // that shows the expected form.
  cmd->add_option("CREATURE", c.keep.roll.creatures,
                  "As for roll: CATEGORY ID, or CATEGORY:ID or names, each with an optional "
                  "xCOUNT");
  addDataDirOption(*cmd, c.keep.roll.dataDir);
  cmd->add_option("--seed", c.seed, "Start the random sequence from N, as for roll")
      ->type_name("N");
  cmd->add_option("--count", c.count, "How many individuals of each creature, K (default 1)")
      ->type_name("K");
  cmd->add_option("--skip", c.skip, "Throw away N random values first, as for roll")
      ->type_name("N");
  // The check limits the text to two words, which lets runKeepCommand take anything other than
  // "on" as off.
  cmd->add_option("--chaos", c.chaos, "on (default) or off, as for roll")
      ->type_name("on|off")
      ->check(CLI::IsMember({"on", "off"}));
  // A transform rather than a check, because the word given has to become a value of the roll's
  // format field; show keeps its format as plain text and needs only a check.
  cmd->add_option("--format", c.keep.roll.format,
                  "As for roll: sheet (default), json, table, "
                  "markdown, csv or html")
      ->type_name("FORMAT")
      ->transform(choiceOf(kRollFormats));
  cmd->add_option("--note", c.keep.note, "A note kept with the encounter")->type_name("NOTE");
  cmd->add_flag("--replace", c.keep.replace,
                "Replace an encounter of the same name (not with --add)");
  cmd->add_flag("--add", c.keep.add,
                "Roll the creatures as reinforcements into the kept encounter NAME, numbered on "
                "after its last individual");
  addStoreOption(*cmd, c.keep.store);
  // What keep prints, show prints again: an explanation, a picture or a page
  // file besides it would be kept nowhere. They are refused by name, with the
  // command that makes them, rather than as options keep does not know.
  const char* const page = "once kept, `bestiaron show NAME --format html > FILE` writes the page";
  // The options are registered in the order of this list, and runKeepCommand goes through it in
  // the same order, so with --png and --html both given it is --png that gets named.
  c.notForKeep = {{cmd->add_flag("--explain", c.notForKeepFlag), "--explain",
                   "roll the same creatures with the seed keep printed and --explain"},
                  {cmd->add_option("--png", c.notForKeepFile), "--png",
                   "roll the same creatures with the seed keep printed and --png FILE"},
                  {cmd->add_option("--html", c.notForKeepFile), "--html", page},
                  {cmd->add_flag("--force", c.notForKeepFlag), "--force", page}};
  // CLI11 leaves options with an empty group name out of the help, yet still parses them, so they
  // can be refused with advice.
  for (const auto& r : c.notForKeep) r.option->group("");
  cmd->footer(
      "roll's --explain, --png, --html and --force are not taken: show NAME --format html\n"
      "writes the page, and roll with the seed keep printed explains or pictures it.\n"
      "The output is the one roll prints for the same creatures and seed; the encounter keeps\n"
      "the seed, the references, the creatures' records and every individual's JSON line, so\n"
      "that show prints the same individuals whatever the creature files hold later.\n"
      "Exit status: 0 kept, 1 a creature file or the store cannot be read or written, 2 a\n"
      "usage error (a name that is kept already: --replace).");
}

// Adds the commands that read or manage whole encounters. Each has its own --store option bound to
// its own options, so a store given to one command does not reach another.
void addLists(CLI::App& app, StoreCommandLine& c) {
  c.encountersCommand = app.add_subcommand(
      "encounters",
      "List the kept encounters, newest first, with their creatures and how many "
      "are still in the fight");
  c.encountersCommand
      ->add_option("--format", c.encounters.format, "text (default: tab-separated) or json")
      ->type_name("FORMAT")
      ->check(CLI::IsMember({"text", "json"}));
  addStoreOption(*c.encountersCommand, c.encounters.store);
  c.encountersCommand->footer(
      "Exit status: 0 success, 1 the store cannot be read, 2 a usage error.");

  c.showCommand = app.add_subcommand(
      "show", "Show a kept encounter through roll's outputs, with the tracked state");
  c.showCommand->add_option("NAME", c.show.name, "The encounter's name")->required();
  c.showCommand
      ->add_option("--format", c.show.format,
                   "sheet (default), table, markdown, csv, html or json (the kept lines, a "
                   "\"state\" member on each tracked one)")
      ->type_name("FORMAT")
      ->check(CLI::IsMember({"sheet", "table", "markdown", "csv", "html", "json"}));
  addStoreOption(*c.showCommand, c.show.store);
  c.showCommand->footer(
      "Until something is tracked, show prints what keep printed, byte for byte; then the\n"
      "state follows in each format's way (csv: added columns stateRound... pcStrikeRank on\n"
      "every row, and a row for each PC; see docs/output-formats.md).\n"
      "Exit status: 0 success, 1 the store cannot be read, 2 no such encounter.");

  c.forgetCommand = app.add_subcommand("forget", "Remove a kept encounter and its log");
  c.forgetCommand->add_option("NAME", c.forget.name, "The encounter's name")->required();
  addStoreOption(*c.forgetCommand, c.forget.store);
  c.forgetCommand->footer(
      "Exit status: 0 forgotten, 1 the store cannot be read or written, 2 no such encounter.");
  c.renameCommand = app.add_subcommand("rename", "Give a kept encounter another name");
  c.renameCommand->add_option("NAME", c.rename.name, "The encounter's name")->required();
  c.renameCommand->add_option("NEW", c.rename.other, "Its new name")->required();
  addStoreOption(*c.renameCommand, c.rename.store);
  c.renameCommand->footer(
      "Exit status: 0 renamed, 1 the store cannot be read or written, 2 no such encounter, or the "
      "new name is taken.");
  c.exportCommand = app.add_subcommand(
      "export", "Print a kept encounter as one JSON document: rolls, snapshot and log");
  c.exportCommand->add_option("NAME", c.exported.name, "The encounter's name")->required();
  addStoreOption(*c.exportCommand, c.exported.store);
  c.exportCommand->footer(
      "Exit status: 0 success, 1 the store cannot be read or the output could not be written, 2 no "
      "such encounter.");
  // The positional is called FILE but lands in other, since the name field of these shared options
  // is not used by import.
  c.importCommand = app.add_subcommand("import", "Keep an encounter that export wrote");
  c.importCommand->add_option("FILE", c.imported.other, "The document export printed")
      ->required()
      ->type_name("FILE");
  addStoreOption(*c.importCommand, c.imported.store);
  c.importCommand->footer(
      "Exit status: 0 imported, 1 the file or the store cannot be read or written, 2 a document "
      "that is refused (a name that is taken, a newer schema, or one that does not validate).");
}

// The action is not split into subcommands: its words are gathered in order into one list for
// runTrack to interpret, for example "hit", "3", "head", "5". ACTION is optional, because an empty
// list asks for the tracker screen.
void addTrack(CLI::App& app, StoreCommandLine& c) {
  CLI::App* cmd = c.trackCommand =
      app.add_subcommand("track",
                         "Track the fight of a kept encounter: one action, or the "
                         "tracker screen without one");
  cmd->add_option("NAME", c.track.name, "The encounter's name")->required();
  cmd->add_option("ACTION", c.track.words, "The action and its arguments (see below)");
  cmd->add_flag("--through-armour", c.track.throughArmour,
                "hit: the damage goes past the location's armour");
  addStoreOption(*cmd, c.track.store);
  cmd->footer(
      "Actions (N: the individual's number in the encounter, or a PC's label; LOCATION: its\n"
      "name as on the sheet, blanks and full/half width folded, or its number in body order):\n"
      "  hit N LOCATION DAMAGE   the armour first, the rest from the location and total HP\n"
      "  heal N LOCATION AMOUNT  back to both, never above the rolled values\n"
      "  armour N LOCATION AP    the location's armour from now on\n"
      "  spend N mp|fp AMOUNT    magic or fatigue points (a negative amount regains)\n"
      "  note N TEXT             out N    in N    remove N (out of the encounter)\n"
      "  where N melee|missile   a d20 against the hit-location ranges\n"
      "  round                   the next melee round\n"
      "  pc LABEL SR             a participant that is no creature\n"
      "  undo                    take back the last action\n"
      "Each prints the changed line of the roster. Without an action: the tracker screen.\n"
      "Exit status: 0 done, 1 the store cannot be read or written, 2 a usage error (a wrong N,\n"
      "LOCATION or amount, with the candidates); nothing is changed then.");
}

// Finishes what the parser left open and then hands over to runKeep. Nothing is rolled or stored
// before all checks have passed. Refusals made here print a message and return kExitUsage, whereas
// a bad number leaves as a CLI11 exception.
int runKeepCommand(StoreCommandLine& c, std::ostream& out, std::ostream& err) {
  // This comes before the numbers are read, so a refused option is reported even when --seed or
  // --count is wrong too.
  for (const auto& r : c.notForKeep)
    if (r.option->count() > 0) {
      err << "keep: " << r.name << " is roll's, not keep's: " << r.instead << '\n';
      return kExitUsage;
    }
  RollOptions& roll = c.keep.roll;
  // The seed has to fit 32 bits, so 4294967295 is accepted and 4294967296 is refused.
  if (!c.seed.empty())
    roll.seed = decimal(c.seed, 0, std::numeric_limits<std::uint32_t>::max(), "--seed");
  if (!c.count.empty()) {
    // Zero is refused here, and the upper limit is that of int although decimal returns 64 bits.
    roll.count = decimal(c.count, 1, std::numeric_limits<int>::max(), "--count");
    // Records that the count was typed, since an explicit --count 1 could not otherwise be told
    // from the default.
    roll.countGiven = true;
  }
  if (!c.skip.empty()) roll.skip = decimal(c.skip, 0, kMaxSkip, "--skip");
  roll.chaos = c.chaos == "on" ? ChaosRoll::On : ChaosRoll::Off;
  if (roll.creatures.empty()) {
    err << "keep: name the creatures to roll: keep NAME CREATURE...\n";
    return kExitUsage;
  }
  // The two flags are tested here and not excluded in the parser, which allows a message saying
  // why they do not go together.
  if (c.keep.add && c.keep.replace) {
    err << "keep: --replace means nothing with --add, which rolls reinforcements into the kept "
           "encounter; leave one of them out\n";
    return kExitUsage;
  }
  return runKeep(c.keep, out, err);
}

}  // namespace

// The result is shared because the app's options hold references into it: the caller must keep it
// through both the parse and runStoreCommand. Moving or copying the struct would leave those
// references pointing at the old one.
std::shared_ptr<StoreCommandLine> addStoreCommands(CLI::App& app) {
  auto c = std::make_shared<StoreCommandLine>();
  addKeep(app, *c);
  addLists(app, *c);
  addTrack(app, *c);
  return c;
}

// Call this only after addStoreCommands and the parse, since it asks each stored command pointer
// whether it was parsed. The first one that was decides the exit status.
std::optional<int> runStoreCommand(StoreCommandLine& c, std::ostream& out, std::ostream& err) {
  if (c.keepCommand->parsed()) return runKeepCommand(c, out, err);
  if (c.encountersCommand->parsed()) return runEncounters(c.encounters, out, err);
  if (c.showCommand->parsed()) return runShow(c.show, out, err);
  if (c.forgetCommand->parsed()) return runForget(c.forget, out, err);
  if (c.renameCommand->parsed()) return runRename(c.rename, out, err);
  if (c.exportCommand->parsed()) return runExport(c.exported, out, err);
  if (c.importCommand->parsed()) return runImport(c.imported, out, err);
  if (c.trackCommand->parsed()) return runTrack(c.track, out, err);
  // An empty result is not a failure: it tells the caller that the command line has still to be
  // handled elsewhere.
  return std::nullopt;
}

}  // namespace bestiaron
