// filtercalc-web's HTTP server: the routes, the checks every request goes
// through, the heavy requests' queue and the end at a signal.
//
//   GET  /                 the page (and /app.js, /style.css), from the
//                          program's own bytes (page_files.h)
//   GET  /api/options      filtercalc-design --options json
//   POST /api/design       a design (design_query.h, design_answer.h)
//   GET  /api/progress?run=ID   where a heavy run is (run_board.h)
//   POST /api/cancel?run=ID     stops it
// Any other path is 404, another method 405 (with Allow); a body over 1 MiB
// 413; a request whose Host or Origin is not this server's 403
// (host_check.h). Every refusal is {"error": "..."}. No answer allows
// another origin (no Access-Control-Allow-Origin), and none is cached.
//
// A request with --tolerance or --yield, or a sweep of more than 10000
// points, is heavy: it waits its turn for the trials' threads
// (heavy_work_queue.h), and its work stops when its
// client goes away (peer_presence.h), when it is cancelled, or when the
// server stops. A client names its run with the header X-Filtercalc-Run to
// follow its progress and cancel it. The other requests run at once on the
// connection's own thread.
#ifndef FILTERCALC_WEB_WEB_SERVER_H_
#define FILTERCALC_WEB_WEB_SERVER_H_

#include <chrono>
#include <memory>
#include <string>
#include <variant>

namespace filtercalc {

struct WebSettings {
  std::string bindAddress = "127.0.0.1";
  int port = 8080;  // 0: a free one
  int jobs = 1;     // the trials' threads
  int maxTrials = 100000;
  int queueLength = 8;  // heavy requests that may wait for their turn
  // The connections served at once; each holds a thread while it is open
  // (the library's design), so this is what many clients at once need.
  int connectionThreads = 96;
  std::chrono::milliseconds grace{2000};  // for running requests at the end
};

class WebServer {
 public:
  explicit WebServer(WebSettings settings);
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  // Binds the address: the port taken, or why it cannot be.
  std::variant<int, std::string> bind();
  // "http://127.0.0.1:8080/"
  std::string url() const;

  // Serves until stop(), then waits for the requests that still run (their
  // work stopped once the grace is over).
  void serve();

  // From any thread, once: no new connection is taken; the running
  // requests get the grace.
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace filtercalc

#endif  // FILTERCALC_WEB_WEB_SERVER_H_
