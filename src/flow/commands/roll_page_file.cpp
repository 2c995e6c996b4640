// The page file of a roll, streamed through a temporary file.
#include "flow/commands/roll_page_file.h"

#include <ostream>

#include "flow/commands/commands.h"
#include "text/shown_text.h"

namespace bestiaron {

// Writes a roll's HTML page to a temporary file while the roll's own output goes on beside it. The
// calls go in order: construct, take the renderer from around, roll through it, then finish,
// without which the page never gets its name.
RollPageFile::RollPageFile(const std::filesystem::path& file, Existing existing)
    : stream_(file, existing) {}

RollRenderer& RollPageFile::around(RollRenderer& output, const BuiltInTables& tables,
                                   HtmlPageContext context) {
  page_.emplace(tables, std::move(context));
  // The callback holds this object's address, so the object must not move while the tee is used.
  tee_.emplace(output, *page_, [this](std::string_view block) {
    stream_.write(block);
    return true;
  });
  return *tee_;
}

void RollPageFile::finish() { stream_.commit(); }

void reportRollSaveError(const std::filesystem::path& file, const SaveError& error,
                         const char* what, std::ostream& err) {
  if (error.step() == SaveError::Step::Link && error.code() == std::errc::file_exists)
    err << "roll: " << shownText(file.string()) << " already exists; it was left as it is"
        << (std::string_view(what) == "page" ? " (--force replaces it)" : "") << '\n';
  else
    err << "roll: cannot write the " << what << ": " << error.what() << '\n';
}

}  // namespace bestiaron
