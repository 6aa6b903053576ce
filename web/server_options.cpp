#include "web/server_options.h"

#include <arpa/inet.h>

#include <optional>

#include "design/yield/tolerance_yield.h"
#include "platform/printable_text.h"

namespace filtercalc {
namespace {

std::optional<int> wholeNumber(const std::string& text, int low, int high) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

bool ipAddress(const std::string& text) {
  unsigned char bytes[16];
  return inet_pton(AF_INET, text.c_str(), bytes) == 1 ||
         inet_pton(AF_INET6, text.c_str(), bytes) == 1;
}

}  // namespace

ParsedServerLine parseServerLine(const std::vector<std::string>& arguments) {
  using Action = ParsedServerLine::Action;
  ParsedServerLine parsed;
  bool help = false;
  bool version = false;
  std::vector<std::string> given;
  const auto fail = [&](const std::string& message) {
    if (parsed.error.empty()) parsed.error = message;
  };
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    if (name == "--help" || name == "-h" || name == "--version") {
      if (equals != std::string::npos) {
        fail(name + ": takes no value");
      } else {
        (name == "--version" ? version : help) = true;
      }
      continue;
    }
    if (name != "--bind" && name != "--port" && name != "--jobs" && name != "--max-trials") {
      fail(argument.starts_with("-")
               ? "unknown option " + printable(name) + " (see --help)"
               : "unexpected argument '" + printable(argument) + "' (see --help)");
      continue;
    }
    std::string value;
    if (equals != std::string::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      value = arguments[++i];
    } else {
      fail(name + ": needs a value");
      continue;
    }
    for (const std::string& seen : given) {
      if (seen == name) fail(name + ": given more than once");
    }
    given.push_back(name);
    const std::string quoted = name + " " + printable(value) + ": ";
    ServerOptions& o = parsed.options;
    if (name == "--bind") {
      if (ipAddress(value)) {
        o.bindAddress = value;
      } else {
        fail(quoted + "must be an IPv4 or IPv6 address, such as 127.0.0.1, 0.0.0.0 or ::1");
      }
    } else if (name == "--port") {
      if (const auto port = wholeNumber(value, 0, 65535)) {
        o.port = *port;
      } else {
        fail(quoted + "must be a whole number from 0 (a free port) to 65535");
      }
    } else if (name == "--jobs") {
      if (const auto jobs = wholeNumber(value, 1, kMaxJobs)) {
        o.jobs = *jobs;
      } else {
        fail(quoted + "must be a whole number from 1 to " + std::to_string(kMaxJobs));
      }
    } else if (const auto trials = wholeNumber(value, 1, kMaxTrials)) {
      o.maxTrials = *trials;
    } else {
      fail(quoted + "must be a whole number from 1 to " + std::to_string(kMaxTrials));
    }
  }
  if (help) {
    parsed.action = Action::kHelp;
  } else if (version) {
    parsed.action = Action::kVersion;
  } else if (!parsed.error.empty()) {
    parsed.action = Action::kError;
  }
  return parsed;
}

std::string serverUsage() {
  return R"(usage: filtercalc-web [--bind ADDR] [--port N] [--jobs N] [--max-trials N]
       filtercalc-web --help | --version

Serves filtercalc-design's designs over HTTP: a page that designs as you type
(GET /), the table of options (GET /api/options) and the designs themselves
(POST /api/design, a JSON object of filtercalc-design's options), answered with
the bytes filtercalc-design prints. It stays in the foreground; its first line
is "filtercalc-web: listening on http://ADDR:PORT/".

  --bind ADDR          the address to listen on (default 127.0.0.1, this
                       machine only; 0.0.0.0 or :: for every interface)
  --port N             the port (default 8080; 0 takes a free one)
  --jobs N             the threads for the trials of --tolerance and --yield,
                       1 to 1024, shared by all requests (default: the
                       processors the program may use)
  --max-trials N       the most trials one request may run (default 100000)
  --help, --version

SIGINT or SIGTERM ends it: new connections are refused, running requests get
2 s more, and the exit status is 0. Exit status 1 when it cannot listen, 2 for
a bad command line.
)";
}

}  // namespace filtercalc
