// The page file of a roll, streamed through a temporary file.
#include "flow/commands/roll_page_file.h"

#include <ostream>

#include "flow/commands/commands.h"

namespace bestiaron {

RollPageFile::RollPageFile(const std::filesystem::path& file, const BuiltInTables& tables,
                           HtmlPageContext context)
    : file_(file), page_(tables, std::move(context)) {
  try {
    stream_.emplace(file);
  } catch (const SaveError& e) {
    failure_ = e;
  }
}

RollRenderer& RollPageFile::around(RollRenderer& output) {
  if (!stream_) return output;
  // A failed block is kept for finish(); an interrupted one ends the roll
  // (the signal that waits is to end the program once the file is gone).
  tee_.emplace(output, page_, [this](std::string_view block) {
    try {
      stream_->write(block);
      return true;
    } catch (const SaveError& e) {
      if (e.code() == std::errc::interrupted) throw;
      failure_ = e;
      return false;
    }
  });
  return *tee_;
}

int RollPageFile::finish(std::ostream& err) {
  try {
    if (!failure_ && stream_) stream_->commit();
  } catch (const SaveError& e) {
    failure_ = e;
  }
  stream_.reset();
  if (!failure_) return kExitOk;
  reportRollSaveError(file_, *failure_, "page", err);
  return kExitBadFile;
}

void reportRollSaveError(const std::filesystem::path& file, const SaveError& error,
                         const char* what, std::ostream& err) {
  if (error.step() == SaveError::Step::Link && error.code() == std::errc::file_exists)
    err << "roll: " << file.string() << " already exists; it was left as it is\n";
  else
    err << "roll: cannot write the " << what << ": " << error.what() << '\n';
}

}  // namespace bestiaron
