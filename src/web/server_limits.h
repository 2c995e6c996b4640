// The bounds of the web server: what one request, one connection and one
// client may take. Each is far above what the devices of one table need and
// low enough that a client misbehaving on purpose cannot hold the server.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace bestiaron::web {

struct ServerLimits {
  // Threads serve connections one each for as long as they stay open
  // (keep-alive), so the pool is larger than the connections admitted: the
  // spare threads only turn away connections past the cap, at once.
  std::size_t threads = 128;
  std::size_t connections = 96;  // open at once, all clients together
  // One address (a tablet, a laptop, a script) may open this many: a
  // browser opens six per server, a load test fifty.
  std::size_t connectionsPerAddress = 64;
  std::size_t requestsPerConnection = 10000;
  // The request line and the header lines, each, and together.
  std::size_t headerLines = 64;
  std::size_t headBytes = 16 * 1024;
  std::size_t bodyBytes = 64 * 1024;
  // From the first byte of a request to its last: a request trickled in a
  // byte at a time is cut off here, whatever gap each byte leaves.
  std::chrono::milliseconds requestTime{10'000};
  // How long an open connection may wait for its next request.
  std::chrono::milliseconds idleTime{5'000};
  // How long an answer may wait for a reader that does not read.
  std::chrono::milliseconds writeTime{10'000};
};

// What one request may ask for.
inline constexpr std::int64_t kMaxIndividuals = 10'000;
// With the explanation a line is about eight times longer (8.5 KB): the
// answer is made whole before it is sent, so it is held to the same size.
inline constexpr std::int64_t kMaxExplainedIndividuals = 1'000;
inline constexpr std::size_t kMaxReferences = 64;
inline constexpr std::size_t kMaxTextBytes = 256;  // a reference, a search text

}  // namespace bestiaron::web
