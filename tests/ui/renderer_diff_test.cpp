// The renderer's frames of changes, held to its full frames: for hundreds of
// random pairs of screens, a terminal emulator (libvterm) sent the first
// screen and then the frame that turns it into the second shows, cell for
// cell, what a fresh emulator sent the second screen whole shows. The
// screens mix every kind of character the model holds (two-byte, half-width,
// ambiguous width, unmapped and stray bytes, control bytes), in all sixteen
// colours, over filled rectangles and changed palettes, with scrolling.
#include <gtest/gtest.h>
#include <vterm.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "text/codec.h"
#include "ui/terminal/renderer.h"

namespace bestiaron {
namespace {

class Emulator {
 public:
  Emulator() : vt_(vterm_new(kScreenRows, kScreenColumns), vterm_free) {
    vterm_set_utf8(vt_.get(), 1);
    screen_ = vterm_obtain_screen(vt_.get());
    vterm_screen_reset(screen_, 1);
    feed("\x1b[?7l");  // autowrap off, as the terminal class sets it
  }
  void feed(const std::string& bytes) {
    vterm_input_write(vt_.get(), bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
  }

  // One cell as text: its characters, width, colours and attributes.
  std::string cell(int row, int column) const {
    VTermScreenCell c;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c);
    // The second column of a wide character: libvterm keeps its colours
    // with the first.
    if (c.chars[0] == static_cast<std::uint32_t>(-1)) return "second half";
    std::string out;
    for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && c.chars[k] != 0; ++k)
      out += std::to_string(c.chars[k]) + ",";
    out += " w" + std::to_string(c.width) + " r" + std::to_string(c.attrs.reverse);
    vterm_screen_convert_color_to_rgb(screen_, &c.fg);
    vterm_screen_convert_color_to_rgb(screen_, &c.bg);
    // The foreground of a blank shows nowhere, and the renderer leaves it as
    // it happens to be.
    if (c.chars[0] != 0 && c.chars[0] != ' ')
      out += " fg" + std::to_string(c.fg.rgb.red) + "." + std::to_string(c.fg.rgb.green) + "." +
             std::to_string(c.fg.rgb.blue);
    out += " bg" + std::to_string(c.bg.rgb.red) + "." + std::to_string(c.bg.rgb.green) + "." +
           std::to_string(c.bg.rgb.blue);
    return out;
  }

 private:
  std::unique_ptr<VTerm, void (*)(VTerm*)> vt_;
  VTermScreen* screen_ = nullptr;
};

// Random changes of a screen, as the program's screens make them.
class Changes {
 public:
  explicit Changes(std::uint32_t seed) : random_(seed) {}

  void apply(Screen& s, int count) {
    for (int i = 0; i < count; ++i) {
      switch (pick(12)) {
        case 0:
          s.fillRect(pick(640), pick(400), pick(640), pick(400), pick(16));
          break;
        case 1:
          s.setPalette(pick(16), pick(0x1000));
          break;
        case 2: {
          const int top = 1 + pick(kScreenRows);
          s.setScrollWindow(top, top + pick(kScreenRows));
          s.clearWindow();
          break;
        }
        default:
          s.locate(1 + pick(kScreenRows), 1 + pick(kScreenColumns));
          s.setColour(pick(16));
          // Some writes end their line: at the window's bottom row it scrolls.
          s.print(piece(), pick(4) == 0);
          break;
      }
    }
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  std::string piece() {
    static const std::vector<std::string> pieces = [] {
      std::vector<std::string> p;
      for (const char* utf8 :
           {"日本語", "ＳＴＲ", "■", "↑",  "○", "※", "ｲｸﾙﾒ", "abc",  "〓",    "  ", "あア",    "◎△",
            "Ω",      "ﾞﾟ",     "①", "－", "┃", "♪", "×÷",   "【】", "[ret]", "　", "ID. 12 :"})
        p.push_back(sjis::lit(utf8));
      for (const char* raw : {"\xF0\x40", "\x82", "\x80\xA0\xFD", "\x1b[31m", "\x7f"})
        p.emplace_back(raw);
      p.emplace_back(std::string("\0\t", 2));
      return p;
    }();
    std::string out;
    for (int n = 1 + pick(4); n > 0; --n)
      out += pieces[static_cast<std::size_t>(pick(static_cast<int>(pieces.size())))];
    return out;
  }

  std::mt19937 random_;
};

std::vector<std::string> cells(const Emulator& emu) {
  std::vector<std::string> out;
  for (int r = 1; r <= kScreenRows; ++r)
    for (int c = 1; c <= kScreenColumns; ++c) out.push_back(emu.cell(r, c));
  return out;
}

class RendererDiff : public ::testing::TestWithParam<ColourMode> {};

TEST_P(RendererDiff, AFrameOfChangesShowsWhatAFullFrameShows) {
  const ColourMode mode = GetParam();
  for (std::uint32_t pair = 0; pair < 300; ++pair) {
    SCOPED_TRACE(::testing::Message() << "pair " << pair);
    Changes changes(pair);
    Screen before;
    changes.apply(before, 1 + static_cast<int>(pair % 40));
    // Most pairs are a screen and a few changes of it, as frames follow
    // each other; some are two screens with little in common.
    Screen after = pair % 5 == 0 ? Screen() : before;
    changes.apply(after, 1 + static_cast<int>(pair % 7) * 3);

    Emulator changed;
    Renderer renderer(mode);
    changed.feed(renderer.render(before));
    changed.feed(renderer.render(after));
    EXPECT_EQ(renderer.render(after), "") << "nothing left to send";

    Emulator whole;
    Renderer fresh(mode);
    whole.feed(fresh.render(after));

    const auto got = cells(changed);
    const auto want = cells(whole);
    int differ = 0;
    for (std::size_t i = 0; i < got.size() && differ < 3; ++i) {
      if (got[i] == want[i]) continue;
      ++differ;
      ADD_FAILURE() << "row " << i / kScreenColumns + 1 << " column " << i % kScreenColumns + 1
                    << ": " << got[i] << " instead of " << want[i];
    }
    if (differ > 0) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, RendererDiff,
                         ::testing::Values(ColourMode::TrueColour, ColourMode::Colours256,
                                           ColourMode::Colours16));

}  // namespace
}  // namespace bestiaron
