// Options shared by several commands, and the time-of-day seed.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdlib>
#include <ctime>

#include "flow/commands.h"

namespace bestiaron {

// Registers the data folder option, with the environment variable as its default, and derives a
// seed from the local time of day.
void addDataDirOption(CLI::App& app, std::filesystem::path& dir) {
  // Set before parsing, so that --data-dir replaces it.
  if (const char* fromEnvironment = std::getenv("BESTIARON_DATA_DIR");
      fromEnvironment != nullptr && *fromEnvironment != '\0')
    dir = fromEnvironment;
  app.add_option("--data-dir", dir,
                 "Folder holding ZX_1.ZXM to ZX_3.ZXM (default: $BESTIARON_DATA_DIR, else the "
                 "current folder)");
}

std::uint32_t timeOfDaySeed() {
  using namespace std::chrono;
  // One reading of the clock serves both the seconds and the hundredths, so the two belong to the
  // same moment.
  auto now = system_clock::now();
  std::time_t tt = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&tt, &local);
  // Cut, not rounded: 987 ms gives 98.
  auto hundredths = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000 / 10;
  double t = (local.tm_hour * 60.0 + local.tm_min) * 60.0 + local.tm_sec + hundredths / 100.0;
  // At 01:00:01.50, t is 3601.5 and the seed 1800; the cast drops the fraction, so every time from
  // 01:00:00 up to 01:00:02 gives 1800.
  return static_cast<std::uint32_t>(t * 0.5);
}

}  // namespace bestiaron
