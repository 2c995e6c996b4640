// The `check` command: loads every record of each creature file, reports
// each problem as "FILE:LINE: message [creature] (detail)" with what to do
// about it, and ends with one line that counts files, creatures, faults and
// warnings.
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "flow/commands/command_output.h"
#include "flow/commands/commands.h"
#include "flow/commands/file_problems.h"
#include "flow/session/saved_sheet.h"
#include "library/builtin_tables.h"
#include "library/creature_check.h"
#include "library/creature_file_bytes.h"
#include "text/utf8.h"

namespace bestiaron {

namespace {

// A path a command can show as it is: UTF-8 without control characters.
bool showable(const std::string& path) {
  for (std::size_t i = 0; i < path.size();) {
    const long cp = utf8::decode(path, i);
    if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) return false;
  }
  return true;
}

// A file name as a word of a command: quoted, and never read as an option.
std::string pathWord(const std::filesystem::path& path) {
  const std::string text = path.string();
  return shellWord(!text.empty() && text[0] == '-' ? "./" + text : text);
}

// The UTF-8 source a file should be kept as: beside it, with the extension
// .txt, under a name no file has yet.
std::filesystem::path sourceNameFor(const std::filesystem::path& file) {
  const std::filesystem::path stem = file.parent_path() / file.stem();
  for (int n = 1; n < 100; ++n) {
    std::filesystem::path candidate = stem;
    candidate += (n == 1 ? "" : "-" + std::to_string(n)) + std::string(".txt");
    std::error_code ec;
    if (candidate != file &&
        !std::filesystem::exists(std::filesystem::symlink_status(candidate, ec)))
      return candidate;
  }
  return std::filesystem::path(file) += ".txt";
}

// The commands that turn a file in the wrong form into a creature file.
std::string remedyCommand(const CheckFinding& f) {
  if (f.remedy == CheckFinding::Remedy::None || !showable(f.file)) return {};
  const char* path = std::getenv("PATH");
  const std::string program = programCommand(runningExecutable(), path != nullptr ? path : "");
  const std::filesystem::path file = f.file;
  const std::string source = pathWord(sourceNameFor(file));
  if (f.remedy == CheckFinding::Remedy::EncodeAsSource)
    return "mv " + pathWord(file) + " " + source + " && " + program + " encode " + source + " " +
           pathWord(file);
  return "iconv -f CP932 -t UTF-8 " + pathWord(file) + " > " + source + " && " + program +
         " encode --force " + source + " " + pathWord(file);
}

void reportFinding(std::ostream& out, const CheckFinding& f) {
  const std::string command = remedyCommand(f);
  if (command.empty()) {
    reportProblem(out, f.file, f.line, f.message, f.creature, f.detail);
    return;
  }
  // The command holds the file's name as it is, so it does not go through
  // the detail, which is Shift-JIS.
  std::ostringstream line;
  reportProblem(line, f.file, f.line, f.message, f.creature, f.detail);
  std::string text = line.str();
  text.pop_back();  // its line end
  out << text << " (to mend it, run: " << command << ")\n";
}

}  // namespace

// kExitBadFile when some file has a fault; warnings alone leave it kExitOk.
int runCheck(const CheckOptions& opts, std::ostream& out) {
  std::vector<CreatureFileBytes> files(opts.files.begin(), opts.files.end());
  if (files.empty())
    for (int category = 1; category <= 3; ++category)
      files.push_back(creatureFileIn(opts.dataDir, category));
  const BuiltInTables tables = loadBuiltInTables();
  // Held until the end: a few lines a record at most, and the output is
  // written at once.
  std::ostringstream report;
  std::size_t creatures = 0, faults = 0, warnings = 0;
  for (const auto& file : files) {
    const FileCheck result = checkCreatureFile(file, tables);
    for (const CheckFinding& f : result.findings) reportFinding(report, f);
    creatures += static_cast<std::size_t>(result.creatures);
    faults += static_cast<std::size_t>(result.faults());
    warnings += static_cast<std::size_t>(result.warnings());
  }
  report << counted(files.size(), "file", "files") << ", "
         << counted(creatures, "creature", "creatures") << ": "
         << counted(faults, "fault", "faults") << ", " << counted(warnings, "warning", "warnings")
         << '\n';
  if (!writeReport(out, report.str())) return kExitBadFile;
  return faults > 0 ? kExitBadFile : kExitOk;
}

}  // namespace bestiaron
