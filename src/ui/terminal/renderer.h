// Turns the screen model into the bytes a UTF-8 terminal needs to show it at
// its top-left corner. Pure: it keeps what the terminal shows (a front buffer)
// and where its cursor and colours are, and returns each frame as one string,
// holding only the cells that changed since the last one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/screen/screen.h"
#include "ui/terminal/terminal_colours.h"

namespace bestiaron {

class Renderer {
 public:
  // `height` is the number of rows sent: 25, or 24 on a terminal of 24 rows
  // (row 25 holds nothing of the system but the lower edge of the panel).
  // `mode` is resolved already (resolveColourMode); Auto is taken as 16 colours.
  explicit Renderer(ColourMode mode, int height = kScreenRows);

  void setHeight(int height);  // also forces a full redraw

  // Forget what the terminal shows: the next frame clears it and sends every cell.
  void invalidate();

  // The bytes of one frame, ending with one BEL for each beep of `screen`
  // since the last frame. Empty when nothing changed.
  std::string render(const Screen& screen);

  // Beeps of `screen` that no frame has sounded yet.
  unsigned pendingBeeps(const Screen& screen) const;

 private:
  // How a terminal cell came to show what it shows.
  enum class Part : std::uint8_t {
    Unknown,   // not sent since the terminal was cleared
    Single,    // a one-column character
    WideLead,  // the two halves of a character every terminal draws two columns wide
    WideTrail,
    DanceLead,  // an ambiguous-width character and the blank written beside it
    DanceTrail,
  };
  struct Shown {
    char32_t glyph = 0;
    Part part = Part::Unknown;
    TermColour fg = 0, bg = 0;
    bool operator==(const Shown&) const = default;
  };
  using Row = std::array<Shown, kScreenColumns>;

  Row wanted(const Screen& screen, int row) const;
  void drawRow(const Row& want, int row);
  void moveTo(int row, int column);
  void setColours(TermColour fg, TermColour bg);
  void put(char32_t glyph, int column, int width);

  ColourMode mode_;
  int height_;
  std::vector<Row> front_;
  bool cleared_ = false;  // the next frame must clear the terminal first
  unsigned beeps_ = 0;
  // The terminal's cursor (0 = not known) and colours (kUnset = not known).
  int cursorRow_ = 0, cursorColumn_ = 0;
  TermColour fg_, bg_;
  std::array<TermColour, 8> text_{};      // text colours 0-7 as sent
  std::array<TermColour, 16> palette_{};  // the palette entries as sent
  std::array<int, 16> paletteCodes_ = {-1, -1, -1, -1, -1, -1, -1, -1,
                                       -1, -1, -1, -1, -1, -1, -1, -1};  // ... and their codes
  std::string out_;
};

// The rows of `screen` that hold more than blanks, as UTF-8 with trailing
// blanks removed and undecodable bytes shown as on the terminal: for printing
// the last screen on the normal screen when the program ends.
std::vector<std::string> nonBlankRows(const Screen& screen);

}  // namespace bestiaron
