// Creature-file failures as one line of UTF-8 on standard error.
#include "flow/report.h"

#include "library/sjis.h"

namespace bestiaron {

void reportCreatureFileError(std::ostream& out, const CreatureFileError& e) {
  out << e.file();
  if (e.line() > 0) out << ':' << e.line();
  out << ": " << sjis::toUtf8(e.systemMessage());
  if (!e.creature().empty()) out << " [" << sjis::toUtf8(e.creature()) << ']';
  if (!e.detail().empty()) out << " (" << e.detail() << ')';
  out << '\n';
}

}  // namespace bestiaron
