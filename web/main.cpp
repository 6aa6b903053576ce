// filtercalc-web: filtercalc-design's designs over HTTP (web_server.h),
// on the command line of server_options.h. Its first line on standard
// output names the address it listens on; it stays in the foreground.
//
// SIGINT and SIGTERM are taken by a thread of their own (sigwait), blocked
// everywhere else: at the first, the server stops taking connections and
// the running requests get their grace of 2 s, after which their work is
// stopped; the program then ends with status 0, half a second later at the
// latest, whatever a connection still holds.
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "design/writers/output_formats.h"
#include "platform/usable_cpus.h"
#include "web/server_options.h"
#include "web/web_server.h"

namespace {

using namespace filtercalc;

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr auto kLastWait = std::chrono::milliseconds(500);

int fail(int status, const std::string& message) {
  std::fprintf(stderr, "filtercalc-web: error: %s\n", message.c_str());
  return status;
}

sigset_t endingSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const ParsedServerLine parsed = parseServerLine(arguments);
  switch (parsed.action) {
    case ParsedServerLine::Action::kHelp:
      std::fputs(serverUsage().c_str(), stdout);
      return 0;
    case ParsedServerLine::Action::kVersion:
      std::printf("filtercalc-web %s (%s)\n", FILTERCALC_VERSION, programAndVersion().c_str());
      return 0;
    case ParsedServerLine::Action::kError:
      return fail(kExitUsage, parsed.error);
    case ParsedServerLine::Action::kServe:
      break;
  }
  // Before any thread starts, so that every thread inherits the mask.
  const sigset_t signals = endingSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  const ServerOptions& o = parsed.options;
  WebSettings settings;
  settings.bindAddress = o.bindAddress;
  settings.port = o.port;
  settings.jobs = o.jobs > 0 ? o.jobs : usableCpus();
  settings.maxTrials = o.maxTrials;
  WebServer server(settings);
  const std::variant<int, std::string> bound = server.bind();
  if (const std::string* why = std::get_if<std::string>(&bound)) return fail(kExitFailure, *why);
  std::printf("filtercalc-web: listening on %s\n", server.url().c_str());
  std::fflush(stdout);

  std::mutex mutex;
  std::condition_variable ended;
  bool served = false;
  std::thread serving([&] {
    server.serve();
    {
      const std::lock_guard lock(mutex);
      served = true;
    }
    ended.notify_all();
    // Served to the end without a signal (the listening failed): the
    // waiting main thread is woken as by one.
    kill(getpid(), SIGTERM);
  });
  int signal = 0;
  sigwait(&signals, &signal);
  server.stop();
  std::unique_lock lock(mutex);
  if (!ended.wait_for(lock, settings.grace + kLastWait, [&] { return served; })) {
    std::fflush(stdout);
    std::_Exit(0);
  }
  lock.unlock();
  serving.join();
  return 0;
}
