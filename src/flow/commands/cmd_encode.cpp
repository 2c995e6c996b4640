// The `encode` command: a UTF-8 source into the creature file the program
// reads (Shift-JIS, CR LF), refused with line, column and character when
// the source holds what a creature file cannot, and refused with check's
// findings when what it would write does not load.
#include <ostream>
#include <sstream>
#include <string>

#include "flow/commands/command_output.h"
#include "flow/commands/commands.h"
#include "flow/commands/converted_file.h"
#include "flow/commands/file_problems.h"
#include "library/builtin_tables.h"
#include "library/creature_check.h"
#include "library/creature_index.h"
#include "library/creature_source.h"
#include "text/shown_text.h"

namespace bestiaron {

namespace {

// The lines of a creature file that are "nam:", each the start of a record.
std::size_t nameLines(std::string_view file) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < file.size();) {
    std::size_t end = file.find("\r\n", at);
    if (end == std::string_view::npos) end = file.size();
    if (file.substr(at, end - at) == "nam:") ++count;
    at = end + 2;
  }
  return count;
}

}  // namespace

// A file that would not load is never written, so that a mistake shows
// here, with the source's lines, and not at the table; a file that loads
// with warnings is written, and the warnings said. The lines of the file
// are the source's: every source line becomes one line of the file.
int runEncode(const ConvertOptions& options, std::ostream& out, std::ostream& err) {
  std::string source;
  if (!readInput(options.from, kMaxSourceBytes, source, "encode", err)) return kExitBadFile;
  std::string file;
  try {
    file = encodeCreatureSource(source);
  } catch (const CreatureSourceError& e) {
    // The form of a compiler's message, which editors jump to.
    err << shownText(options.from.string()) << ':' << e.line() << ':' << e.column() << ": "
        << e.what() << "; nothing was written\n";
    return kExitBadFile;
  }
  if (file.size() > kMaxCreatureFileBytes) {
    err << "encode: the creature file would be " << counted(file.size(), "byte", "bytes") << ", "
        << tooLargeMessage(kMaxCreatureFileBytes) << "; nothing was written\n";
    return kExitBadFile;
  }
  const std::size_t records = nameLines(file);
  if (records > static_cast<std::size_t>(kMaxCreatures)) {
    err << shownText(options.from.string()) << ": " << records << " creatures, more than the "
        << kMaxCreatures
        << " a creature file holds; nothing was written (put the others into another file)\n";
    return kExitBadFile;
  }
  const FileCheck checked =
      checkCreatureFile(MemoryBytes(options.from.string(), file), loadBuiltInTables());
  std::ostringstream findings;
  for (const CheckFinding& f : checked.findings)
    reportProblem(findings, f.file, f.line, f.message, f.creature, f.detail);
  if (checked.faults() > 0) {
    findings << shownText(options.from.string()) << ": "
             << counted(static_cast<std::size_t>(checked.faults()), "fault", "faults")
             << ", as `check` finds them: the file would not load as written, so nothing was "
                "written\n";
    err << findings.str();
    return kExitBadFile;
  }
  if (!writeOutput(options.to, file, options.force, "encode", err)) return kExitBadFile;
  err << findings.str();
  const int creatures = creaturesIn(file);
  std::ostringstream report;
  report << "wrote " << shownText(options.to.string()) << ": "
         << (creatures < 0 ? std::string("its last \"nam:\" line has no name line after it")
                           : counted(static_cast<std::size_t>(creatures), "creature", "creatures"))
         << ", " << counted(file.size(), "byte", "bytes") << " (Shift-JIS, CR LF)";
  if (checked.warnings() > 0)
    report << "; " << counted(static_cast<std::size_t>(checked.warnings()), "warning", "warnings")
           << " of check's";
  report << '\n';
  if (!writeReport(out, report.str())) return kExitBadFile;
  return kExitOk;
}

}  // namespace bestiaron
