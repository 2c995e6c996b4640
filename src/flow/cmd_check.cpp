// The `check` command: loads every record of each creature file and reports
// each problem as "FILE:LINE: message [creature] (detail)".
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "flow/commands.h"
#include "flow/file_problems.h"
#include "library/builtin_tables.h"
#include "library/creature_check.h"
#include "library/creature_file_bytes.h"

namespace bestiaron {

// kExitBadFile when some file had a problem.
int runCheck(const CheckOptions& opts, std::ostream& out) {
  std::vector<std::filesystem::path> files(opts.files.begin(), opts.files.end());
  if (files.empty())
    for (int category = 1; category <= 3; ++category)
      files.push_back(creatureFilePath(opts.dataDir, category));
  const BuiltInTables tables = loadBuiltInTables();
  bool problems = false;
  for (const auto& file : files) {
    for (const CheckFinding& f : checkCreatureFile(CreatureFileBytes(file), tables)) {
      reportProblem(out, f.file, f.line, f.message, f.creature, f.detail);
      problems = true;
    }
  }
  out.flush();
  return problems ? kExitBadFile : kExitOk;
}

}  // namespace bestiaron
