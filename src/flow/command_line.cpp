// The command line of the bestiaron executable: its commands, options, help
// texts and usage errors. The one file that knows CLI11, whose headers cost
// more to compile than the rest of a command: every command's own code takes
// plain options (flow/commands.h).
#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <limits>

#include "bestiaron_version.h"
#include "flow/command_output.h"
#include "flow/commands.h"
#include "flow/file_problems.h"
#include "flow/help_text.h"
#include "flow/stats_command.h"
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
  // Passed both to column_width and to every twoColumns call here, so the lines built by these
  // overrides and the ones CLI11 lays out itself start their descriptions in the same column.
  static constexpr std::size_t kColumn = 22;  // where descriptions start
  HelpFormatter() { column_width(kColumn); }

  std::string make_option(const CLI::Option* opt, bool positional) const override {
    std::string left = "  " + make_option_name(opt, positional);
    // A positional gets no placeholder: its name, such as CREATURE, already says what goes there,
    // and a type name after it would print the word twice.
    if (!positional) left += make_option_opts(opt);
    return twoColumns(left, make_option_desc(opt), kColumn);
  }
  std::string make_option_opts(const CLI::Option* opt) const override {
    // A text set on the option itself wins over its type name; none of the options below sets one,
    // so in practice the type name decides.
    if (!opt->get_option_text().empty()) return " " + opt->get_option_text();
    if (opt->get_type_size() == 0) return "";  // a flag
    const std::string type = opt->get_type_name();
    // CLI11 joins the validators' descriptions to the type name with colons, so "MODE:{auto,...}"
    // is cut to "MODE". Without a colon find gives npos and substr keeps the whole name. A
    // type_name must therefore not contain a colon itself.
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
    // Each round removes one marker and so shortens the text, which ends the loop. The markers go
    // before the wrapping, so that the line breaks are worked out on the text that is really
    // shown.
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
  // CLI11 reads the returned string as the outcome: empty accepts the value, anything else is the
  // error message. The value comes by reference, so the function can also rewrite it before it is
  // converted. The bounds are captured by copy because the validator lives on after this call.
  return CLI::Validator(
      [min, max](std::string& value) -> std::string {
        const std::string range = std::to_string(min) + " to " + std::to_string(max);
        std::string_view digits = value;
        // The sign is remembered before it is stripped, since the digits alone no longer tell -5
        // from 5.
        const bool negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
          digits.remove_prefix(1);
        // Only one sign was removed, so "--5" still has a non-digit and is refused, as are "0x10",
        // "1.5" and " 7". An empty value or a lone sign leaves no digits and gets the same
        // message.
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
          return "expected a whole number from " + range + " in decimal digits, not \"" +
                 shown(value) + "\"";
        // Keeps at least one digit. "010" loses one zero and becomes "10"; in "000" no other digit
        // is found, npos is cut down to size minus 1, and "0" remains. The subtraction cannot wrap
        // because empty digits were refused above.
        digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size() - 1));
        std::uint64_t magnitude = 0;
        // from_chars reports an error when the digits exceed 64 bits, so an endless row of digits
        // ends up as out of range instead of wrapping to a small number. The digits were checked
        // above, so overflow is the one way left to fail.
        const bool fits =
            std::from_chars(digits.data(), digits.data() + digits.size(), magnitude).ec ==
            std::errc();
        // Compared without a sign, which holds only because both bounds are at least 0. A negative
        // value passes just as "-0", and only when min is 0: with 1 to 3, both "-0" and "-2" are
        // refused.
        const bool inRange =
            fits && magnitude <= static_cast<std::uint64_t>(max) &&
            (negative ? magnitude == 0 && min == 0 : magnitude >= static_cast<std::uint64_t>(min));
        if (!inRange) return shown(value) + " is not in " + range;
        // The plain form replaces what was typed: "+007" becomes "7" and "-0" becomes "0". The
        // digits are a view into value, so they are copied to a new string first and then
        // assigned.
        value = std::string(digits);
        return std::string();
      },
      "", "decimal");
}

// The seed, described alike wherever it is taken.
constexpr const char* kSeedHelp =
    "Start the random sequence from N, 0 to 4294967295, instead of the time of day: the same "
    "seed with the same choices rolls the same creatures";
// Shared by the --seed of the interactive program and of roll, so both accept the same numbers.
// The bounds are also written out in kSeedHelp, and the two have to change together.
const CLI::Validator kSeedRange = decimalIn(0, std::numeric_limits<std::uint32_t>::max());

// --data-dir DIR on `app`, bound to `dir` (default: $BESTIARON_DATA_DIR when
// set and not empty, else the current directory).
void addDataDirOption(CLI::App& app, std::filesystem::path& dir) {
  // Set before parsing, so that --data-dir replaces it.
  if (const char* fromEnvironment = std::getenv("BESTIARON_DATA_DIR");
      fromEnvironment != nullptr && *fromEnvironment != '\0')
    dir = fromEnvironment;
  // The option keeps a reference to dir, which must outlive the parse. A folder taken from the
  // environment does not count as a given option, so refuseOptionsBeforeCommand does not complain
  // about it when a command follows.
  app.add_option("--data-dir", dir,
                 "Folder holding ZX_1.ZXM to ZX_3.ZXM (default: $BESTIARON_DATA_DIR, else the "
                 "current folder)")
      ->type_name("DIR");
}

// --chaos on|off, on `app`.
void addChaosOption(CLI::App& app, std::string& chaos, const std::string& help) {
  // The match is exact, so "ON" or "yes" is a usage error. Callers can then compare the text with
  // "on" and take anything else as off.
  app.add_option("--chaos", chaos, help)->type_name("on|off")->check(CLI::IsMember({"on", "off"}));
}

// Puts these options on the program itself, not on a command; after a command name they are no
// longer looked up here. opts and chaos are filled in during the parse, so they have to live at
// least that long, and chaos is turned into a flag only afterwards, in parseAndRun.
void addInteractiveOptions(CLI::App& app, InteractiveOptions& opts, std::string& chaos) {
  addDataDirOption(app, opts.dataDir);
  // The transform runs before the conversion to the type of opts.seed, which therefore sees plain
  // digits only.
  app.add_option("--seed", opts.seed, kSeedHelp)->type_name("N")->transform(kSeedRange);
  // The choices of the check are repeated in the description because the help formatter drops the
  // validators' own notes; a new mode has to be added in both places.
  app.add_option("--color", opts.colour,
                 "Colours sent to the terminal: auto (default: what TERM, COLORTERM and NO_COLOR "
                 "say), truecolor, 256, 16 or none (reverse video only)")
      ->type_name("MODE")
      ->check(CLI::IsMember({"auto", "truecolor", "256", "16", "none"}));
  app.add_option("--save-dir", opts.saveDir,
                 "Folder where print/save writes its files (default: current folder)")
      ->type_name("DIR");
  addChaosOption(app, chaos,
                 "on (default): every individual gets chaos features; off: no chaos roll");
  app.footer(
      "Without a command Bestiaron starts the interactive generator (Enter, Esc, the cursor "
      "keys, PageDown for the next page and PageUp for the previous one).\n"
      "Exit status: 0 on leaving (also after a damaged creature file), 1 a creature file is "
      "missing or unreadable, or the system refused memory or a file descriptor, 2 a usage "
      "error, no terminal or one that cannot show the screen (TERM), 130 Ctrl-C.");
}

// --format FORMAT, one of `choices`.
void addFormatOption(CLI::App& cmd, std::string& format, const std::string& help,
                     const std::vector<std::string>& choices = {"text", "json"}) {
  // The default choices serve list, find, stats and tables; roll passes its own longer list. As
  // with --color, the choices do not appear in the help by themselves, so each caller names them
  // in its help text.
  cmd.add_option("--format", format, help)->type_name("FORMAT")->check(CLI::IsMember(choices));
}

// The returned command belongs to app; the caller keeps the pointer to ask after the parse whether
// this command was the one given. opts is bound by reference, as in the other add functions, and
// must stay in place until the command has run.
CLI::App* addListCommand(CLI::App& app, ListOptions& opts) {
  CLI::App* cmd = app.add_subcommand(
      "list",
      "List the creatures of one category: per creature its ID (its place in the file, from 1), "
      "a tab and its name, in UTF-8.");
  // The transform leaves one of "1", "2" and "3", so "02" is read as 2, while 0 and 4 are usage
  // errors before any file is opened.
  cmd->add_option("CATEGORY", opts.category, "Creature category: 1, 2 or 3 (ZX_1.ZXM to ZX_3.ZXM)")
      ->required()
      ->transform(decimalIn(1, 3));
  addDataDirOption(*cmd, opts.dataDir);
  addFormatOption(*cmd, opts.format, "text (default) or json: an array of {\"id\", \"name\"}");
  cmd->footer(
      "Only the names are read: a damaged record shows up when it is loaded (see `check`).\n"
      "Exit status: 0 success, 1 the creature file is missing or unreadable, 2 a usage error.");
  return cmd;
}

CLI::App* addFindCommand(CLI::App& app, FindOptions& opts) {
  CLI::App* cmd = app.add_subcommand(
      "find",
      "List every creature of the three files whose name holds TEXT: CATEGORY:ID, a tab and the "
      "name, in UTF-8");
  // Required, so `find` without a text stops as a usage error and does not reach runFind.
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
      "Exit status: 0 success, 1 no creature file could be read or the output was lost, 2 a\n"
      "usage error.");
  return cmd;
}

CLI::App* addCheckCommand(CLI::App& app, CheckOptions& opts) {
  CLI::App* cmd = app.add_subcommand(
      "check",
      "Check creature files: load every record and report each problem on standard output as "
      "\"FILE:LINE: message [creature] (detail)\".");
  // Not required: `check` alone parses too and leaves opts.files as it was, which is the case the
  // help describes as the three files in --data-dir.
  cmd->add_option(
         "FILE", opts.files,
         "Creature files to check (default: ZX_1.ZXM, ZX_2.ZXM and ZX_3.ZXM in --data-dir)")
      ->type_name("FILE");
  addDataDirOption(*cmd, opts.dataDir);
  // The limits named here (27 body types, 35 skills, 10000 dice, 99 creatures) are plain text, not
  // taken from the code that checks them, so a change to a limit has to be made here as well.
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
      "Exit status: 0 no fault found (warnings alone leave it 0), 1 a fault found or a file\n"
      "missing or unreadable, 2 a usage error.");
  return cmd;
}

// What the roll command reads before it becomes RollOptions: whether --seed,
// --png, --count and --html were given at all.
struct RollArguments {
  // Handed to runRoll in the end. Some options are bound straight to its members; the values below
  // wait outside it until parseAndRun copies them over.
  RollOptions options;
  // Wider than 32 bits signed, since the largest seed allowed is 4294967295. Its 0 says nothing
  // about whether --seed was given; seedOption does.
  std::int64_t seed = 0;
  std::filesystem::path png;
  // The starting text is the default: it stays when --chaos is absent.
  std::string chaos = "on";
  // The option pointers are null until addRollCommand has run, and they belong to the CLI11
  // program, so they are good only while that exists. Their count() has a meaning only after the
  // parse.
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

// Binds part of the options directly to args.options and part to the waiting fields of args, and
// records the pointers of those whose presence matters. args must not be moved or copied between
// this call and the end of the parse, or the parsed values would land in the old object.
CLI::App* addRollCommand(CLI::App& app, RollArguments& args) {
  RollOptions& options = args.options;
  CLI::App* cmd = app.add_subcommand(
      "roll", "Roll individuals of one or more creatures: creature sheets, JSON lines or a roster");
  // The words are taken as typed, without a validator: telling "1 5" from "1:5x2" or a name is
  // left to the code behind runRoll. Options can be told from them by their leading dashes.
  cmd->add_option("CREATURE", options.creatures,
                  "CATEGORY ID, or one or more of CATEGORY:ID or a name (or part of one), each "
                  "with an optional xCOUNT: 1:3x4 3:5x2")
      ->required();
  addDataDirOption(*cmd, options.dataDir);
  // Goes to args.seed and not into the options, so that "--seed 0" and no --seed at all remain
  // different cases.
  args.seedOption =
      cmd->add_option("--seed", args.seed, kSeedHelp)->type_name("N")->transform(kSeedRange);
  // The number goes straight into options.count, but the pointer is still needed: "--count 1" and
  // no --count give the same number, and only the option's count tells them apart. The upper bound
  // is that of int, so a larger number is refused here and not cut short in the conversion.
  args.countOption =
      cmd->add_option("--count", options.count,
                      "How many individuals of each creature to roll, K (default 1); not with "
                      "xCOUNT")
          ->type_name("K")
          ->transform(decimalIn(1, std::numeric_limits<int>::max()));
  // From 0, so that a skip of nothing can be written out; kMaxSkip is the largest accepted, and
  // anything above it is a usage error.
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
  // The list at the end replaces the default of text and json, so "text" is refused here: the
  // readable form of roll is called "sheet".
  addFormatOption(*cmd, options.format,
                  "sheet (default): the creature sheet as the screen shows it, then the whole "
                  "description; json: one JSON object per line; table: a roster, one line per "
                  "individual; markdown: the roster as Markdown tables; csv: every value, a row "
                  "per individual; html: a printable page",
                  {"sheet", "json", "table", "markdown", "csv", "html"});
  addChaosOption(*cmd, args.chaos,
                 "on (default): every individual gets chaos features; off: no chaos roll");
  addRollPageOption(*cmd, args);
  addExplainOption(*cmd, options.explain);
  cmd->footer(
      "Output is UTF-8; all individuals come from one random sequence, in the order given, and\n"
      "are numbered 1, 2, ... across the roll. A name is a creature's whole name or a part that\n"
      "only one name holds; `find TEXT` lists the names that hold TEXT. Sheets are separated by\n"
      "a line holding only a form feed; in JSON each line is one object.\n"
      "Exit status: 0 success, 1 a creature file is missing, unreadable or damaged, 2 a usage\n"
      "error (a name that matches no creature or several, with the candidates).");
  return cmd;
}

// What the stats command reads before it becomes StatsOptions.
struct StatsArguments {
  StatsOptions options;
  std::string chaos = "on";
};

CLI::App* addStatsCommand(CLI::App& app, StatsArguments& args) {
  CLI::App* cmd = app.add_subcommand(
      "stats", "Exact statistics of one creature: the distribution of every number of its sheet");
  // One word or two: "3:5" or a name is one, "3 5" is two. A third word is refused by the parser,
  // so a name with blanks in it that makes more than two words has to be quoted.
  cmd->add_option("CREATURE", args.options.creature,
                  "CATEGORY ID, CATEGORY:ID (category 1 to 3, ID from 1 as `list` shows it) or a "
                  "name, or a part of one that only one name holds")
      ->required()
      ->expected(1, 2);
  addDataDirOption(*cmd, args.options.dataDir);
  addChaosOption(*cmd, args.chaos,
                 "on (default): the chaos roll and its bonuses are part of the distributions; "
                 "off: no chaos roll");
  addFormatOption(*cmd, args.options.format,
                  "text (default): tables and histograms for an 80-column terminal; json: one "
                  "JSON object");
  cmd->footer(
      "Computed from the template's dice under the program's own arithmetic, not by sampling.\n"
      "Exit status: 0 success, 1 the creature file is missing, unreadable or damaged, 2 a usage "
      "error.");
  return cmd;
}

// Completes the options that the parse could not fill in directly: the on/off text becomes a flag.
// It has to come before runStats, which sees only args.options.
int runStatsArguments(StatsArguments& args) {
  args.options.chaos = args.chaos == "on";
  return runStats(args.options, std::cout, std::cerr);
}

CLI::App* addTablesCommand(CLI::App& app, TablesOptions& opts) {
  CLI::App* cmd = app.add_subcommand(
      "tables",
      "Print the built-in tables for writing creatures: body types, skills, category modifiers, "
      "damage bonus, strike ranks, chaos features");
  // Optional, and checked against the four words only when it is given; without it opts.section
  // keeps the value it started with.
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

// encode and decode take the same words: what to read, what to write.
CLI::App* addConvertCommand(CLI::App& app, ConvertOptions& opts, const char* name,
                            const char* description, const char* from, const char* fromHelp,
                            const char* to, const char* toHelp, const char* footer) {
  CLI::App* cmd = app.add_subcommand(name, description);
  // The same word serves as the name of the positional and as its type name, so the help and the
  // error messages call it alike: SOURCE then FILE for encode, FILE then SOURCE for decode.
  cmd->add_option(from, opts.from, fromHelp)->required()->type_name(from);
  cmd->add_option(to, opts.to, toHelp)->required()->type_name(to);
  cmd->add_flag("--force", opts.force, "Replace the file to write if it exists already");
  // The command's own footer comes first and has to end with a line feed, or its last sentence
  // would run into the shared text. It is made a std::string because two character pointers cannot
  // be added.
  cmd->footer(std::string(footer) +
              "In a source, bytes without a character of their own are an escape of hex byte\n"
              "pairs between ⟦ and ⟧, such as ⟦1A⟧ or ⟦82 A0⟧; an escape ending with 0D (CR), or\n"
              "the empty escape ⟦⟧, stands for the line end after it.\n"
              "The file is written through a temporary file in its folder and renamed, never over\n"
              "an existing file without --force; standard output says what was written.\n"
              "Exit status: 0 success, 1 the input cannot be read or converted or the output\n"
              "cannot be written (it exists, for instance), 2 a usage error.");
  return cmd;
}

// Differs from decode in its words and in the ConvertOptions it fills; which way the conversion
// goes is decided in parseAndRun, by which of the two commands was parsed.
CLI::App* addEncodeCommand(CLI::App& app, ConvertOptions& opts) {
  return addConvertCommand(
      app, opts, "encode",
      "Make a creature file (Shift-JIS, CR LF) of a UTF-8 source written in any editor", "SOURCE",
      "The source to read: UTF-8, LF or CR LF line ends, with or without a byte order mark", "FILE",
      "The creature file to write",
      "What a creature file cannot hold (a character Shift-JIS lacks, bytes that are not\n"
      "UTF-8, a control character) is refused with its line, column and character, and\n"
      "nothing is written.\n");
}

CLI::App* addDecodeCommand(CLI::App& app, ConvertOptions& opts) {
  return addConvertCommand(
      app, opts, "decode",
      "Make a readable UTF-8 source of a creature file; encode gives back the same file", "FILE",
      "The creature file to read", "SOURCE", "The source to write: UTF-8 with LF line ends",
      "Every byte comes back when the source is encoded again.\n");
}

// The interactive program's options given before a command are refused,
// with a usage error that shows where they go. Honouring them instead would
// not do: most mean nothing to a command (--color, --save-dir), and a command
// that takes one (--seed, --data-dir) would have two places for it, with
// "--seed 5 roll 1 1 --seed 6" to settle. As in git or apt, a command's
// options come after it. Kept apart from the commands, so that any option
// added to the interactive program is covered.
int refuseOptionsBeforeCommand(const CLI::App& app, std::ostream& err) {
  // Without an argument CLI11 gives the commands that were actually on the command line, not all
  // that exist. An empty list means the interactive program, whose options are then in their right
  // place.
  const std::vector<CLI::App*> commands = app.get_subcommands();
  if (commands.empty()) return kExitOk;
  const CLI::App& command = *commands.front();
  for (const CLI::Option* opt : app.get_options()) {
    // Counts what was typed, so defaults and the folder from the environment are passed over.
    if (opt->count() == 0) continue;
    const std::string name = opt->get_name();
    std::string given = name;
    for (const std::string& value : opt->results()) given += " " + shown(value);
    // Looks the option up by name in the command that was given. "--seed 5 roll 1 1" is told that
    // "--seed 5" goes after roll, which has a --seed of its own; "--color 16 list 1" is told that
    // list does not take --color.
    if (command.get_option_no_throw(name) != nullptr)
      err << "bestiaron: " << given << " goes after the command: bestiaron " << command.get_name()
          << " ... " << given << '\n';
    else
      err << "bestiaron: " << command.get_name() << " does not take " << name
          << ", an option of the interactive program (bestiaron without a command)\n";
    // Stops at the first option found, so one run reports one misplaced option even if several
    // were given.
    return kExitUsage;
  }
  return kExitOk;
}

// The command line parsed and its command run: the exit status. `command`
// is set to the name of the command, for the messages about its output.
int parseAndRun(int argc, char** argv, std::string& commandName) {
  CLI::App app{"Bestiaron: rolls individual creatures for a percentile-dice fantasy RPG.",
               "bestiaron"};
  app.formatter(std::make_shared<HelpFormatter>());
  // CLI11's messages quote what was typed (an unknown option, a --format
  // value): escaped before they reach the terminal.
  app.failure_message([](const CLI::App* failed, const CLI::Error& e) {
    return shownLines(CLI::FailureMessage::simple(failed, e));
  });
  app.require_subcommand(0, 1);
  app.set_version_flag("--version", "bestiaron " BESTIARON_VERSION, "Print the version and exit");
  InteractiveOptions interactive;
  std::string interactiveChaos = "on";
  ListOptions list;
  FindOptions find;
  CheckOptions check;
  RollArguments roll;
  StatsArguments stats;
  TablesOptions tables;
  ConvertOptions encode, decode;
  addInteractiveOptions(app, interactive, interactiveChaos);
  CLI::App* listCommand = addListCommand(app, list);
  CLI::App* findCommand = addFindCommand(app, find);
  CLI::App* checkCommand = addCheckCommand(app, check);
  CLI::App* rollCommand = addRollCommand(app, roll);
  CLI::App* statsCommand = addStatsCommand(app, stats);
  CLI::App* tablesCommand = addTablesCommand(app, tables);
  CLI::App* encodeCommand = addEncodeCommand(app, encode);
  CLI::App* decodeCommand = addDecodeCommand(app, decode);
  try {
    app.parse(argc, argv);
    if (!app.get_subcommands().empty()) commandName = app.get_subcommands().front()->get_name();
    if (const int refused = refuseOptionsBeforeCommand(app, std::cerr)) return refused;
    if (listCommand->parsed()) return runList(list, std::cout);
    if (findCommand->parsed()) return runFind(find, std::cout, std::cerr);
    if (checkCommand->parsed()) return runCheck(check, std::cout, std::cerr);
    if (statsCommand->parsed()) return runStatsArguments(stats);
    if (tablesCommand->parsed()) return runTables(tables, std::cout, std::cerr);
    if (encodeCommand->parsed()) return runEncode(encode, std::cout, std::cerr);
    if (decodeCommand->parsed()) return runDecode(decode, std::cout, std::cerr);
    if (rollCommand->parsed()) {
      if (roll.seedOption->count() > 0) roll.options.seed = roll.seed;
      if (roll.pngOption->count() > 0) roll.options.png = roll.png;
      if (roll.htmlOption->count() > 0) roll.options.html = roll.html;
      roll.options.countGiven = roll.countOption->count() > 0;
      roll.options.chaos = roll.chaos == "on";
      return runRoll(roll.options, std::cout, std::cerr);
    }
    interactive.chaos = interactiveChaos == "on";
    return runInteractive(interactive);
  } catch (const CLI::ParseError& e) {
    const int rc = app.exit(e);
    return rc == 0 ? kExitOk : kExitUsage;
  } catch (const CreatureFileError& e) {
    reportCreatureFileError(std::cerr, e);
    return kExitBadFile;
  }
}

}  // namespace

// Every command's standard output takes one path (flow/command_output.h):
// what it could not write is reported once, and ends it with status 1.
int runCommandLine(int argc, char** argv) {
  StandardOutput output;
  // The name used in messages when no command was given or the parse failed before one was known.
  std::string command = "bestiaron";
  const int status = parseAndRun(argc, argv, command);
  // Comes after the command has returned, when all its output has been handed over; the status
  // passes through here because lost output can still change it.
  return output.finish(status, command, std::cerr);
}

}  // namespace bestiaron
