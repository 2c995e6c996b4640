// Failures of reading a creature file, raised where they happen and handled
// once, at the top of the program.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace bestiaron {

class CreatureFileError : public std::runtime_error {
 public:
  enum class Kind {
    Damaged,  // a record that breaks the format: "このクリーチャーファイルは異常です。"
    NotFound,  // the file cannot be opened: "ファイルが見つかりません(ERR=53)"
    EndOfFile,  // the file ends inside a record: "ファイルの終わりに達しました(ERR=62)"
    Unreadable,  // a directory, no permission, an I/O error
  };

  // file: the path; line: 1-based line where it went wrong (0 if none);
  // creature: the creature's name in Shift-JIS (may be empty);
  // detail: what was expected, in English, for `check` and standard error;
  // it may quote bytes of the file, so it is Shift-JIS like every text.
  CreatureFileError(Kind kind, std::string file, std::uint32_t line, std::string creature,
                    std::string detail);

  Kind kind() const { return kind_; }
  const std::string& file() const { return file_; }
  std::uint32_t line() const { return line_; }
  const std::string& creature() const { return creature_; }
  const std::string& detail() const { return detail_; }

  // The system's own message for this failure, Shift-JIS.
  const std::string& systemMessage() const;

 private:
  Kind kind_;
  std::string file_;
  std::uint32_t line_;
  std::string creature_;
  std::string detail_;
};

}  // namespace bestiaron
