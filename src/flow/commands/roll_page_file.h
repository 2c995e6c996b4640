// `roll --html FILE`: the printable page written into FILE as the roll
// goes, beside the roll's own output on standard output; never over an
// existing file unless --force says so.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>

#include "files/save_file.h"
#include "report/render/html_renderer.h"
#include "report/render/tee_renderer.h"

namespace bestiaron {

class RollPageFile {
 public:
  // Starts the file (its temporary), before any other work of the roll.
  // Throws SaveError: the name is taken (without Existing::Replace) or no
  // file can be made there.
  RollPageFile(const std::filesystem::path& file, Existing existing);
  // What the roll renders: `output` with the page beside it. The first
  // block that cannot be written throws SaveError, which ends the roll; the
  // temporary goes with this object.
  RollRenderer& around(RollRenderer& output, const BuiltInTables& tables, HtmlPageContext context);
  // After the roll: the page under its name. Throws SaveError.
  void finish();

 private:
  StreamedFile stream_;
  std::optional<HtmlPageRenderer> page_;
  std::optional<TeeRenderer> tee_;
};

// Tells on `err` why `file` (a picture or page of `roll`, `what` it is) was
// not saved: "already exists" for a name taken, else the step and cause.
void reportRollSaveError(const std::filesystem::path& file, const SaveError& error,
                         const char* what, std::ostream& err);

}  // namespace bestiaron
