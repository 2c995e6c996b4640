// The cost of a saved picture: parsing the font (once per process), drawing
// a full screen into dots, and encoding the PNG. A frame should stay well
// under 50 ms.
#include <benchmark/benchmark.h>

#include "text/codec.h"
#include "ui/picture/screen_png.h"

namespace bestiaron {
namespace {

// Every cell written, half of them two-byte, some reversed, over the menu's
// background: the most a picture ever has to draw.
Screen fullScreen() {
  Screen s;
  s.setScrollWindow(1, 25);
  s.setPalette(8, 0x050);
  s.setPalette(9, 0x333);
  s.fillRect(0, 0, 639, 399, 8);
  s.fillRect(8, 280, 632, 391, 9);
  const std::string wide = sjis::lit("竜の鱗ＳＴＲ■");
  for (int row = 1; row <= kScreenRows; ++row) {
    s.locate(row, 1);
    s.setColour(row % 3 == 0 ? 14 : row % 8);
    s.print(Screen::repeat(wide, 4) + "HP 12/34 0123456789 abcdefghijklmnopqrstuvwxyz", false);
  }
  return s;
}

void BM_ParseFont(benchmark::State& state) {
  for (auto _ : state) {
    Font font(kUnifontJpPath);
    benchmark::DoNotOptimize(font.find(U'A'));
  }
  state.SetLabel("once per process");
}
BENCHMARK(BM_ParseFont)->Unit(benchmark::kMillisecond);

void BM_RenderScreen(benchmark::State& state) {
  const Screen s = fullScreen();
  const Font& font = sharedFont();
  for (auto _ : state) benchmark::DoNotOptimize(renderScreenImage(s, font));
}
BENCHMARK(BM_RenderScreen)->Unit(benchmark::kMillisecond);

void BM_RenderAndEncode(benchmark::State& state) {
  const Screen s = fullScreen();
  const Font& font = sharedFont();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string png = encodePng(renderScreenImage(s, font));
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RenderAndEncode)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bestiaron
