// Which requests are meant for this server, against DNS rebinding and
// cross-site requests. A page of another site can make a browser send
// requests to 127.0.0.1 (through a name of its own that it points there,
// DNS rebinding), but the browser then sends that name in Host; and a page
// of another origin that posts to the server directly is named by its
// Origin. So a request is taken only when its Host names the server as
// itself: localhost, 127.0.0.1, [::1], the address it is bound to or the
// address the connection came in on, with the server's port (or none
// where that is 80); and a request that has an Origin must come from the
// server's own origin, http:// and such a host.
#ifndef FILTERCALC_WEB_HOST_CHECK_H_
#define FILTERCALC_WEB_HOST_CHECK_H_

#include <string>
#include <string_view>

namespace filtercalc {

struct ServerIdentity {
  std::string boundAddress;  // "127.0.0.1", "::1", "0.0.0.0"
  int port = 0;
};

// `host`: the Host header; `localAddress`: the connection's own address.
bool hostNamesServer(std::string_view host, const ServerIdentity& server,
                     std::string_view localAddress);

// `origin`: the Origin header.
bool originIsServer(std::string_view origin, const ServerIdentity& server,
                    std::string_view localAddress);

// "127.0.0.1:8080" or "[::1]:8080": the authority of the server's URL.
std::string authorityOf(const ServerIdentity& server);

}  // namespace filtercalc

#endif  // FILTERCALC_WEB_HOST_CHECK_H_
