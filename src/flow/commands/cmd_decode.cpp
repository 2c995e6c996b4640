// The `decode` command: a creature file into a readable UTF-8 source with LF
// line ends, in which every byte without a character of its own is an
// escape ⟦…⟧, so that `encode` gives back the same file byte for byte.
#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>

#include "flow/commands/command_output.h"
#include "flow/commands/commands.h"
#include "flow/commands/converted_file.h"
#include "library/creature_source.h"
#include "text/shown_text.h"

namespace bestiaron {

int runDecode(const ConvertOptions& options, std::ostream& out, std::ostream& err) {
  std::string file;
  if (!readInput(options.from, kMaxCreatureFileBytes, file, "decode", err)) return kExitBadFile;
  const DecodedSource source = decodeCreatureFile(file);
  if (!writeOutput(options.to, source.text, options.force, "decode", err)) return kExitBadFile;
  const int creatures = creaturesIn(file);
  const auto lines =
      static_cast<std::size_t>(std::count(source.text.begin(), source.text.end(), '\n'));
  std::ostringstream report;
  report << "wrote " << shownText(options.to.string()) << ": "
         << (creatures < 0 ? std::string("a file whose last \"nam:\" line has no name line")
                           : counted(static_cast<std::size_t>(creatures), "creature", "creatures"))
         << ", " << counted(lines, "line", "lines") << ", "
         << counted(source.text.size(), "byte", "bytes") << " (UTF-8, LF)";
  if (source.escapes > 0)
    report << "; " << counted(source.escapes, "escape", "escapes")
           << " ⟦…⟧ for bytes without a character of their own";
  report << '\n';
  if (!writeReport(out, report.str())) return kExitBadFile;
  return kExitOk;
}

}  // namespace bestiaron
