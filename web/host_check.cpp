#include "web/host_check.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace filtercalc {
namespace {

// An address as 16 bytes, IPv4 as its IPv6-mapped form, so that "::1" and
// "0::1", "127.0.0.1" and "::ffff:127.0.0.1" compare equal.
bool addressBytes(const std::string& text, std::array<unsigned char, 16>& bytes) {
  bytes.fill(0);
  in_addr v4{};
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
    bytes[10] = bytes[11] = 0xff;
    std::copy_n(reinterpret_cast<const unsigned char*>(&v4), 4, bytes.begin() + 12);
    return true;
  }
  return inet_pton(AF_INET6, text.c_str(), bytes.data()) == 1;
}

bool sameAddress(const std::string& a, std::string_view b) {
  std::array<unsigned char, 16> x{}, y{};
  return addressBytes(a, x) && addressBytes(std::string(b), y) && x == y;
}

}  // namespace

bool hostNamesServer(std::string_view host, const ServerIdentity& server,
                     std::string_view localAddress) {
  std::string name(host);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::string_view port;
  if (!name.empty() && name.front() == '[') {
    const size_t close = name.find(']');
    if (close == std::string::npos) return false;
    const std::string rest = name.substr(close + 1);
    if (!rest.empty() && rest.front() != ':') return false;
    port = std::string_view(host).substr(close + 1);
    name = name.substr(1, close - 1);
  } else if (const size_t colon = name.find(':'); colon != std::string::npos) {
    port = std::string_view(host).substr(colon);
    name = name.substr(0, colon);
  }
  if (port.empty()) {
    if (server.port != 80) return false;
  } else {
    port.remove_prefix(1);
    int number = -1;
    const auto read = std::from_chars(port.data(), port.data() + port.size(), number);
    if (port.empty() || read.ec != std::errc() || read.ptr != port.data() + port.size() ||
        number != server.port) {
      return false;
    }
  }
  if (name == "localhost") return true;
  return sameAddress(name, "127.0.0.1") || sameAddress(name, "::1") ||
         sameAddress(name, server.boundAddress) ||
         (!localAddress.empty() && sameAddress(name, localAddress));
}

bool originIsServer(std::string_view origin, const ServerIdentity& server,
                    std::string_view localAddress) {
  constexpr std::string_view kScheme = "http://";
  if (origin.substr(0, kScheme.size()) != kScheme) return false;
  origin.remove_prefix(kScheme.size());
  return origin.find('/') == std::string_view::npos &&
         hostNamesServer(origin, server, localAddress);
}

std::string authorityOf(const ServerIdentity& server) {
  const bool v6 = server.boundAddress.find(':') != std::string::npos;
  return (v6 ? "[" + server.boundAddress + "]" : server.boundAddress) + ":" +
         std::to_string(server.port);
}

}  // namespace filtercalc
