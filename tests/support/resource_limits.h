// Resource limits (setrlimit) for a program a test starts, as `ulimit` sets
// them in a shell: {RLIMIT_FSIZE, bytes}, {RLIMIT_NOFILE, descriptors},
// {RLIMIT_AS, bytes} and so on.
#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <utility>
#include <vector>

namespace bestiaron::testing {

using ResourceLimits = std::vector<std::pair<int, unsigned long>>;

// In a child between fork and exec: async-signal-safe calls only. No core
// dumps in any case; with RLIMIT_FSIZE, SIGXFSZ at its default action,
// whatever the test inherited.
inline void applyLimits(const ResourceLimits& limits) {
  const rlimit none{0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
  for (const auto& [resource, value] : limits) {
    const rlimit l{value, value};
    ::setrlimit(resource, &l);
    if (resource == RLIMIT_FSIZE) ::signal(SIGXFSZ, SIG_DFL);
  }
}

}  // namespace bestiaron::testing
