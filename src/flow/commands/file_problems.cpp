// Creature-file problems as lines of UTF-8.
#include "flow/commands/file_problems.h"

#include "flow/commands/command_error.h"
#include "text/codec.h"
#include "text/shown_text.h"

namespace bestiaron {

void reportProblem(std::ostream& out, std::string_view file, std::uint32_t line,
                   std::string_view message, std::string_view creature, std::string_view detail) {
  out << shownText(file);
  if (line > 0) out << ':' << line;
  out << ": " << sjis::printableUtf8(message);
  if (!creature.empty()) out << " [" << sjis::printableUtf8(creature) << ']';
  // The detail is English, but it may quote bytes of the file.
  if (!detail.empty()) out << " (" << sjis::printableUtf8(detail) << ')';
  out << '\n';
}

void reportCreatureFileError(std::ostream& out, const CreatureFileError& e) {
  reportProblem(out, e.file(), e.line(), e.systemMessage(), e.creature(), e.detail());
}

void CommandError::report(std::string_view command, std::ostream& err) const {
  if (file_)
    reportCreatureFileError(err, *file_);
  else
    err << command << ": " << message_ << '\n';
}

}  // namespace bestiaron
