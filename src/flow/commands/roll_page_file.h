// `roll --html FILE`: the printable page written into FILE as the roll
// goes, beside the roll's own output on standard output, and never over an
// existing file.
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
  // Starts the file (a temporary beside it). When that fails, the roll goes
  // on without the page and finish() reports why.
  RollPageFile(const std::filesystem::path& file, const BuiltInTables& tables,
               HtmlPageContext context);
  // What the roll renders: `output` with the page beside it.
  RollRenderer& around(RollRenderer& output);
  // After the roll: the page under its name. Returns the exit status, with
  // the cause of a failure on `err`.
  int finish(std::ostream& err);

 private:
  std::filesystem::path file_;
  HtmlPageRenderer page_;
  std::optional<StreamedFile> stream_;
  std::optional<SaveError> failure_;
  std::optional<TeeRenderer> tee_;
};

// Tells on `err` why `file` (a picture or page of `roll`, `what` it is) was
// not saved: "already exists" for a name taken, else the step and cause.
void reportRollSaveError(const std::filesystem::path& file, const SaveError& error,
                         const char* what, std::ostream& err);

}  // namespace bestiaron
