// The diff renderer: screen model -> escape sequences and UTF-8.
#include "ui/terminal/renderer.h"

#include "text/sjis.h"
#include "text/utf8.h"

namespace bestiaron {

namespace {

// A foreground nobody sees (the glyph is a blank), and a colour the
// terminal's state has not been told yet.
constexpr TermColour kAnyColour = 0xFFFFFFFF;
constexpr TermColour kUnset = 0xFFFFFFFE;

// What one cell of the model shows: its character (a two-byte character at
// its first column) and how many columns that takes.
struct Glyph {
  char32_t cp = ' ';
  int width = 1;
  bool ambiguous = false;
};

// Inline: called for every cell of every frame, and a call returns the Glyph
// through the stack, where its bool, stored as a byte and loaded back with its
// neighbours, stalls the load (a store-forwarding stall: half the frame's time).
// Control bytes never reach the terminal: they show "?", as a byte that is
// no character of its own does.
inline Glyph glyphAt(const Screen& screen, int row, int column) {
  const sjis::CharInfo c = screen.characterAt(row, column);
  if (!c.isPair()) return {c.shown(), 1, false};
  return {
      c.shown(), 2,
      c.kind == sjis::CharKind::Pair &&
          sjis::isAmbiguousWidth(screen.cell(row, column).byte, screen.cell(row, column + 1).byte)};
}

// The background of a cell is the graphics colour of the dot at its centre,
// (8(c-1)+4, 16(r-1)+8). A rectangle that covers half a cell (the lower panel
// begins halfway down row 18 and ends halfway down row 25) therefore shows in
// the cells whose centre it covers: the panel is rows 18-24, columns 2-79.
int backgroundEntry(const Screen& screen, int row, int column) {
  return screen.dot(8 * (column - 1) + 4, 16 * (row - 1) + 8);
}

}  // namespace

Renderer::Renderer(ColourMode mode, int height)
    : mode_(mode == ColourMode::Auto ? ColourMode::Colours16 : mode),
      height_(height < kScreenRows ? kScreenRows - 1 : kScreenRows),
      front_(kScreenRows),
      fg_(kUnset),
      bg_(kUnset) {
  for (int i = 0; i < 8; ++i) text_[static_cast<std::size_t>(i)] = textTermColour(mode_, i);
  invalidate();
}

void Renderer::setHeight(int height) {
  height_ = height < kScreenRows ? kScreenRows - 1 : kScreenRows;
  invalidate();
}

void Renderer::invalidate() {
  cleared_ = true;
  for (Row& row : front_) row.fill(Shown{});
}

Renderer::Row Renderer::wanted(const Screen& screen, int row) const {
  auto colours = [&](int column, bool blank, Shown& s) {
    const int colour = screen.cell(row, column).colour;
    const TermColour graphics =
        palette_[static_cast<std::size_t>(backgroundEntry(screen, row, column))];
    const TermColour own = text_[static_cast<std::size_t>(colour & 7)];
    // Plain: the colour's strokes over the graphics. Reverse: the cell is
    // filled with the colour and the strokes show the graphics through.
    s.fg = isReverse(colour) ? graphics : own;
    s.bg = isReverse(colour) ? own : graphics;
    if (blank) s.fg = kAnyColour;
  };

  Row out;
  for (int c = 1; c <= kScreenColumns;) {
    const Glyph g = glyphAt(screen, row, c);
    Shown& s = out[static_cast<std::size_t>(c - 1)];
    s.glyph = g.cp;
    colours(c, g.cp == ' ', s);
    if (g.width == 1) {
      s.part = Part::Single;
      ++c;
      continue;
    }
    Shown& t = out[static_cast<std::size_t>(c)];
    if (g.ambiguous) {
      // The blank beside an ambiguous character keeps its own cell's colours:
      // it is what a terminal drawing the character one column wide shows there.
      s.part = Part::DanceLead;
      t = Shown{' ', Part::DanceTrail, 0, 0};
      colours(c + 1, true, t);
    } else {
      // A terminal gives a wide character one set of colours for both columns.
      s.part = Part::WideLead;
      t = s;
      t.part = Part::WideTrail;
    }
    c += 2;
  }
  return out;
}

// Two-column characters, by what the terminal shows and what is wanted:
//
//   terminal shows       | wanted             | sent
//   ---------------------+--------------------+---------------------------------------
//   anything             | wide character     | the glyph at its first column; the
//                        |                    | cursor moves two columns
//   anything             | ambiguous char     | a blank at its second column, back to
//                        |                    | the first, the glyph; the cursor is then
//                        |                    | at one column or two on, so it is moved
//                        |                    | explicitly before the next write
//   half of a two-column | anything           | both halves are sent again: a terminal
//   character            |                    | that overwrites one half blanks the other
//
// Changes spread through the last case until each changed run starts and ends
// on whole characters, both of what was shown and of what is wanted.
void Renderer::drawRow(const Row& want, int row) {
  Row& have = front_[static_cast<std::size_t>(row - 1)];
  std::array<bool, kScreenColumns + 1> dirty{};
  for (int i = 0; i < kScreenColumns; ++i)
    dirty[static_cast<std::size_t>(i)] =
        !(want[static_cast<std::size_t>(i)] == have[static_cast<std::size_t>(i)]);
  auto partner = [](Part p, int i) {
    if (p == Part::WideLead || p == Part::DanceLead) return i + 1;
    if (p == Part::WideTrail || p == Part::DanceTrail) return i - 1;
    return -1;
  };
  for (bool spread = true; spread;) {
    spread = false;
    for (int i = 0; i < kScreenColumns; ++i) {
      const auto ui = static_cast<std::size_t>(i);
      if (!dirty[ui]) continue;
      for (int j : {partner(have[ui].part, i), partner(want[ui].part, i)}) {
        if (j >= 0 && j < kScreenColumns && !dirty[static_cast<std::size_t>(j)]) {
          dirty[static_cast<std::size_t>(j)] = true;
          spread = true;
        }
      }
    }
  }

  for (int i = 0; i < kScreenColumns;) {
    const auto ui = static_cast<std::size_t>(i);
    if (!dirty[ui]) {
      ++i;
      continue;
    }
    const Shown& s = want[ui];
    const int column = i + 1;
    switch (s.part) {
      case Part::DanceLead: {
        const Shown& t = want[ui + 1];
        moveTo(row, column + 1);
        setColours(t.fg, t.bg);
        put(' ', column + 1, 1);
        moveTo(row, column);
        setColours(s.fg, s.bg);
        put(s.glyph, column, 2);
        cursorRow_ = cursorColumn_ = 0;
        i += 2;
        break;
      }
      case Part::WideLead:
        moveTo(row, column);
        setColours(s.fg, s.bg);
        put(s.glyph, column, 2);
        i += 2;
        break;
      default:
        moveTo(row, column);
        setColours(s.fg, s.bg);
        put(s.glyph, column, 1);
        ++i;
        break;
    }
  }
  have = want;
}

void Renderer::moveTo(int row, int column) {
  if (cursorRow_ == row && cursorColumn_ == column) return;
  out_ += "\x1b[";
  out_ += std::to_string(row);
  if (column > 1) {
    out_ += ';';
    out_ += std::to_string(column);
  }
  out_ += 'H';
  cursorRow_ = row;
  cursorColumn_ = column;
}

void Renderer::setColours(TermColour fg, TermColour bg) {
  // Without colours only the background is sent: reverse video or not.
  if (mode_ == ColourMode::Monochrome) fg = kAnyColour;
  const bool fgChange = fg != kAnyColour && fg != fg_;
  const bool bgChange = bg != bg_;
  if (!fgChange && !bgChange) return;
  out_ += "\x1b[";
  if (fgChange) {
    appendSgrColour(out_, mode_, fg, false);
    fg_ = fg;
  }
  if (bgChange) {
    if (fgChange) out_ += ';';
    appendSgrColour(out_, mode_, bg, true);
    bg_ = bg;
  }
  out_ += 'm';
}

void Renderer::put(char32_t glyph, int column, int width) {
  utf8::append(out_, glyph);
  // Past the last column the terminal's cursor stays put (autowrap is off)
  // or sits beyond our screen: either way the next write places it.
  if (column + width > kScreenColumns)
    cursorRow_ = cursorColumn_ = 0;
  else
    cursorColumn_ = column + width;
}

std::string Renderer::render(const Screen& screen) {
  out_.clear();
  if (cleared_) {
    out_ += "\x1b[0m\x1b[2J";
    fg_ = bg_ = kUnset;
    cursorRow_ = cursorColumn_ = 0;
    cleared_ = false;
  }
  // The nearest colour is a search: done when a palette entry changes, not per cell.
  for (std::size_t i = 0; i < 16; ++i) {
    const int code = screen.palette(static_cast<int>(i));
    if (code == paletteCodes_[i]) continue;
    paletteCodes_[i] = code;
    palette_[i] = paletteTermColour(mode_, code);
  }
  for (int r = 1; r <= height_; ++r) drawRow(wanted(screen, r), r);
  out_.append(pendingBeeps(screen), '\a');
  beeps_ = screen.beeps();
  return std::move(out_);
}

unsigned Renderer::pendingBeeps(const Screen& screen) const {
  // A different screen may count from less; its beeps are all new.
  const unsigned beeps = screen.beeps();
  return beeps >= beeps_ ? beeps - beeps_ : beeps;
}

std::vector<std::string> nonBlankRows(const Screen& screen) {
  std::vector<std::string> rows;
  for (int r = 1; r <= kScreenRows; ++r) {
    std::string line;
    std::size_t kept = 0;  // length up to the last character that is no blank
    for (int c = 1; c <= kScreenColumns;) {
      const Glyph g = glyphAt(screen, r, c);
      utf8::append(line, g.cp);
      if (g.cp != ' ' && g.cp != U'　') kept = line.size();
      c += g.width;
    }
    line.resize(kept);
    if (!line.empty()) rows.push_back(line);
  }
  return rows;
}

}  // namespace bestiaron
