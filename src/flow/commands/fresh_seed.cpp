// The seed of a roll without --seed: from the operating system's random
// source, so that runs close together, or at the same time on other days,
// roll other creatures.
#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "flow/commands/commands.h"

namespace bestiaron {

std::uint32_t freshSeed() {
  unsigned char bytes[4];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      // A kernel without getrandom: the library's own device.
      return static_cast<std::uint32_t>(std::random_device{}());
    }
  }
  std::uint32_t seed;
  std::memcpy(&seed, bytes, sizeof seed);
  return seed;
}

}  // namespace bestiaron
