#include "web/web_server.h"

#include <httplib.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>

#include "design/program/command_line.h"
#include "web/design_answer.h"
#include "web/heavy_work_queue.h"
#include "web/host_check.h"
#include "web/page_files.h"
#include "web/peer_presence.h"
#include "web/run_board.h"

namespace filtercalc {
namespace {

constexpr size_t kMostBody = 1 << 20;  // 1 MiB
constexpr char kRunHeader[] = "X-Filtercalc-Run";
constexpr char kRetryAfterSeconds[] = "5";
// A sweep of more points than this is heavy work too: a million-point
// Touchstone file takes seconds and a hundred megabytes.
constexpr int kLightSweepPoints = 10000;

bool heavyRequest(const DesignRequest& r) {
  return r.runsTrials() || r.output.points.value_or(0) > kLightSweepPoints;
}

// The page's own files and scripts only; nothing from elsewhere, no frames.
constexpr char kPagePolicy[] =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data: blob:; "
    "connect-src 'self'; form-action 'none'; frame-ancestors 'none'; base-uri 'none'";

struct Route {
  const char* path;
  const char* methods;  // for Allow
  bool get;
};

constexpr Route kRoutes[] = {
    {"/api/options", "GET, HEAD", true},
    {"/api/progress", "GET, HEAD", true},
    {"/api/design", "POST", false},
    {"/api/cancel", "POST", false},
};

void answer(httplib::Response& res, const WebAnswer& a) {
  res.status = a.status;
  res.set_content(a.body, a.contentType);
}

void refuse(httplib::Response& res, int status, const std::string& message) {
  answer(res, errorAnswer(status, message));
}

bool hasBody(const httplib::Request& req) {
  return req.has_header("Transfer-Encoding") ||
         (req.has_header("Content-Length") && req.get_header_value("Content-Length") != "0");
}

}  // namespace

struct WebServer::Impl {
  explicit Impl(WebSettings s)
      : settings(std::move(s)), queue(settings.queueLength), options(optionsJson()) {}

  WebSettings settings;
  httplib::Server http;
  RunBoard board;
  HeavyWorkQueue queue;
  const std::string options;
  ServerIdentity identity;
  std::atomic<bool> stopping{false};
  std::atomic<std::chrono::steady_clock::rep> graceEnds{0};

  bool graceOver() const {
    return stopping && std::chrono::steady_clock::now().time_since_epoch().count() >= graceEnds;
  }

  // The checks of every request: its Host, its path and method, its
  // Origin. True when it was refused (the answer made).
  bool refused(const httplib::Request& req, httplib::Response& res) const {
    const std::string local = req.local_addr;
    if (!hostNamesServer(req.get_header_value("Host"), identity, local)) {
      refuse(res, 403,
             "this server answers requests for " + authorityOf(identity) +
                 " and localhost only (the Host header names another)");
      return true;
    }
    const bool get = req.method == "GET" || req.method == "HEAD";
    const char* allowed = nullptr;
    if (pageFile(req.path)) allowed = "GET, HEAD";
    for (const Route& route : kRoutes) {
      if (req.path == route.path) allowed = route.methods;
    }
    if (!allowed) {
      refuse(res, 404, "no such page or interface");
      return true;
    }
    const bool wantsGet = std::strcmp(allowed, "POST") != 0;
    if (get != wantsGet || (!get && req.method != "POST")) {
      res.set_header("Allow", allowed);
      refuse(res, 405, req.method + " is not allowed here (" + allowed + ")");
      return true;
    }
    if (req.has_header("Origin") &&
        !originIsServer(req.get_header_value("Origin"), identity, local)) {
      refuse(res, 403, "requests from other origins are not taken");
      return true;
    }
    return false;
  }

  void page(const httplib::Request& req, httplib::Response& res) const {
    if (refused(req, res)) return;
    const PageFile* file = pageFile(req.path);
    res.set_header("Content-Security-Policy", kPagePolicy);
    res.set_content(std::string(file->bytes), std::string(file->contentType));
  }

  void optionsTable(const httplib::Request& req, httplib::Response& res) const {
    if (refused(req, res)) return;
    res.set_content(options, kJsonType);
  }

  void progress(const httplib::Request& req, httplib::Response& res) const {
    if (refused(req, res)) return;
    const std::string run = req.get_param_value("run");
    if (!validRunName(run))
      return refuse(res, 400, "run: must name a run (1 to 64 letters, digits, - or _)");
    if (const auto json = board.progressJson(run)) return res.set_content(*json, kJsonType);
    refuse(res, 404, "no run " + run);
  }

  void cancel(const httplib::Request& req, httplib::Response& res) {
    if (refused(req, res)) return;
    const std::string run = req.get_param_value("run");
    if (!validRunName(run))
      return refuse(res, 400, "run: must name a run (1 to 64 letters, digits, - or _)");
    if (!board.cancel(run)) return refuse(res, 404, "no run " + run);
    res.set_content(board.progressJson(run).value_or("{}\n"), kJsonType);
  }

  void design(const httplib::Request& req, httplib::Response& res) {
    if (refused(req, res)) return;
    std::variant<DesignQuery, std::string> read = readDesignQuery(req.body);
    if (const std::string* why = std::get_if<std::string>(&read)) return refuse(res, 400, *why);
    const DesignQuery& query = std::get<DesignQuery>(read);
    const DesignLimits limits{settings.maxTrials, settings.jobs};
    std::variant<DesignRequest, WebAnswer> made = requestOf(query, limits);
    if (const WebAnswer* why = std::get_if<WebAnswer>(&made)) return answer(res, *why);
    const DesignRequest& request = std::get<DesignRequest>(made);
    if (!heavyRequest(request)) return answer(res, answerOf(query, request, designFilter(request)));
    heavy(req, res, query, request);
  }

  void heavy(const httplib::Request& req, httplib::Response& res, const DesignQuery& query,
             const DesignRequest& request) {
    std::string run;
    if (req.has_header(kRunHeader)) {
      run = req.get_header_value(kRunHeader);
      if (!validRunName(run)) {
        return refuse(
            res, 400,
            std::string(kRunHeader) + ": must name a run (1 to 64 letters, digits, - or _)");
      }
      if (!board.begin(run))
        return refuse(res, 400, std::string(kRunHeader) + ": run " + run + " runs already");
    }
    PeerPresence peer(req.remote_addr, req.remote_port, identity.port);
    const auto cancelled = [&] { return !run.empty() && board.cancelled(run); };
    const HeavyWorkQueue::Admission admission = queue.wait([&](int ahead) {
      if (!run.empty()) board.queued(run, ahead);
      return !stopping && !cancelled() && peer.present();
    });
    std::optional<DesignOutcome> outcome;
    if (admission == HeavyWorkQueue::Admission::kTurn) {
      outcome = designFilter(request, [&](const DesignProgress& p) {
        if (!run.empty()) board.progressed(run, p);
        return !graceOver() && !cancelled() && peer.present();
      });
      queue.finished();
    }
    const bool stopped = !outcome || outcome->stopped;
    if (admission == HeavyWorkQueue::Admission::kFull) {
      res.set_header("Retry-After", kRetryAfterSeconds);
      refuse(res, 503,
             "the server is busy: " + std::to_string(settings.queueLength) +
                 " requests with trials wait already; try again shortly");
    } else if (stopped && stopping) {
      refuse(res, 503, "filtercalc-web is stopping");
    } else if (stopped && cancelled()) {
      refuse(res, 409, "the run " + run + " was cancelled");
    } else if (stopped) {
      refuse(res, 503, "the client went away");
    } else {
      answer(res, answerOf(query, request, *outcome));
    }
    if (!run.empty()) board.end(run, stopped);
  }

  void install() {
    const size_t threads = static_cast<size_t>(settings.connectionThreads);
    http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http.set_payload_max_length(kMostBody);
    // Restarted at once on the same port (SO_REUSEADDR), but never sharing
    // it with another server (the library's default, SO_REUSEPORT, would
    // let a second one bind it and take half the connections).
    http.set_socket_options([](socket_t sock) {
      const int yes = 1;
      setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    http.set_keep_alive_max_count(1000);
    // The library writes an answer's head and body apart: without this,
    // Nagle's algorithm holds the body until the client's delayed
    // acknowledgement of the head, some 40 ms later.
    http.set_tcp_nodelay(true);
    http.set_default_headers({{"Cache-Control", "no-store"},
                              {"X-Content-Type-Options", "nosniff"},
                              {"Referrer-Policy", "no-referrer"},
                              {"X-Frame-Options", "DENY"},
                              {"Cross-Origin-Resource-Policy", "same-origin"}});
    // A request without a body is judged before anything else; one with a
    // body only once the body is read, by its handler, so that a refused
    // request never leaves its body in the connection to be read as the
    // next request.
    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
      if (!hasBody(req) && refused(req, res)) return httplib::Server::HandlerResponse::Handled;
      return httplib::Server::HandlerResponse::Unhandled;
    });
    for (const PageFile& file : pageFiles()) {
      http.Get(std::string(file.path), [this](const auto& req, auto& res) { page(req, res); });
    }
    http.Get("/api/options", [this](const auto& req, auto& res) { optionsTable(req, res); });
    http.Get("/api/progress", [this](const auto& req, auto& res) { progress(req, res); });
    http.Post("/api/design", [this](const auto& req, auto& res) { design(req, res); });
    http.Post("/api/cancel", [this](const auto& req, auto& res) { cancel(req, res); });
    const auto other = [this](const httplib::Request& req, httplib::Response& res) {
      if (!refused(req, res)) refuse(res, 404, "no such page or interface");
    };
    for (const char* anything : {".*"}) {
      http.Get(anything, other);
      http.Post(anything, other);
      http.Put(anything, other);
      http.Patch(anything, other);
      http.Delete(anything, other);
      http.Options(anything, other);
    }
    http.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
          if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
          if (res.status == 413) {
            refuse(res, 413, "the request is larger than 1 MiB");
          } else if (res.status == 405 || res.status == 400) {
            refuse(res, res.status,
                   res.status == 405 ? "the method is not allowed" : "a malformed request");
          } else {
            refuse(res, res.status, "refused (HTTP status " + std::to_string(res.status) + ")");
          }
          return httplib::Server::HandlerResponse::Handled;
        }));
    http.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr failure) {
          std::string what = "unknown";
          try {
            if (failure) std::rethrow_exception(failure);
          } catch (const std::exception& e) {
            what = e.what();
          } catch (...) {
          }
          refuse(res, 500, "internal error: " + what);
        });
  }
};

WebServer::WebServer(WebSettings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {
  impl_->install();
}

WebServer::~WebServer() = default;

std::variant<int, std::string> WebServer::bind() {
  Impl& s = *impl_;
  errno = 0;
  const int port =
      s.settings.port == 0
          ? s.http.bind_to_any_port(s.settings.bindAddress)
          : (s.http.bind_to_port(s.settings.bindAddress, s.settings.port) ? s.settings.port : -1);
  if (port < 0) {
    const int error = errno;
    return "cannot listen on " + authorityOf({s.settings.bindAddress, s.settings.port}) +
           (error != 0 ? std::string(": ") + std::strerror(error) : std::string());
  }
  s.identity = {s.settings.bindAddress, port};
  return port;
}

std::string WebServer::url() const { return "http://" + authorityOf(impl_->identity) + "/"; }

void WebServer::serve() { impl_->http.listen_after_bind(); }

void WebServer::stop() {
  Impl& s = *impl_;
  if (s.stopping.exchange(true)) return;
  s.graceEnds = (std::chrono::steady_clock::now() + s.settings.grace).time_since_epoch().count();
  s.http.stop();
}

}  // namespace filtercalc
