// The seed of a session without --seed: the time of day.
#include <chrono>
#include <ctime>

#include "flow/session/exit_status.h"

namespace bestiaron {

std::uint32_t timeOfDaySeed() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t tt = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&tt, &local);
  auto hundredths = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000 / 10;
  double t = (local.tm_hour * 60.0 + local.tm_min) * 60.0 + local.tm_sec + hundredths / 100.0;
  return static_cast<std::uint32_t>(t * 0.5);
}

}  // namespace bestiaron
