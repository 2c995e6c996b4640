// The `encode` command: a UTF-8 source into the creature file the program
// reads (Shift-JIS, CR LF), refused with line, column and character when
// the source holds what a creature file cannot.
#include <ostream>
#include <sstream>
#include <string>

#include "flow/command_output.h"
#include "flow/commands.h"
#include "flow/converted_file.h"
#include "library/creature_source.h"
#include "text/shown_text.h"

namespace bestiaron {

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
  if (!writeOutput(options.to, file, options.force, "encode", err)) return kExitBadFile;
  const int creatures = creaturesIn(file);
  std::ostringstream report;
  report << "wrote " << shownText(options.to.string()) << ": "
         << (creatures < 0 ? std::string("its last \"nam:\" line has no name line after it")
                           : counted(static_cast<std::size_t>(creatures), "creature", "creatures"))
         << ", " << counted(file.size(), "byte", "bytes") << " (Shift-JIS, CR LF)\n";
  if (!writeReport(out, report.str(), err, "encode")) return kExitBadFile;
  return kExitOk;
}

}  // namespace bestiaron
