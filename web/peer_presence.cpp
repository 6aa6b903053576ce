#include "web/peer_presence.h"

#include <dirent.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

namespace filtercalc {
namespace {

// The numeric address and the port of a socket's end.
bool endOf(int fd, bool peer, std::string& address, int& port) {
  sockaddr_storage storage{};
  socklen_t length = sizeof storage;
  auto* a = reinterpret_cast<sockaddr*>(&storage);
  if ((peer ? getpeername(fd, a, &length) : getsockname(fd, a, &length)) != 0) return false;
  if (storage.ss_family != AF_INET && storage.ss_family != AF_INET6) return false;
  char host[NI_MAXHOST];
  char service[NI_MAXSERV];
  if (getnameinfo(a, length, host, sizeof host, service, sizeof service,
                  NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
    return false;
  }
  address = host;
  port = std::atoi(service);
  return true;
}

}  // namespace

PeerPresence::PeerPresence(const std::string& remoteAddress, int remotePort, int localPort) {
  DIR* descriptors = opendir("/proc/self/fd");
  if (descriptors == nullptr) return;
  while (const dirent* entry = readdir(descriptors)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || fd == dirfd(descriptors)) continue;
    struct stat status {};
    if (fstat(static_cast<int>(fd), &status) != 0 || !S_ISSOCK(status.st_mode)) continue;
    std::string address;
    int port = 0;
    if (!endOf(static_cast<int>(fd), false, address, port) || port != localPort) continue;
    if (!endOf(static_cast<int>(fd), true, address, port)) continue;
    if (address == remoteAddress && port == remotePort) {
      socket_ = static_cast<int>(fd);
      break;
    }
  }
  closedir(descriptors);
}

bool PeerPresence::present() {
  if (gone_ || socket_ < 0) return !gone_;
  pollfd p{socket_, POLLRDHUP, 0};
  if (poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) gone_ = true;
  return !gone_;
}

}  // namespace filtercalc
