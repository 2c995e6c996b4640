// Exit statuses of every command and of the interactive session, and the
// seed a session takes when none is given.
#pragma once

#include <cstdint>

namespace bestiaron {

inline constexpr int kExitOk = 0;
inline constexpr int kExitBadFile = 1;
inline constexpr int kExitUsage = 2;

// The seed start-up takes from the time of day: floor(t * 0.5), t in
// seconds since midnight with hundredths.
std::uint32_t timeOfDaySeed();

}  // namespace bestiaron
