// Whether the client of a request is still there. The HTTP library hands a
// handler the request and not its connection, so the connection's socket
// is found among the process's descriptors by its two ends (the server's
// port, the client's address and port), which are unique to it while the
// handler runs and the connection is therefore open. A client that closed
// its end (a page that aborted its fetch, a curl that was interrupted)
// shows as the socket's peer hang-up.
#ifndef FILTERCALC_WEB_PEER_PRESENCE_H_
#define FILTERCALC_WEB_PEER_PRESENCE_H_

#include <string>

namespace filtercalc {

class PeerPresence {
 public:
  PeerPresence(const std::string& remoteAddress, int remotePort, int localPort);

  // False once the client has closed its end; true while it has not, and
  // when its socket could not be found (nothing is known against it).
  bool present();

 private:
  int socket_ = -1;
  bool gone_ = false;
};

}  // namespace filtercalc

#endif  // FILTERCALC_WEB_PEER_PRESENCE_H_
