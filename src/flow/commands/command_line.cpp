// The command line of the bestiaron executable: its commands, options, help
// texts and usage errors. The one file that knows CLI11, whose headers cost
// more to compile than the rest of a command: every command's own code takes
// plain options (flow/commands.h).
#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <string_view>

#include "bestiaron_version.h"
#include "flow/commands/cli_choice.h"
#include "flow/commands/command_output.h"
#include "flow/commands/commands.h"
#include "flow/commands/file_problems.h"
#include "flow/commands/help_text.h"
#include "flow/commands/stats_command.h"
#include "flow/commands/store_command_line.h"
#include "library/creature_file_error.h"
#include "library/creature_index.h"
#include "text/shown_text.h"

namespace bestiaron {

namespace {

// Every --help: lines of at most 80 columns (descriptions, footers and the
// usage line wrapped), each option with the placeholder its type_name gives
// (DIR, N, FILE: the validators' own notes such as "INT in [1 - 3]" are left
// out, the description says what is allowed), a positional by its name.
// Set on the program before its commands are added, which take it over.
class HelpFormatter final : public CLI::Formatter {
 public:
  static constexpr std::size_t kColumn = 22;  // where descriptions start
  HelpFormatter() { column_width(kColumn); }

  std::string make_option(const CLI::Option* opt, bool positional) const override {
    std::string left = "  " + make_option_name(opt, positional);
    if (!positional) left += make_option_opts(opt);
    return twoColumns(left, make_option_desc(opt), kColumn);
  }
  std::string make_option_opts(const CLI::Option* opt) const override {
    if (!opt->get_option_text().empty()) return " " + opt->get_option_text();
    if (opt->get_type_size() == 0) return "";  // a flag
    const std::string type = opt->get_type_name();
    return " " + type.substr(0, type.find(':'));
  }
  std::string make_subcommand(const CLI::App* sub) const override {
    return twoColumns("  " + sub->get_display_name(true), sub->get_description(), kColumn);
  }
  std::string make_description(const CLI::App* app) const override {
    return wrapText(app->get_description(), kHelpWidth, 2);
  }
  std::string make_usage(const CLI::App* app, std::string name) const override {
    // CLI11 marks a positional of one or two words as "CREATURE(1x)"; the
    // description under "Positionals" says what goes there.
    std::string usage = CLI::Formatter::make_usage(app, std::move(name));
    for (std::size_t at = usage.find("(1x)"); at != std::string::npos; at = usage.find("(1x)"))
      usage.erase(at, 4);
    return wrapText(usage, kHelpWidth, 7);
  }
  std::string make_footer(const CLI::App* app) const override {
    return wrapText(app->get_footer(), kHelpWidth, 2);
  }
};

// What the user typed, for a message: escaped where a terminal would obey it.
std::string shown(const std::string& text) { return shownText(text); }

// Every number of the command line, as a transform: decimal digits with an
// optional sign, a leading zero meaning nothing (CLI11's own conversion
// would read 010 as octal and 0x10 as hexadecimal), from min to max, both
// from 0. The conversion gets the digits without their leading zeros.
CLI::Validator decimalIn(std::int64_t min, std::int64_t max) {
  return CLI::Validator(
      [min, max](std::string& value) -> std::string {
        const std::string range = std::to_string(min) + " to " + std::to_string(max);
        std::string_view digits = value;
        const bool negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
          digits.remove_prefix(1);
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
          return "expected a whole number from " + range + " in decimal digits, not \"" +
                 shown(value) + "\"";
        digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size() - 1));
        std::uint64_t magnitude = 0;
        const bool fits =
            std::from_chars(digits.data(), digits.data() + digits.size(), magnitude).ec ==
            std::errc();
        const bool inRange =
            fits && magnitude <= static_cast<std::uint64_t>(max) &&
            (negative ? magnitude == 0 && min == 0 : magnitude >= static_cast<std::uint64_t>(min));
        if (!inRange) return shown(value) + " is not in " + range;
        value = std::string(digits);
        return std::string();
      },
      "", "decimal");
}

// The seed, described alike wherever it is taken.
constexpr const char* kSeedHelp =
    "Start the random sequence from N, 0 to 4294967295, instead of the time of day: the same "
    "seed with the same choices rolls the same creatures";
constexpr const char* kRollSeedHelp =
    "Start the random sequence from N, 0 to 4294967295: the same seed with the same creatures "
    "rolls the same individuals (default: a fresh seed from the system's random source, named "
    "on standard error)";
const CLI::Validator kSeedRange = decimalIn(0, std::numeric_limits<std::uint32_t>::max());

}  // namespace

// --data-dir DIR on `app`, bound to `dir` (default: $BESTIARON_DATA_DIR when
// set and not empty, else the current directory; creatureFileIn falls back
// on the installed files).
void addDataDirOption(CLI::App& app, std::filesystem::path& dir) {
  // Set before parsing, so that --data-dir replaces it.
  if (const char* fromEnvironment = std::getenv("BESTIARON_DATA_DIR");
      fromEnvironment != nullptr && *fromEnvironment != '\0')
    dir = fromEnvironment;
  app.add_option("--data-dir", dir,
                 "Folder holding ZX_1.ZXM to ZX_3.ZXM (default: $BESTIARON_DATA_DIR, else the "
                 "current folder); a file it lacks is read from the installed creature files")
      ->type_name("DIR");
}

namespace {

// --chaos on|off, on `app`.
void addChaosOption(CLI::App& app, ChaosRoll& chaos, const std::string& help) {
  app.add_option("--chaos", chaos, help)
      ->type_name("on|off")
      ->transform(choiceOf<ChaosRoll>({{"on", ChaosRoll::On}, {"off", ChaosRoll::Off}}));
}

void addInteractiveOptions(CLI::App& app, InteractiveOptions& opts) {
  addDataDirOption(app, opts.dataDir);
  app.add_option("--seed", opts.seed, kSeedHelp)->type_name("N")->transform(kSeedRange);
  app.add_option("--color", opts.colour,
                 "Colours sent to the terminal: auto (default: what TERM, COLORTERM and NO_COLOR "
                 "say), truecolor, 256, 16 or none (reverse video only)")
      ->type_name("MODE")
      ->check(CLI::IsMember({"auto", "truecolor", "256", "16", "none"}));
  app.add_option("--save-dir", opts.saveDir,
                 "Folder where print/save writes its files (default: current folder)")
      ->type_name("DIR");
  addChaosOption(app, opts.chaos,
                 "on (default): every individual gets chaos features; off: no chaos roll");
  app.footer(
      "Without a command Bestiaron starts the interactive generator (Enter, Esc, the cursor "
      "keys, PageDown for the next page and PageUp for the previous one).\n"
      "Exit status: 0 on leaving (also after a damaged creature file), 1 a creature file is "
      "missing or unreadable, the terminal went away, or the system refused memory or a file "
      "descriptor, 2 a usage error, no terminal or one that cannot show the screen (TERM), 130 "
      "Ctrl-C.");
}

// --format FORMAT, one of `choices`.
template <typename Format>
void addFormatOption(CLI::App& cmd, Format& format, const std::string& help,
                     const std::vector<std::pair<std::string, Format>>& choices) {
  cmd.add_option("--format", format, help)->type_name("FORMAT")->transform(choiceOf(choices));
}

// --format text|json.
void addFormatOption(CLI::App& cmd, ReportFormat& format, const std::string& help) {
  addFormatOption<ReportFormat>(cmd, format, help,
                                {{"text", ReportFormat::Text}, {"json", ReportFormat::Json}});
}

CLI::App* addListCommand(CLI::App& app, ListOptions& opts) {
  CLI::App* cmd = app.add_subcommand(
      "list",
      "List the creatures of one category: per creature its ID (its place in the file, from 1), "
      "a tab and its name, in UTF-8.");
  cmd->add_option("CATEGORY", opts.category, "Creature category: 1, 2 or 3 (ZX_1.ZXM to ZX_3.ZXM)")
      ->required()
      ->transform(decimalIn(1, 3));
  addDataDirOption(*cmd, opts.dataDir);
  addFormatOption(*cmd, opts.format, "text (default) or json: an array of {\"id\", \"name\"}");
  cmd->footer(
      "Only the names are read: a damaged record shows up when it is loaded (see `check`).\n"
      "Exit status: 0 success, 1 the creature file is missing or unreadable or the output could\n"
      "not be written, 2 a usage error.");
  return cmd;
}

CLI::App* addFindCommand(CLI::App& app, FindOptions& opts) {
  CLI::App* cmd = app.add_subcommand(
      "find",
      "List every creature of the three files whose name holds TEXT: CATEGORY:ID, a tab and the "
      "name, in UTF-8");
  cmd->add_option("TEXT", opts.text,
                  "A part of the name; full-width and half-width letters and digits match, and so "
                  "do capitals and small letters")
      ->required();
  addDataDirOption(*cmd, opts.dataDir);
  addFormatOption(*cmd, opts.format,
                  "text (default) or json: an array of {\"category\", \"id\", \"name\"}");
  cmd->footer(
      "Only the names are read. A file that cannot be read is reported and the others are\n"
      "still searched; finding nothing is not an error.\n"
      "Exit status: 0 success, also when nothing was found, 1 no creature file could be read or\n"
      "the output could not be written, 2 a usage error.");
  return cmd;
}

CLI::App* addCheckCommand(CLI::App& app, CheckOptions& opts) {
  CLI::App* cmd = app.add_subcommand(
      "check",
      "Check creature files: load every record and report each problem on standard output as "
      "\"FILE:LINE: message [creature] (detail)\".");
  cmd->add_option(
         "FILE", opts.files,
         "Creature files to check (default: ZX_1.ZXM, ZX_2.ZXM and ZX_3.ZXM in --data-dir)")
      ->type_name("FILE");
  addDataDirOption(*cmd, opts.dataDir);
  cmd->footer(
      "Faults: a record that does not load, at its first fault (a key line missing, misspelt or\n"
      "with blanks around it, a count above its table, a body type that is not 1 to 27, more\n"
      "hit locations than the body has, a skill number that is not 1 to 35, more than 10000\n"
      "dice, a number too large, a file that ends inside a record), with what most likely put\n"
      "it out of step (a comma in an unquoted text, a full-width digit or comma); a file in\n"
      "UTF-8 or with lines ending in LF alone (with the command that mends it); a line such as\n"
      "\"nam: name\" that starts no creature; a file without creatures or with more than 99.\n"
      "Warnings: texts the sheet cuts, fewer hit locations than the body has, values that are\n"
      "no numbers, lines after a record that look like more description, an empty name.\n"
      "The last line counts files, creatures, faults and warnings.\n"
      "Exit status: 0 no fault found (warnings alone leave it 0), 1 a fault found, a file\n"
      "missing or unreadable, or the output could not be written, 2 a usage error.");
  return cmd;
}

// What the roll command reads before it becomes RollOptions: whether --seed,
// --png, --count and --html were given at all.
struct RollArguments {
  RollOptions options;
  std::int64_t seed = 0;
  std::filesystem::path png;
  CLI::Option* seedOption = nullptr;
  CLI::Option* pngOption = nullptr;
  CLI::Option* countOption = nullptr;
  std::filesystem::path html;
  CLI::Option* htmlOption = nullptr;
};

// --html FILE: the printable page beside standard output.
void addRollPageOption(CLI::App& cmd, RollArguments& args) {
  args.htmlOption =
      cmd.add_option("--html", args.html,
                     "Also write the printable page to FILE (never over a file without --force)")
          ->type_name("FILE");
  cmd.add_flag("--force", args.options.force,
               "With --html: replace FILE if it exists already, in one step once it is whole")
      ->needs(args.htmlOption);
}

// --explain on `roll`.
void addExplainOption(CLI::App& cmd, bool& explain) {
  cmd.add_flag("--explain", explain, "Show the dice and rules behind every value");
}

CLI::App* addRollCommand(CLI::App& app, RollArguments& args) {
  RollOptions& options = args.options;
  CLI::App* cmd = app.add_subcommand(
      "roll", "Roll individuals of one or more creatures: creature sheets, JSON lines or a roster");
  cmd->add_option("CREATURE", options.creatures,
                  "CATEGORY ID, or one or more of CATEGORY:ID or a name (or part of one), each "
                  "with an optional xCOUNT and :chaos or :nochaos: 1:3x4 3:5x2:nochaos")
      ->required();
  addDataDirOption(*cmd, options.dataDir);
  args.seedOption =
      cmd->add_option("--seed", args.seed, kRollSeedHelp)->type_name("N")->transform(kSeedRange);
  args.countOption =
      cmd->add_option("--count", options.count,
                      "How many individuals of each creature to roll, K (default 1); not with "
                      "xCOUNT")
          ->type_name("K")
          ->transform(decimalIn(1, std::numeric_limits<int>::max()));
  cmd->add_option("--skip", options.skip,
                  "Throw away N random values before the first individual (default 0), as a "
                  "saved sheet's header says, to roll an individual of a session again")
      ->type_name("N")
      ->transform(decimalIn(0, kMaxSkip));
  args.pngOption =
      cmd->add_option("--png", args.png,
                      "Also save the picture of the screen with the sheet as a PNG file; only for "
                      "one individual, and never over an existing file")
          ->type_name("FILE");
  addFormatOption(*cmd, options.format,
                  "sheet (default): the creature sheet as the screen shows it, then the whole "
                  "description; json: one JSON object per line; table: a roster of 80 columns, "
                  "an individual on a few lines; markdown: the roster as Markdown tables; csv: "
                  "every value, a row "
                  "per individual; html: a printable page",
                  kRollFormats);
  addChaosOption(*cmd, options.chaos,
                 "on (default): every individual gets chaos features; off: no chaos roll");
  addRollPageOption(*cmd, args);
  addExplainOption(*cmd, options.explain);
  cmd->footer(
      "Output is UTF-8; all individuals come from one random sequence, in the order given, and\n"
      "are numbered 1, 2, ... across the roll. A name is a creature's whole name or a part that\n"
      "only one name holds; `find TEXT` lists the names that hold TEXT. Sheets are separated by\n"
      "a line holding only a form feed; in JSON each line is one object.\n"
      "Exit status: 0 success, 1 a creature file is missing, unreadable or damaged, or the\n"
      "picture, the page or the output could not be written, 2 a usage error (an ID the file\n"
      "does not hold, a name that matches no creature or several, with the candidates).");
  return cmd;
}

CLI::App* addStatsCommand(CLI::App& app, StatsOptions& options) {
  CLI::App* cmd = app.add_subcommand(
      "stats", "Exact statistics of one creature: the distribution of every number of its sheet");
  cmd->add_option("CREATURE", options.creature,
                  "CATEGORY ID, CATEGORY:ID (category 1 to 3, ID from 1 as `list` shows it) or a "
                  "name, or a part of one that only one name holds")
      ->required()
      ->expected(1, 2);
  addDataDirOption(*cmd, options.dataDir);
  addChaosOption(*cmd, options.chaos,
                 "on (default): the chaos roll and its bonuses are part of the distributions; "
                 "off: no chaos roll");
  addFormatOption(*cmd, options.format,
                  "text (default): tables and histograms for an 80-column terminal; json: one "
                  "JSON object");
  cmd->footer(
      "Computed from the template's dice under the program's own arithmetic, not by sampling.\n"
      "Exit status: 0 success, 1 the creature file is missing, unreadable or damaged, or the\n"
      "output could not be written, 2 a usage error.");
  return cmd;
}

CLI::App* addTablesCommand(CLI::App& app, TablesOptions& opts) {
  CLI::App* cmd = app.add_subcommand(
      "tables",
      "Print the built-in tables for writing creatures: body types, skills, category modifiers, "
      "damage bonus, strike ranks, chaos features");
  cmd->add_option("SECTION", opts.section,
                  "bodies, skills (with categories, damage bonus and strike ranks), chaos, or all "
                  "(the default)")
      ->type_name("SECTION")
      ->check(CLI::IsMember({"bodies", "skills", "chaos", "all"}));
  addFormatOption(*cmd, opts.format,
                  "text (default: fits 80 columns) or json (one object with the sections' tables)");
  cmd->footer("Exit status: 0 success, 1 the output could not be written, 2 a usage error.");
  return cmd;
}

CLI::App* addServeCommand(CLI::App& app, ServeOptions& opts) {
  CLI::App* cmd = app.add_subcommand(
      "serve",
      "Serve the generator to a browser: find, statistics, rolls, encounters, the printable "
      "page, kept encounters and the fight tracker, at the URL printed first");
  cmd->add_option("--listen", opts.listen,
                  "Where to listen, as IP:PORT (default 127.0.0.1:8080; PORT 0: a free one; "
                  "[::1]:PORT for IPv6)")
      ->type_name("ADDRESS");
  addDataDirOption(*cmd, opts.dataDir);
  cmd->add_option("--store", opts.store,
                  "The store of kept encounters that the fight tracker reads and writes "
                  "(default: $BESTIARON_STORE, else $XDG_DATA_HOME/bestiaron/bestiaron.db)")
      ->type_name("FILE");
  cmd->add_flag("--token", opts.token,
                "Require the secret token of the printed URL even on loopback (always required "
                "on any other address)");
  cmd->footer(
      "On an address other than loopback, or with --token, the URL holds a random token, also\n"
      "printed as a QR code; requests without it are refused. One line per request on\n"
      "standard error. SIGINT or SIGTERM ends it once the requests in flight are answered.\n"
      "Exit status: 0 ended by a signal, 1 the address cannot be listened on, 2 a usage error.");
  return cmd;
}

// encode and decode take the same words: what to read, what to write.
CLI::App* addConvertCommand(CLI::App& app, ConvertOptions& opts, const char* name,
                            const char* description, const char* from, const char* fromHelp,
                            const char* to, const char* toHelp, const char* footer,
                            const char* exitStatus) {
  CLI::App* cmd = app.add_subcommand(name, description);
  cmd->add_option(from, opts.from, fromHelp)->required()->type_name(from);
  cmd->add_option(to, opts.to, toHelp)->required()->type_name(to);
  cmd->add_flag("--force", opts.force, "Replace the file to write if it exists already");
  cmd->footer(std::string(footer) +
              "In a source, bytes without a character of their own are an escape of hex byte\n"
              "pairs between ⟦ and ⟧, such as ⟦1A⟧ or ⟦82 A0⟧; an escape ending with 0D (CR), or\n"
              "the empty escape ⟦⟧, stands for the line end after it.\n"
              "The file is written through a temporary file in its folder and renamed, never over\n"
              "an existing file without --force; standard output says what was written.\n" +
              exitStatus);
  return cmd;
}

CLI::App* addEncodeCommand(CLI::App& app, ConvertOptions& opts) {
  return addConvertCommand(
      app, opts, "encode",
      "Make a creature file (Shift-JIS, CR LF) of a UTF-8 source written in any editor", "SOURCE",
      "The source to read: UTF-8, LF or CR LF line ends, with or without a byte order mark", "FILE",
      "The creature file to write",
      "What a creature file cannot hold (a character Shift-JIS lacks, bytes that are not\n"
      "UTF-8, a control character) is refused with its line, column and character, and\n"
      "nothing is written. What would be written is checked as `check` does, the findings\n"
      "on standard error with the source's lines: a fault (a record that would not load, no\n"
      "creature, more than 99) writes nothing and ends with 1; warnings alone do not.\n",
      "Exit status: 0 the file was written, 1 the source cannot be read or converted, would\n"
      "not load, or the file cannot be written (it exists, for instance), 2 a usage error.");
}

CLI::App* addDecodeCommand(CLI::App& app, ConvertOptions& opts) {
  return addConvertCommand(
      app, opts, "decode",
      "Make a readable UTF-8 source of a creature file; encode gives back the same file", "FILE",
      "The creature file to read", "SOURCE", "The source to write: UTF-8 with LF line ends",
      "Every byte comes back when the source is encoded again.\n",
      "Exit status: 0 the source was written, 1 the creature file cannot be read or the\n"
      "source cannot be written (it exists, for instance), 2 a usage error.");
}

CLI::App* addNewCommand(CLI::App& app, NewOptions& opts) {
  CLI::App* cmd = app.add_subcommand(
      "new",
      "Print the UTF-8 source of a creature to fill in: notes on every key, the body's "
      "locations, example weapons and skills; encode makes a file of it as it is");
  cmd->add_option("--body", opts.body,
                  "The body type, 1 to 27 (default 1, humanoid): its hit locations, as "
                  "`tables bodies` shows them")
      ->type_name("N")
      ->transform(decimalIn(1, 27));
  cmd->footer(
      "For instance: bestiaron new --body 5 > mine.txt, edit it, then bestiaron encode\n"
      "mine.txt ZX_1.ZXM.\n"
      "Exit status: 0 success, 1 the output could not be written, 2 a usage error.");
  return cmd;
}

// The interactive program's options given before a command are refused,
// with a usage error that shows where they go. Honouring them instead would
// not do: most mean nothing to a command (--color, --save-dir), and a command
// that takes one (--seed, --data-dir) would have two places for it, with
// "--seed 5 roll 1 1 --seed 6" to settle. As in git or apt, a command's
// options come after it. Kept apart from the commands, so that any option
// added to the interactive program is covered.
int refuseOptionsBeforeCommand(const CLI::App& app, std::ostream& err) {
  const std::vector<CLI::App*> commands = app.get_subcommands();
  if (commands.empty()) return kExitOk;
  const CLI::App& command = *commands.front();
  for (const CLI::Option* opt : app.get_options()) {
    if (opt->count() == 0) continue;
    const std::string name = opt->get_name();
    std::string given = name;
    for (const std::string& value : opt->results()) given += " " + shown(value);
    if (command.get_option_no_throw(name) != nullptr)
      err << "bestiaron: " << given << " goes after the command: bestiaron " << command.get_name()
          << " ... " << given << '\n';
    else
      err << "bestiaron: " << command.get_name() << " does not take " << name
          << ", an option of the interactive program (bestiaron without a command)\n";
    return kExitUsage;
  }
  return kExitOk;
}

// What a command line came to: the exit status of its command, and the
// command's name for the messages about its output.
struct CommandOutcome {
  int status = kExitOk;
  std::string command = "bestiaron";
};

// The program's options and commands on one CLI::App, with what each reads.
// The commands a command line needs built. Building CLI11's options for
// every command costs about 1.2 M instructions, more than most commands'
// own work; a line whose first word names a command, and whose other words
// name no command, is parsed as the same line would be with every command
// built (no other command's option can match), so only that one is made.
// Anything else (no command, an option first, a second command's name
// anywhere) gets every command, but --version alone: the program's help
// and its usage errors list them.
struct CommandsToBuild {
  std::string_view only;  // empty: every command

  bool wants(std::string_view name) const { return only.empty() || only == name; }
};

constexpr std::array<std::string_view, 18> kCommandNames = {
    "list",  "find", "check", "roll",   "stats",  "tables", "encode", "decode", "new",
    "serve", "keep", "show",  "forget", "rename", "export", "import", "track",  "encounters"};
constexpr std::array<std::string_view, 8> kStoreCommandNames = {
    "keep", "encounters", "show", "forget", "rename", "export", "import", "track"};

CommandsToBuild commandsFor(const std::vector<std::string>& args) {
  const auto isCommand = [](const std::string& word) {
    return std::find(kCommandNames.begin(), kCommandNames.end(), word) != kCommandNames.end();
  };
  // --version alone prints the version whatever else is built.
  if (args.size() == 1 && args.front() == "--version") return {"--version"};
  if (args.empty() || !isCommand(args.front())) return {};
  if (std::any_of(args.begin() + 1, args.end(), isCommand)) return {};
  const std::string_view first = args.front();
  const bool store = std::find(kStoreCommandNames.begin(), kStoreCommandNames.end(), first) !=
                     kStoreCommandNames.end();
  return {store ? std::string_view("store") : first};
}

class CommandLine {
 public:
  explicit CommandLine(CommandsToBuild build) {
    app_.formatter(std::make_shared<HelpFormatter>());
    // CLI11's messages quote what was typed (an unknown option, a --format
    // value): escaped before they reach the terminal.
    app_.failure_message([](const CLI::App* failed, const CLI::Error& e) {
      return shownLines(CLI::FailureMessage::simple(failed, e));
    });
    app_.require_subcommand(0, 1);
    app_.set_version_flag("--version", "bestiaron " BESTIARON_VERSION,
                          "Print the version and exit");
    addInteractiveOptions(app_, interactive_);
    // In the order the program's help lists them.
    if (build.wants("list")) list_.command = addListCommand(app_, list_.options);
    if (build.wants("find")) find_.command = addFindCommand(app_, find_.options);
    if (build.wants("check")) check_.command = addCheckCommand(app_, check_.options);
    if (build.wants("roll")) roll_.command = addRollCommand(app_, roll_.options);
    if (build.wants("stats")) stats_.command = addStatsCommand(app_, stats_.options);
    if (build.wants("tables")) tables_.command = addTablesCommand(app_, tables_.options);
    if (build.wants("encode")) encode_.command = addEncodeCommand(app_, encode_.options);
    if (build.wants("decode")) decode_.command = addDecodeCommand(app_, decode_.options);
    if (build.wants("new")) new_.command = addNewCommand(app_, new_.options);
    if (build.wants("store")) store_ = addStoreCommands(app_);
    if (build.wants("serve")) serve_.command = addServeCommand(app_, serve_.options);
  }

  // The words parsed and their command run: its exit status, and its name
  // for the messages about its output.
  CommandOutcome run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandOutcome outcome;
    try {
      std::vector<std::string> words(args.rbegin(), args.rend());  // CLI11 takes them last first
      app_.parse(words);
      if (!app_.get_subcommands().empty())
        outcome.command = app_.get_subcommands().front()->get_name();
      outcome.status = runParsed(out, err);
    } catch (const CLI::ParseError& e) {
      outcome.status = app_.exit(e, out, err) == 0 ? kExitOk : kExitUsage;
    } catch (const CreatureFileError& e) {
      reportCreatureFileError(err, e);
      outcome.status = kExitBadFile;
    }
    return outcome;
  }

 private:
  template <typename Options>
  struct Command {
    Options options;
    CLI::App* command = nullptr;
  };

  template <typename Options>
  static bool parsed(const Command<Options>& c) {
    return c.command != nullptr && c.command->parsed();
  }

  int runParsed(std::ostream& out, std::ostream& err) {
    if (const int refused = refuseOptionsBeforeCommand(app_, err)) return refused;
    if (parsed(list_)) return runList(list_.options, out);
    if (parsed(find_)) return runFind(find_.options, out, err);
    if (parsed(check_)) return runCheck(check_.options, out);
    if (parsed(stats_)) return runStats(stats_.options, out, err);
    if (parsed(tables_)) return runTables(tables_.options, out);
    if (parsed(encode_)) return runEncode(encode_.options, out, err);
    if (parsed(decode_)) return runDecode(decode_.options, out, err);
    if (parsed(new_)) return runNew(new_.options, out);
    if (store_)
      if (const auto status = runStoreCommand(*store_, out, err)) return *status;
    if (parsed(serve_)) return runServe(serve_.options, err);
    if (parsed(roll_)) {
      RollArguments& roll = roll_.options;
      if (roll.seedOption->count() > 0) roll.options.seed = roll.seed;
      if (roll.pngOption->count() > 0) roll.options.png = roll.png;
      if (roll.htmlOption->count() > 0) roll.options.html = roll.html;
      roll.options.countGiven = roll.countOption->count() > 0;
      return runRoll(roll.options, out, err);
    }
    return runInteractive(interactive_, err);
  }

  CLI::App app_{"Bestiaron: rolls individual creatures for a percentile-dice fantasy RPG.",
                "bestiaron"};
  InteractiveOptions interactive_;
  Command<ListOptions> list_;
  Command<FindOptions> find_;
  Command<CheckOptions> check_;
  Command<RollArguments> roll_;
  Command<StatsOptions> stats_;
  Command<TablesOptions> tables_;
  Command<ConvertOptions> encode_, decode_;
  Command<NewOptions> new_;
  std::shared_ptr<StoreCommandLine> store_;
  Command<ServeOptions> serve_;
};

}  // namespace

int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const CommandOutcome outcome = CommandLine(commandsFor(args)).run(args, out, err);
  return finishCommandOutput(outcome.status, out, err, outcome.command);
}

int runCommandLineWithEveryCommand(const std::vector<std::string>& args, std::ostream& out,
                                   std::ostream& err) {
  const CommandOutcome outcome = CommandLine(CommandsToBuild{}).run(args, out, err);
  return finishCommandOutput(outcome.status, out, err, outcome.command);
}

// Every command's standard output takes one path (flow/command_output.h).
int runCommandLine(int argc, char** argv) {
  StandardOutput output;
  return runCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}

}  // namespace bestiaron
