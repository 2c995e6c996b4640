// The session and the view of it the sheet takes.
#include "flow/session/session.h"

#include <utility>

namespace bestiaron {

Session::Session(KeySource& keySource, SessionOptions sessionOptions)
    : options(std::move(sessionOptions)), keys(keySource) {}

SheetData sheetOf(const Session& session, const ShownIndividual& shown) {
  return SheetData{shown.kind, shown.roll.report, session.tables};
}

}  // namespace bestiaron
