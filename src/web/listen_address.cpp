// The listen address and the names of the machine.
#include "web/listen_address.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace bestiaron::web {

namespace {

// Turns the text of the listen option into an address and port, then derives from them the Host
// values a request may carry and the host to print in a URL. parseListenAddress leaves the host as
// a bare literal, without brackets and with localhost already replaced, and the later functions
// build on that: loopback and wildcard compare its text, and hostPort puts the brackets back for
// IPv6. The machine's interfaces are walked only for a wildcard address.
bool isIPv4(const std::string& s) {
  in_addr a{};
  return ::inet_pton(AF_INET, s.c_str(), &a) == 1;
}
bool isIPv6(const std::string& s) {
  in6_addr a{};
  return ::inet_pton(AF_INET6, s.c_str(), &a) == 1;
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The machine's addresses, IPv4 first; loopback ones too when `loopback`.
std::vector<std::string> machineAddresses(bool loopback) {
  std::vector<std::string> v4, v6;
  ifaddrs* list = nullptr;
  // On failure the list is empty: allowedHosts then goes without these addresses, and urlHost
  // falls back to 127.0.0.1.
  if (::getifaddrs(&list) != 0) return {};
  for (const ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
    // An interface without an address has a null ifa_addr, which must be ruled out before its
    // family is read.
    if (a->ifa_addr == nullptr || (a->ifa_flags & IFF_UP) == 0) continue;
    if (!loopback && (a->ifa_flags & IFF_LOOPBACK) != 0) continue;
    char text[INET6_ADDRSTRLEN] = {};
    if (a->ifa_addr->sa_family == AF_INET) {
      ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr, text,
                  sizeof text);
      v4.emplace_back(text);
    } else if (a->ifa_addr->sa_family == AF_INET6) {
      const auto* a6 = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
      if (IN6_IS_ADDR_LINKLOCAL(&a6->sin6_addr)) continue;  // needs a zone in a URL
      ::inet_ntop(AF_INET6, &a6->sin6_addr, text, sizeof text);
      v6.emplace_back(text);
    }
  }
  ::freeifaddrs(list);
  v4.insert(v4.end(), v6.begin(), v6.end());
  return v4;
}

}  // namespace

bool ListenAddress::loopback() const { return host.rfind("127.", 0) == 0 || host == "::1"; }
bool ListenAddress::wildcard() const { return host == "0.0.0.0" || host == "::"; }

std::string ListenAddress::hostPort(const std::string& name) const {
  const bool v6 = name.find(':') != std::string::npos;
  return (v6 ? "[" + name + "]" : name) + ":" + std::to_string(port);
}

std::optional<ListenAddress> parseListenAddress(const std::string& text, std::string& error) {
  // The last colon splits off the port, since an IPv6 literal has colons of its own: [::1]:8080
  // gives [::1] and 8080. An unbracketed ::1:8080 gives ::1, which the IPv4 test below refuses.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos) {
    error = "--listen takes ADDRESS:PORT (127.0.0.1:8080, [::1]:8080, 0.0.0.0:8080), not \"" +
            text + "\"";
    return std::nullopt;
  }
  std::string host = text.substr(0, colon);
  const std::string port = text.substr(colon + 1);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
    if (!isIPv6(host)) {
      error = "--listen: " + host + " is not an IPv6 address";
      return std::nullopt;
    }
  } else if (lower(host) == "localhost") {
    host = "127.0.0.1";
  } else if (!isIPv4(host)) {
    error = "--listen: \"" + host +
            "\" is not an address: give an IPv4 address, an IPv6 one in brackets or localhost";
    return std::nullopt;
  }
  // At most five digits reach std::stoul, so it cannot throw; 70000 passes the length test and
  // fails the range.
  if (port.empty() || port.size() > 5 ||
      port.find_first_not_of("0123456789") != std::string::npos || std::stoul(port) > 65535) {
    error = "--listen: the port must be a number from 0 to 65535, not \"" + port + "\"";
    return std::nullopt;
  }
  ListenAddress address;
  address.host = host;
  address.port = static_cast<std::uint16_t>(std::stoul(port));
  return address;
}

// The names carry address.port as it stands, so a port of 0 has to be replaced by the bound one
// before this call.
std::set<std::string> allowedHosts(const ListenAddress& address) {
  std::set<std::string> names;
  auto add = [&](const std::string& name) {
    names.insert(lower(address.hostPort(name)));
    // Clients leave http's default port out of the Host header, so on port 80 both localhost:80
    // and localhost must match.
    if (address.port == 80)
      names.insert(lower(name.find(':') != std::string::npos ? "[" + name + "]" : name));
  };
  if (!address.wildcard()) add(address.host);
  if (address.loopback() || address.wildcard()) add("localhost");
  char name[256] = {};
  // gethostname may leave a cut-off name without its ending zero; the byte held back keeps one
  // there.
  if (::gethostname(name, sizeof name - 1) == 0 && name[0] != '\0') {
    add(name);
    add(std::string(name) + ".local");
  }
  if (address.wildcard())
    for (const std::string& a : machineAddresses(true)) add(a);
  return names;
}

std::string urlHost(const ListenAddress& address) {
  if (!address.wildcard()) return address.hostPort(address.host);
  const std::vector<std::string> found = machineAddresses(false);
  return address.hostPort(found.empty() ? "127.0.0.1" : found.front());
}

}  // namespace bestiaron::web
