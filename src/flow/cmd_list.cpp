// The `list` command: the creatures of one category, as text or JSON.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "flow/commands.h"
#include "library/creature_file.h"
#include "library/creature_file_bytes.h"
#include "library/creature_index.h"
#include "text/codec.h"

namespace bestiaron {

namespace {

struct ListOptions {
  int category = 0;
  std::filesystem::path dataDir;
  std::string format = "text";
};

void runList(const ListOptions& opts) {
  const CreatureIndex list =
      scanCreatureHeaders(CreatureFileBytes(creatureFilePath(opts.dataDir, opts.category)));
  if (opts.format == "json") {
    // Starting from an explicit array makes a file without creatures print "[]"; a
    // default-constructed json value would print "null".
    auto entries = nlohmann::json::array();
    for (int i = 1; i <= list.count(); ++i)
      entries.push_back({{"id", i}, {"name", sjis::toUtf8(list.creatureName(i))}});
    // dump() escapes control characters itself but throws on invalid UTF-8, so the names added
    // above must be valid.
    std::cout << entries.dump(2) << '\n';
    return;
  }
  // IDs run from 1 to count() inclusive, as in the JSON form, so both formats give a creature the
  // same ID.
  for (int i = 1; i <= list.count(); ++i)
    std::cout << i << '\t' << sjis::printableUtf8(list.creatureName(i)) << '\n';
}

}  // namespace

void addListCommand(CLI::App& app, CommandContext& ctx) {
  // CLI11 keeps references to these fields and fills them during parsing, after this function has
  // returned; the callback's copy of the pointer keeps them alive until then.
  auto opts = std::make_shared<ListOptions>();
  CLI::App* cmd = app.add_subcommand(
      "list",
      "List the creatures of one category: per creature its ID (its place in the file, from 1), "
      "a tab and its name, in UTF-8.");
  cmd->add_option("CATEGORY", opts->category, "Creature category: 1, 2 or 3 (ZX_1.ZXM to ZX_3.ZXM)")
      ->required()
      ->check(CLI::Range(1, 3));
  addDataDirOption(*cmd, opts->dataDir);
  cmd->add_option("--format", opts->format,
                  "text (default) or json: an array of {\"id\", \"name\"}")
      ->check(CLI::IsMember({"text", "json"}));
  cmd->footer(
      "Only the names are read: a damaged record shows up when it is loaded (see `check`).\n"
      "Exit status: 0 success, 1 the creature file is missing or unreadable, 2 a usage error.");
  // An exception from runList skips the status assignment, so kExitOk is set only after the whole
  // list was written to the stream.
  cmd->callback([opts, &ctx] {
    runList(*opts);
    ctx.status = kExitOk;
  });
}

}  // namespace bestiaron
