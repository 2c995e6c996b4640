// Creature-file failures and the system's messages for them.
#include "library/creature_file_error.h"

#include <utility>

#include "text/codec.h"

namespace bestiaron {

namespace {

std::string whatText(CreatureFileError::Kind kind, const std::string& file,
                     const std::string& detail) {
  switch (kind) {
    case CreatureFileError::Kind::Damaged:
      return file + ": damaged creature record: " + detail;
    case CreatureFileError::Kind::NotFound:
      return file + ": file not found";
    case CreatureFileError::Kind::EndOfFile:
      return file + ": end of file inside a record: " + detail;
    case CreatureFileError::Kind::Unreadable:
      return file + ": cannot read: " + detail;
  }
  return file;
}

}  // namespace

CreatureFileError::CreatureFileError(Kind kind, std::string file, std::uint32_t line,
                                     std::string creature, std::string detail)
    : std::runtime_error(whatText(kind, file, detail)),
      kind_(kind),
      file_(std::move(file)),
      line_(line),
      creature_(std::move(creature)),
      detail_(std::move(detail)) {}

const std::string& CreatureFileError::systemMessage() const {
  // Converted once: `check` tells one for every damaged record.
  static const std::string damaged = sjis::lit("このクリーチャーファイルは異常です。");
  static const std::string notFound = sjis::lit("ファイルが見つかりません(ERR=53)");
  static const std::string endOfFile = sjis::lit("ファイルの終わりに達しました(ERR=62)");
  switch (kind_) {
    case Kind::Damaged:
      return damaged;
    case Kind::EndOfFile:
      return endOfFile;
    case Kind::NotFound:
    case Kind::Unreadable:
      // A directory or a file without read permission: the old system could
      // only say that the file was not there to be read.
      return notFound;
  }
  return notFound;
}

}  // namespace bestiaron
