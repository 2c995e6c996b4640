// --listen ADDRESS:PORT: the address (an IPv4 or a bracketed IPv6 literal,
// or localhost) and the port (0: one the system picks), and the names a
// Host header may give for it.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace bestiaron::web {

struct ListenAddress {
  std::string host;  // as bound: "127.0.0.1", "::1", "0.0.0.0"
  std::uint16_t port = 0;
  bool loopback() const;  // 127.x.x.x or ::1
  bool wildcard() const;  // 0.0.0.0 or ::
  // "127.0.0.1:8080", "[::1]:8080"
  std::string hostPort(const std::string& name) const;
};

// The address, or nothing with `error` set.
std::optional<ListenAddress> parseListenAddress(const std::string& text, std::string& error);

// What a Host header may say for a server bound to `address`: the address
// itself, localhost on loopback, the machine's own names, and on a wildcard
// address every address of the machine; each with the port.
std::set<std::string> allowedHosts(const ListenAddress& address);

// The address to put in the URL printed at start: the bound address, or on
// a wildcard one the machine's first address that is not loopback.
std::string urlHost(const ListenAddress& address);

}  // namespace bestiaron::web
