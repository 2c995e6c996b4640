// The renderer, seen through a real terminal emulator: its frames are fed to
// libvterm and the emulator's cells compared with what the screen model
// holds, character by character and colour by colour.
#include "ui/terminal/renderer.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <algorithm>
#include <memory>

#include "text/codec.h"
#include "text/sjis.h"
#include "ui/screen/colours.h"

namespace bestiaron {
namespace {

// libvterm with a screen of 80 columns and `rows` rows; counts bells.
class Emulator {
 public:
  explicit Emulator(int rows = kScreenRows) : vt_(vterm_new(rows, kScreenColumns), vterm_free) {
    vterm_set_utf8(vt_.get(), 1);
    screen_ = vterm_obtain_screen(vt_.get());
    callbacks_.bell = [](void* self) {
      ++static_cast<Emulator*>(self)->bells;
      return 1;
    };
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
    feed("\x1b[?7l");  // autowrap off, as the terminal class sets it
  }
  void feed(const std::string& bytes) {
    vterm_input_write(vt_.get(), bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
  }
  VTermScreenCell cell(int row, int column) const {
    VTermScreenCell c;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c);
    return c;
  }
  int bells = 0;

 private:
  std::unique_ptr<VTerm, void (*)(VTerm*)> vt_;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
};

// What a cell of the model must show, recorded as the test writes it.
struct Expected {
  char32_t cp = ' ';
  int width = 1;        // 2 at the first column of a two-byte character
  bool second = false;  // the second column of one
  int colour = 7;
};

// A screen and, beside it, what each of its cells must look like.
class Scene {
 public:
  Scene() { grid_.resize(kScreenRows * kScreenColumns); }

  // The category menu's background: dark green, and the dark grey lower panel.
  void paintBackground() {
    screen.setPalette(8, 0x050);
    screen.setPalette(9, 0x333);
    screen.fillRect(0, 0, 639, 399, 8);
    screen.fillRect(8, 280, 632, 391, 9);
  }

  // Writes UTF-8 text (as its Shift-JIS) at (row, column); returns the column after it.
  int write(int row, int column, int colour, const std::string& utf8) {
    screen.locate(row, column);
    screen.setColour(colour);
    screen.print(sjis::lit(utf8), false);
    breakPairs(row, column, column + static_cast<int>(sjis::lit(utf8).size()) - 1);
    std::size_t i = 0;
    while (i < utf8.size()) {
      std::size_t len = 1;
      const auto b = static_cast<unsigned char>(utf8[i]);
      if (b >= 0xF0)
        len = 4;
      else if (b >= 0xE0)
        len = 3;
      else if (b >= 0xC0)
        len = 2;
      const std::string one = utf8.substr(i, len);
      const char32_t cp = codePoint(one);
      const int width = static_cast<int>(sjis::lit(one).size());
      at(row, column) = Expected{cp, width, false, colour};
      if (width == 2) at(row, column + 1) = Expected{cp, 0, true, colour};
      column += width;
      i += len;
    }
    return column;
  }

  // Writes raw bytes that show as `shown` (one column each).
  int writeRaw(int row, int column, int colour, const std::string& bytes,
               const std::u32string& shown) {
    screen.locate(row, column);
    screen.setColour(colour);
    screen.print(bytes, false);
    breakPairs(row, column, column + static_cast<int>(shown.size()) - 1);
    for (char32_t cp : shown) at(row, column++) = Expected{cp, 1, false, colour};
    return column;
  }

  // Overwriting one half of a two-byte character leaves the other half a blank.
  void breakPairs(int row, int first, int last) {
    if (at(row, first).second)
      at(row, first - 1) = Expected{' ', 1, false, at(row, first - 1).colour};
    if (last < kScreenColumns && at(row, last + 1).second)
      at(row, last + 1) = Expected{' ', 1, false, at(row, last + 1).colour};
  }

  Expected& at(int row, int column) {
    return grid_[static_cast<std::size_t>((row - 1) * kScreenColumns + column - 1)];
  }

  static char32_t codePoint(const std::string& one) {
    const auto b = static_cast<unsigned char>(one[0]);
    if (one.size() == 1) return b;
    char32_t cp = b & (0xFF >> (one.size() + 1));
    for (std::size_t k = 1; k < one.size(); ++k)
      cp = cp << 6 | (static_cast<unsigned char>(one[k]) & 0x3F);
    return cp;
  }

  Screen screen;

 private:
  std::vector<Expected> grid_;
};

// The RGB of a cell's background under the stated rule: the panel covers rows
// 18-24 and columns 2-79 (the cells whose centre it covers).
Rgb graphicsAt(const Screen& s, int row, int column) {
  return paletteColour(s.palette(s.dot(8 * (column - 1) + 4, 16 * (row - 1) + 8)));
}

// Compares an emulator colour with an RGB one, as the mode sends it.
::testing::AssertionResult sameColour(ColourMode mode, VTermColor got, Rgb want, bool text,
                                      int textIndex) {
  if (mode == ColourMode::TrueColour) {
    if (!VTERM_COLOR_IS_RGB(&got)) return ::testing::AssertionFailure() << "not an RGB colour";
    if (got.rgb.red == want.r && got.rgb.green == want.g && got.rgb.blue == want.b)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "rgb " << int(got.rgb.red) << "," << int(got.rgb.green) << "," << int(got.rgb.blue)
           << " want " << int(want.r) << "," << int(want.g) << "," << int(want.b);
  }
  if (!VTERM_COLOR_IS_INDEXED(&got)) return ::testing::AssertionFailure() << "not indexed";
  int index = mode == ColourMode::Colours256 ? nearest256(want) : nearest16(want);
  if (mode == ColourMode::Colours16 && text) index = textIndex;
  if (got.indexed.idx == index) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "index " << int(got.indexed.idx) << " want " << index;
}

// The 16-colour index of a text colour: bright ANSI colours, black plain.
int ansiText(int colour) {
  static const int kMap[8] = {0, 12, 10, 14, 9, 13, 11, 15};
  return kMap[colour & 7];
}

// Checks every cell of rows 1..rows of the emulator against the scene.
void expectShows(Scene& scene, const Emulator& emu, ColourMode mode, int rows = kScreenRows) {
  int failures = 0;
  for (int r = 1; r <= rows && failures < 10; ++r) {
    for (int c = 1; c <= kScreenColumns && failures < 10; ++c) {
      const Expected& e = scene.at(r, c);
      const VTermScreenCell got = emu.cell(r, c);
      const bool ambiguous = e.width == 2 && [&] {
        const std::string s = scene.screen.readCell(r, c);
        return sjis::isAmbiguousWidth(static_cast<unsigned char>(s[0]),
                                      static_cast<unsigned char>(s[1]));
      }();
      const bool leadAmbiguous = e.second && [&] {
        const std::string s = scene.screen.readCell(r, c - 1);
        return sjis::isAmbiguousWidth(static_cast<unsigned char>(s[0]),
                                      static_cast<unsigned char>(s[1]));
      }();
      SCOPED_TRACE(::testing::Message() << "row " << r << " column " << c << " U+" << std::hex
                                        << static_cast<unsigned>(e.cp));
      const int before =
          ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();

      // Character and width.
      if (e.second && leadAmbiguous) {
        EXPECT_TRUE(got.chars[0] == ' ' || got.chars[0] == 0) << got.chars[0];
      } else if (!e.second) {
        const char32_t shown = got.chars[0] == 0 ? U' ' : got.chars[0];
        EXPECT_EQ(shown, e.cp);
        EXPECT_EQ(got.chars[1], 0u);  // nothing combined into it
        EXPECT_EQ(int(got.width), e.width == 2 && !ambiguous ? 2 : 1);
      }
      if (mode == ColourMode::Monochrome) {
        // No colour at all; a reversed cell is reverse video, blanks too.
        if (!(e.second && !leadAmbiguous)) {
          EXPECT_EQ(bool(got.attrs.reverse), isReverse(e.colour));
          EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&got.fg));
          EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&got.bg));
        }
        if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() !=
            before)
          ++failures;
        continue;
      }
      EXPECT_FALSE(got.attrs.reverse);

      // Colours. libvterm keeps a wide character's colours in its first
      // column only (the second is drawn with it); the blank beside an
      // ambiguous character has its own cell's colours.
      if (e.second && !leadAmbiguous) continue;
      const Rgb graphics = graphicsAt(scene.screen, r, c);
      const bool blank = e.second || e.cp == ' ';
      const int k = e.colour;
      if (isReverse(k)) {
        EXPECT_TRUE(sameColour(mode, got.bg, textColour(k), true, ansiText(k))) << "background";
        if (!blank) {
          EXPECT_TRUE(sameColour(mode, got.fg, graphics, false, 0)) << "strokes";
        }
      } else {
        EXPECT_TRUE(sameColour(mode, got.bg, graphics, false, 0)) << "background";
        if (!blank) {
          EXPECT_TRUE(sameColour(mode, got.fg, textColour(k), true, ansiText(k))) << "strokes";
        }
      }
      if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() !=
          before)
        ++failures;
    }
  }
}

// Two-byte, one-byte, half-width katakana and ambiguous characters, each in
// the next of the sixteen colours, over the background and its panel.
Scene busyScene() {
  Scene s;
  s.paintBackground();
  const std::vector<std::string> pieces = {
      "日本語", "ＳＴＲ", "■",  "↑",  "↓", "○", "※",  "ｲｸﾙﾒ", "abc", "〓", " ",     "あア", "◎△",
      "Ω",      "ﾞﾟ",     "① ", "－", "┃", "♪", "×÷", "【",   "】",  "ﾀﾞ", "[ret]", "　",   "漢"};
  std::size_t n = 0;
  for (int r = 1; r <= kScreenRows; ++r) {
    int c = 1 + (r % 3 == 0 ? 1 : 0);  // some rows start off the even columns
    while (true) {
      const std::string& p = pieces[n % pieces.size()];
      if (c + static_cast<int>(sjis::lit(p).size()) - 1 > kScreenColumns) break;
      c = s.write(r, c, static_cast<int>(n % 16), p);
      ++n;
    }
  }
  // Bytes that are no character: control bytes, ESC, stray bytes, a lead byte
  // without a second byte, and a pair of the user-defined area.
  s.writeRaw(5, 3, 7, std::string("\x01\x1b\x7f\x80\xA0\xFD\xFF\x82 ", 9),
             U"????????"
             " ");
  s.writeRaw(6, 3, 12, "\xF0\x40", U"〓 ");
  s.at(6, 3).width = 2;
  s.at(6, 4) = Expected{U'〓', 0, true, 12};
  return s;
}

class RendererModes : public ::testing::TestWithParam<ColourMode> {};

TEST_P(RendererModes, EmulatorShowsTheModel) {
  Scene scene = busyScene();
  Emulator emu;
  Renderer renderer(GetParam());
  emu.feed(renderer.render(scene.screen));
  expectShows(scene, emu, GetParam());
}

TEST_P(RendererModes, ChangedFramesKeepTheEmulatorInStep) {
  Scene scene = busyScene();
  Emulator emu;
  Renderer renderer(GetParam());
  emu.feed(renderer.render(scene.screen));
  // Shift rows by one column, so that wide and ambiguous characters now
  // overlap the halves of the ones shown before, and swap kinds in place.
  scene.write(1, 1, 7, " ");
  scene.write(2, 2, 14, "日本語■↑○ｱｲ日");
  scene.write(3, 1, 3, "■■■日本");
  scene.write(4, 1, 10, "a■b日c");
  scene.write(20, 78, 7, "↑");
  scene.write(25, 79, 9, "日");
  emu.feed(renderer.render(scene.screen));
  // And once more with a half of a character left as a blank by an overwrite.
  scene.write(2, 3, 7, "x");
  emu.feed(renderer.render(scene.screen));
  expectShows(scene, emu, GetParam());
}

INSTANTIATE_TEST_SUITE_P(All, RendererModes,
                         ::testing::Values(ColourMode::TrueColour, ColourMode::Colours256,
                                           ColourMode::Colours16, ColourMode::Monochrome),
                         [](const auto& info) {
                           switch (info.param) {
                             case ColourMode::TrueColour:
                               return std::string("TrueColour");
                             case ColourMode::Colours256:
                               return std::string("Colours256");
                             case ColourMode::Monochrome:
                               return std::string("Monochrome");
                             default:
                               return std::string("Colours16");
                           }
                         });

// Every two-byte character CP932 has, a screen at a time: the emulator must
// show each one in its place, at the width it gives it.
TEST(Renderer, EveryTwoByteCharacter) {
  std::vector<std::string> all;
  for (int lead = 0x81; lead <= 0xFC; ++lead)
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const auto l = static_cast<unsigned char>(lead), t = static_cast<unsigned char>(trail);
      if (sjis::isLeadByte(l) && sjis::isTrailByte(t) && sjis::decodePair(l, t) != 0)
        all.push_back(sjis::toUtf8(std::string{static_cast<char>(l), static_cast<char>(t)}));
    }
  ASSERT_GT(all.size(), 7000u);
  Emulator emu;
  Renderer renderer(ColourMode::TrueColour);
  for (std::size_t first = 0; first < all.size(); first += kScreenRows * 40) {
    Scene scene;
    for (std::size_t i = first; i < std::min(all.size(), first + kScreenRows * 40); ++i) {
      const int slot = static_cast<int>(i - first);
      scene.write(slot / 40 + 1, slot % 40 * 2 + 1, static_cast<int>(i % 16), all[i]);
    }
    emu.feed(renderer.render(scene.screen));
    expectShows(scene, emu, ColourMode::TrueColour);
    if (HasFailure()) break;
  }
}

TEST(Renderer, OneChangedCellSendsAFewBytes) {
  Scene scene = busyScene();
  Emulator emu;
  Renderer renderer(ColourMode::TrueColour);
  emu.feed(renderer.render(scene.screen));
  EXPECT_EQ(renderer.render(scene.screen), "");  // nothing changed, nothing sent
  scene.write(10, 40, 2, "Q");
  const std::string frame = renderer.render(scene.screen);
  EXPECT_LT(frame.size(), 50u) << frame;
  emu.feed(frame);
  expectShows(scene, emu, ColourMode::TrueColour);
}

// A terminal set to CJK widths draws an ambiguous character over both its
// columns, and blanks all of it when either column is written. So when only
// the column beside one changes (here its background: the panel starts at
// column 2), the character must be sent again with it.
TEST(Renderer, AmbiguousCharacterIsSentWhole) {
  Scene scene;
  scene.paintBackground();
  scene.write(20, 1, 3, "■");
  Renderer renderer(ColourMode::TrueColour);
  renderer.render(scene.screen);
  scene.screen.setPalette(9, 0x345);
  const std::string frame = renderer.render(scene.screen);
  EXPECT_NE(frame.find("■"), std::string::npos) << frame;
}

TEST(Renderer, BeepIsOneBellPerBeep) {
  Scene scene;
  Emulator emu;
  Renderer renderer(ColourMode::Colours256);
  emu.feed(renderer.render(scene.screen));
  EXPECT_EQ(emu.bells, 0);
  scene.screen.beep();
  const std::string frame = renderer.render(scene.screen);
  EXPECT_EQ(std::count(frame.begin(), frame.end(), '\a'), 1);
  emu.feed(frame);
  EXPECT_EQ(emu.bells, 1);
  scene.screen.beep();
  scene.screen.beep();
  emu.feed(renderer.render(scene.screen));
  EXPECT_EQ(emu.bells, 3);
  emu.feed(renderer.render(scene.screen));
  EXPECT_EQ(emu.bells, 3);
}

TEST(Renderer, TwentyFourRowsLeaveRowTwentyFiveAlone) {
  Scene scene = busyScene();
  Emulator emu(kScreenRows);  // one row more than is sent, to see that none lands there
  Renderer renderer(ColourMode::TrueColour, 24);
  const std::string frame = renderer.render(scene.screen);
  EXPECT_EQ(frame.find("\x1b[25"), std::string::npos);
  emu.feed(frame);
  expectShows(scene, emu, ColourMode::TrueColour, 24);
  for (int c = 1; c <= kScreenColumns; ++c) {
    const VTermScreenCell cell = emu.cell(25, c);
    EXPECT_EQ(cell.chars[0], 0u) << c;
    EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) << c;
  }
}

TEST(Renderer, InvalidateRedrawsEverything) {
  Scene scene = busyScene();
  Renderer renderer(ColourMode::Colours16);
  renderer.render(scene.screen);
  Emulator fresh;  // a terminal that lost what it showed, as after Ctrl-Z or a resize
  fresh.feed("garbage\x1b[5;5Hmore");
  renderer.invalidate();
  const std::string frame = renderer.render(scene.screen);
  EXPECT_EQ(frame.rfind("\x1b[0m\x1b[2J", 0), 0u);
  fresh.feed(frame);
  expectShows(scene, fresh, ColourMode::Colours16);
}

TEST(Renderer, NonBlankRowsForTheNormalScreen) {
  Screen s;
  s.locate(3, 1);
  s.print(sjis::lit("さようなら。  "));
  s.locate(5, 10);
  s.print(std::string("a\x1b[2Jb\xF0\x40", 8));
  s.locate(7, 1);
  s.print(sjis::lit("　　"));
  EXPECT_EQ(nonBlankRows(s), (std::vector<std::string>{"さようなら。", "         a?[2Jb〓"}));
}

TEST(TerminalColours, ModesAndNearestColours) {
  EXPECT_EQ(parseColourMode("truecolor"), ColourMode::TrueColour);
  EXPECT_EQ(parseColourMode("256"), ColourMode::Colours256);
  EXPECT_EQ(parseColourMode("16"), ColourMode::Colours16);
  EXPECT_EQ(parseColourMode("auto"), ColourMode::Auto);
  EXPECT_EQ(parseColourMode("none"), ColourMode::Monochrome);
  EXPECT_FALSE(parseColourMode("24bit"));
  EXPECT_EQ(detectColourMode("xterm-256color", "truecolor"), ColourMode::TrueColour);
  EXPECT_EQ(detectColourMode("xterm", "24bit"), ColourMode::TrueColour);
  EXPECT_EQ(detectColourMode("xterm-direct", nullptr), ColourMode::TrueColour);
  EXPECT_EQ(detectColourMode("tmux-256color", nullptr), ColourMode::Colours256);
  EXPECT_EQ(detectColourMode("linux", ""), ColourMode::Colours16);
  EXPECT_EQ(detectColourMode(nullptr, nullptr), ColourMode::Colours16);
  EXPECT_EQ(detectColourMode("xterm", "truecolor"), ColourMode::TrueColour);
  EXPECT_EQ(detectColourMode("mlterm", "24bit"), ColourMode::TrueColour);
  // NO_COLOR set and not empty, whatever its value, turns colours off; an
  // explicit mode still wins.
  EXPECT_EQ(detectColourMode("xterm-256color", "truecolor", "1"), ColourMode::Monochrome);
  EXPECT_EQ(detectColourMode("xterm", nullptr, "no"), ColourMode::Monochrome);
  EXPECT_EQ(detectColourMode("xterm-256color", nullptr, ""), ColourMode::Colours256);
  EXPECT_EQ(resolveColourMode(ColourMode::Auto, "xterm", nullptr, "1"), ColourMode::Monochrome);
  EXPECT_EQ(resolveColourMode(ColourMode::Colours256, "xterm", nullptr, "1"),
            ColourMode::Colours256);
  EXPECT_EQ(resolveColourMode(ColourMode::Colours16, "xterm-direct", "truecolor"),
            ColourMode::Colours16);
  EXPECT_EQ(resolveColourMode(ColourMode::Auto, "xterm-direct", nullptr), ColourMode::TrueColour);

  // The text colours are exact cube corners; the palette's dark green and
  // dark grey land on the cube and the grey ramp.
  EXPECT_EQ(nearest256(textColour(7)), 231);
  EXPECT_EQ(nearest256(textColour(0)), 16);
  EXPECT_EQ(nearest256(textColour(4)), 196);
  EXPECT_EQ(nearest256(paletteColour(0x050)), 22);
  EXPECT_EQ(nearest256(paletteColour(0x333)), 236);
  EXPECT_EQ(nearest16(paletteColour(0xFFF)), 15);
  EXPECT_EQ(nearest16(paletteColour(0x0F0)), 10);
  // In 16 colours the dark green background and the dark grey panel were
  // both black: now green and bright black, apart, and neither black.
  EXPECT_EQ(nearest16(paletteColour(0x050)), 2);
  EXPECT_EQ(nearest16(paletteColour(0x333)), 8);
  EXPECT_EQ(nearest16(paletteColour(0x000)), 0);
  EXPECT_EQ(nearest16(paletteColour(0x111)), 8);  // not red, though red is nearer
  EXPECT_EQ(nearest16(paletteColour(0xCCC)), 7);
}

}  // namespace
}  // namespace bestiaron
