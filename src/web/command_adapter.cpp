// Words into the commands' options (flow/commands.h) and their run.
#include "web/command_adapter.h"

#include <sstream>

#include "flow/commands.h"
#include "flow/file_problems.h"
#include "flow/stats_command.h"
#include "library/creature_file_error.h"

namespace bestiaron::web {

namespace {

struct Words {
  std::string command;
  std::vector<std::pair<std::string, std::string>> options;  // a flag has no value
  std::vector<std::string> positionals;
  bool flag(const std::string& name) const {
    for (const auto& [n, v] : options)
      if (n == name) return true;
    return false;
  }
  std::string value(const std::string& name, const std::string& otherwise) const {
    for (const auto& [n, v] : options)
      if (n == name) return v;
    return otherwise;
  }
};

// The routes make only these options; each but --explain takes a value.
Words readWords(const std::vector<std::string>& words) {
  Words w;
  if (words.empty()) return w;
  w.command = words.front();
  std::size_t k = 1;
  for (; k < words.size() && words[k] != "--"; ++k) {
    if (words[k] == "--explain" || k + 1 == words.size())
      w.options.emplace_back(words[k], "");
    else
      w.options.emplace_back(words[k], words[k + 1]), ++k;
  }
  if (k < words.size()) w.positionals.assign(words.begin() + static_cast<long>(k) + 1, words.end());
  return w;
}

int run(const Words& w, const std::filesystem::path& dataDir, std::ostream& out,
        std::ostream& err) {
  if (w.command == "roll") {
    RollOptions o;
    o.creatures = w.positionals;
    o.dataDir = dataDir;
    if (w.flag("--seed")) o.seed = std::stoll(w.value("--seed", "0"));
    if (w.flag("--count")) {
      o.count = std::stoll(w.value("--count", "1"));
      o.countGiven = true;
    }
    o.format = w.value("--format", "sheet");
    o.chaos = w.value("--chaos", "on") == "on";
    o.explain = w.flag("--explain");
    return runRoll(o, out, err);
  }
  if (w.command == "stats") {
    StatsOptions o;
    o.creature = w.positionals;
    o.dataDir = dataDir;
    o.chaos = w.value("--chaos", "on") == "on";
    o.format = w.value("--format", "text");
    return runStats(o, out, err);
  }
  if (w.command == "find") {
    FindOptions o;
    o.text = w.positionals.empty() ? std::string() : w.positionals.front();
    o.dataDir = dataDir;
    o.format = w.value("--format", "text");
    return runFind(o, out, err);
  }
  if (w.command == "list") {
    ListOptions o;
    o.category = w.positionals.empty() ? 0 : std::stoi(w.positionals.front());
    o.dataDir = dataDir;
    o.format = w.value("--format", "text");
    return runList(o, out);
  }
  err << "bestiaron: no command " << w.command << '\n';
  return kExitUsage;
}

}  // namespace

CommandResult runCommandWords(const std::vector<std::string>& words,
                              const std::filesystem::path& dataDir) {
  std::ostringstream out, err;
  CommandResult result;
  try {
    result.status = run(readWords(words), dataDir, out, err);
  } catch (const CreatureFileError& e) {
    // As the command line reports it, at its top.
    reportCreatureFileError(err, e);
    result.status = kExitBadFile;
  }
  result.out = std::move(out).str();
  result.err = std::move(err).str();
  return result;
}

}  // namespace bestiaron::web
