// The cost of a terminal frame: a full redraw of a busy screen (after a
// resize or Ctrl-Z), a frame with one changed cell (a key pressed in a list),
// and a frame with no change, in each colour mode.
#include <benchmark/benchmark.h>

#include "text/codec.h"
#include "ui/terminal/renderer.h"

namespace bestiaron {
namespace {

// Every cell written, two-byte, ambiguous, half-width and one-byte characters
// in all sixteen colours, over the menu's background.
Screen busyScreen() {
  Screen s;
  s.setPalette(8, 0x050);
  s.setPalette(9, 0x333);
  s.fillRect(0, 0, 639, 399, 8);
  s.fillRect(8, 280, 632, 391, 9);
  const std::string pieces[] = {sjis::lit("日本語"), sjis::lit("■"), sjis::lit("ｲｸﾙﾒ"), "abc",
                                sjis::lit("↑"),      sjis::lit("○")};
  int n = 0;
  for (int row = 1; row <= kScreenRows; ++row) {
    s.locate(row, 1);
    for (int i = 0; i < 14; ++i, ++n) {
      s.setColour(n % 16);
      s.print(pieces[n % 6], false);
    }
  }
  return s;
}

void BM_FullFrame(benchmark::State& state) {
  const Screen s = busyScreen();
  Renderer r(static_cast<ColourMode>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    r.invalidate();
    bytes = r.render(s).size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FullFrame)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);

void BM_OneCellFrame(benchmark::State& state) {
  Screen s = busyScreen();
  Renderer r(static_cast<ColourMode>(state.range(0)));
  r.render(s);
  std::size_t bytes = 0;
  int n = 0;
  for (auto _ : state) {
    s.locate(10, 10);
    s.print(++n % 2 ? "x" : "y", false);
    bytes = r.render(s).size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_OneCellFrame)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);

void BM_UnchangedFrame(benchmark::State& state) {
  const Screen s = busyScreen();
  Renderer r(static_cast<ColourMode>(state.range(0)));
  r.render(s);
  for (auto _ : state) benchmark::DoNotOptimize(r.render(s));
}
BENCHMARK(BM_UnchangedFrame)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bestiaron
