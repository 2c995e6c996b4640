// The UTF-8 source of a creature file and its conversion into the file the
// program reads: Shift-JIS (CP932) with CR LF line ends, the same kind of file
// a user writes by hand. The bundled files are made this way.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace bestiaron {

// A source that cannot become a creature file; line is 1-based.
class CreatureSourceError : public std::runtime_error {
 public:
  CreatureSourceError(std::uint32_t line, const std::string& what)
      : std::runtime_error(what), line_(line) {}
  std::uint32_t line() const { return line_; }

 private:
  std::uint32_t line_;
};

// UTF-8 with LF line ends to Shift-JIS with CR LF line ends. A last line
// without LF stays without a line end. Refuses a byte order mark, a CR, a
// Ctrl-Z (1Ah, which ends a creature file where it stands), bytes that are
// not UTF-8 and characters that CP932 lacks.
std::string encodeCreatureSource(std::string_view utf8);

}  // namespace bestiaron
