// A text of a report: the Shift-JIS bytes the creature file or the rules
// hold, and their UTF-8 form (undecodable bytes as U+FFFD), made in this one
// place when the text is set. Renderers that show texts otherwise (the screen,
// standard output) convert the Shift-JIS bytes themselves.
#pragma once

#include <string>
#include <string_view>

#include "text/codec.h"

namespace bestiaron {

class ReportText {
 public:
  ReportText() = default;
  explicit ReportText(std::string_view shiftJis) { assign(shiftJis); }

  // Reuses the room of the strings already held: no allocation once they
  // have held a text as long.
  void assign(std::string_view shiftJis) {
    sjis_.assign(shiftJis);
    utf8_.clear();
    sjis::appendUtf8(utf8_, shiftJis);
  }

  // A text whose UTF-8 form is known already (made once for many reports).
  void assign(std::string_view shiftJis, std::string_view utf8) {
    sjis_.assign(shiftJis);
    utf8_.assign(utf8);
  }

  const std::string& sjis() const { return sjis_; }
  const std::string& utf8() const { return utf8_; }

 private:
  std::string sjis_;
  std::string utf8_;
};

}  // namespace bestiaron
