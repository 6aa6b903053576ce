// filtercalc-web under load: many clients at once, each on a keep-alive
// connection of its own, sending designs of every order for a while.
//
//   filtercalc_web_load_bench [--clients N] [--seconds S] [--server PATH]
//                             [--jobs N] [--check]
//
// Starts the server (this build's filtercalc-web, on a free port of
// 127.0.0.1), then N clients (default 64) for S seconds (default 30). Each
// client sends POST /api/design, waits for the whole answer and sends the
// next: synthesised designs (elliptic, --order forced) of orders 3 to 25 in
// turn, of the four kinds in turn, each as JSON, so that every order is
// asked for as often as every other. Prints the requests per second, the
// failures (anything but a whole 200 answer), the 50th and 99th percentile
// latency of all requests, of those up to order 11 and of each order, and
// the server's resident memory (VmRSS) idle at the start, every tenth of
// the run and at the end.
//
// With --check the exit status is 1 when a request failed, when the 99th
// percentile up to order 11 is 50 ms or more, or when the memory grows by
// more than a tenth over the second half of the run (the first fills the
// allocator's arenas, one per busy thread); judge it in a release build on
// a quiet machine.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLowestOrder = 3;
constexpr int kHighestOrder = 25;
constexpr int kSmallOrders = 11;  // the goal's "designs up to order 11"
constexpr double kGoalMilliseconds = 50.0;
constexpr double kMemoryGrowth = 1.1;

const char* const kKinds[] = {
    R"("kind": "lpf", "pass": 10, "stop": 11)",
    R"("kind": "hpf", "pass": 11, "stop": 10)",
    R"("kind": "bpf", "pass": [9.5, 10.5], "stop": [9, 11])",
    R"("kind": "brf", "pass": [9, 11], "stop": [9.5, 10.5])",
};

std::string bodyOf(int order, int kind) {
  return std::string(
             R"({"synthesise": true, "impedance": 50, "ripple": 0.1, "attenuation": 20, )") +
         kKinds[kind] + ", \"order\": " + std::to_string(order) + "}";
}

long residentKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

struct Server {
  pid_t pid = -1;
  int port = 0;
};

Server startServer(const std::string& path, int jobs) {
  int out[2];
  if (pipe(out) != 0) return {};
  Server s;
  s.pid = fork();
  if (s.pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    const std::string jobsText = std::to_string(jobs);
    if (jobs > 0) {
      execl(path.c_str(), path.c_str(), "--port", "0", "--jobs", jobsText.c_str(), nullptr);
    } else {
      execl(path.c_str(), path.c_str(), "--port", "0", nullptr);
    }
    _exit(127);
  }
  close(out[1]);
  std::string line;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);
  const size_t colon = line.rfind(':');
  if (line.find("listening on") != std::string::npos && colon != std::string::npos) {
    s.port = std::atoi(line.c_str() + colon + 1);
  }
  return s;
}

// One client's keep-alive connection.
class Connection {
 public:
  explicit Connection(int port) : port_(port) {}
  ~Connection() { drop(); }

  // Sends the request and reads the whole answer; its status, or 0.
  int exchange(const std::string& request) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (socket_ < 0 && !open()) return 0;
      if (sendAll(request)) {
        const int status = readAnswer();
        if (status > 0) return status;
      }
      // The server ended a kept connection (its keep-alive limit): again on a new one.
      drop();
    }
    return 0;
  }

 private:
  bool open() {
    socket_ = socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port_));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(socket_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      drop();
      return false;
    }
    buffer_.clear();
    return true;
  }
  void drop() {
    if (socket_ >= 0) close(socket_);
    socket_ = -1;
  }
  bool sendAll(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }
  bool fill() {
    char chunk[65536];
    const ssize_t n = recv(socket_, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<size_t>(n));
    return true;
  }
  int readAnswer() {
    size_t end;
    while ((end = buffer_.find("\r\n\r\n")) == std::string::npos) {
      if (!fill()) return 0;
    }
    const std::string head = buffer_.substr(0, end);
    const size_t field = head.find("Content-Length: ");
    if (head.size() < 12 || field == std::string::npos) return 0;
    const size_t length = std::strtoul(head.c_str() + field + 16, nullptr, 10);
    while (buffer_.size() < end + 4 + length) {
      if (!fill()) return 0;
    }
    const int status = std::atoi(head.c_str() + 9);
    buffer_.erase(0, end + 4 + length);
    if (head.find("Connection: close") != std::string::npos) drop();
    return status;
  }

  int port_;
  int socket_ = -1;
  std::string buffer_;
};

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const double h = (static_cast<double>(values.size()) - 1) * p;
  const size_t i = static_cast<size_t>(h);
  const double next = i + 1 < values.size() ? values[i + 1] : values[i];
  return values[i] + (h - static_cast<double>(i)) * (next - values[i]);
}

}  // namespace

int main(int argc, char** argv) {
  int clients = 64;
  double seconds = 30;
  int jobs = 0;
  bool check = false;
  std::string server = FILTERCALC_WEB_BINARY;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--clients" && i + 1 < argc) {
      clients = std::atoi(argv[++i]);
    } else if (a == "--seconds" && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else if (a == "--server" && i + 1 < argc) {
      server = argv[++i];
    } else if (a == "--jobs" && i + 1 < argc) {
      jobs = std::atoi(argv[++i]);
    } else if (a == "--check") {
      check = true;
    } else {
      std::fprintf(stderr,
                   "usage: filtercalc_web_load_bench [--clients N] [--seconds S] [--server PATH] "
                   "[--jobs N] [--check]\n");
      return 2;
    }
  }
  if (clients < 1 || !(seconds > 0)) {
    std::fprintf(stderr, "filtercalc_web_load_bench: --clients and --seconds must be positive\n");
    return 2;
  }
  const Server s = startServer(server, jobs);
  if (s.port <= 0) {
    std::fprintf(stderr, "filtercalc_web_load_bench: cannot start %s\n", server.c_str());
    return 1;
  }
  const long idleKb = residentKilobytes(s.pid);

  const int orders = kHighestOrder - kLowestOrder + 1;
  std::vector<std::string> requests;  // by order, then kind
  for (int order = kLowestOrder; order <= kHighestOrder; ++order) {
    for (int kind = 0; kind < 4; ++kind) {
      const std::string body = bodyOf(order, kind);
      requests.push_back("POST /api/design HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(s.port) +
                         "\r\nContent-Type: application/json\r\nContent-Length: " +
                         std::to_string(body.size()) + "\r\n\r\n" + body);
    }
  }
  std::mutex mutex;
  std::vector<std::vector<double>> latencies(static_cast<size_t>(orders));  // ms, by order
  std::atomic<long> failures{0};
  const auto start = Clock::now();
  const auto end = start + std::chrono::duration<double>(seconds);
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      Connection connection(s.port);
      std::vector<std::vector<double>> mine(static_cast<size_t>(orders));
      // Each client starts elsewhere in the cycle, so that every order runs at once.
      size_t next = static_cast<size_t>(c) * 7 % requests.size();
      while (Clock::now() < end) {
        const auto sent = Clock::now();
        const int status = connection.exchange(requests[next]);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
        if (status != 200) ++failures;
        mine[next / 4].push_back(ms);
        next = (next + 1) % requests.size();
      }
      const std::lock_guard lock(mutex);
      for (size_t o = 0; o < mine.size(); ++o) {
        latencies[o].insert(latencies[o].end(), mine[o].begin(), mine[o].end());
      }
    });
  }
  // The memory every tenth of the run.
  std::vector<long> samplesKb;
  for (int tenth = 1; tenth <= 10; ++tenth) {
    std::this_thread::sleep_until(start + std::chrono::duration<double>(seconds * tenth / 10));
    samplesKb.push_back(residentKilobytes(s.pid));
  }
  const long warmKb = samplesKb.front();
  const long halfKb = samplesKb[4];
  for (std::thread& t : threads) t.join();
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  const long endKb = residentKilobytes(s.pid);
  kill(s.pid, SIGTERM);
  int status = 0;
  waitpid(s.pid, &status, 0);

  std::vector<double> all, small;
  for (int o = 0; o < orders; ++o) {
    all.insert(all.end(), latencies[static_cast<size_t>(o)].begin(),
               latencies[static_cast<size_t>(o)].end());
    if (o + kLowestOrder <= kSmallOrders) {
      small.insert(small.end(), latencies[static_cast<size_t>(o)].begin(),
                   latencies[static_cast<size_t>(o)].end());
    }
  }
  std::printf(
      "filtercalc-web under load: %d clients, %.1f s, designs of orders %d to %d (LPF, HPF, BPF, BRF in turn)\n",
      clients, elapsed, kLowestOrder, kHighestOrder);
  std::printf("  requests: %zu, %.0f per second, failed: %ld\n", all.size(),
              static_cast<double>(all.size()) / elapsed, failures.load());
  std::printf("  latency, all orders:    p50 %7.2f ms   p99 %7.2f ms\n", percentile(all, 0.5),
              percentile(all, 0.99));
  std::printf("  latency, orders 3-%d:   p50 %7.2f ms   p99 %7.2f ms\n", kSmallOrders,
              percentile(small, 0.5), percentile(small, 0.99));
  std::printf("  by order:");
  for (int o = 0; o < orders; ++o) {
    if (o % 4 == 0) std::printf("\n   ");
    std::printf("  n=%-2d p50 %6.2f p99 %6.2f ms", o + kLowestOrder,
                percentile(latencies[static_cast<size_t>(o)], 0.5),
                percentile(latencies[static_cast<size_t>(o)], 0.99));
  }
  std::printf(
      "\n  server memory (VmRSS): %ld kB idle, %ld kB warm (a tenth in), %ld kB at the end\n",
      idleKb, warmKb, endKb);
  std::printf("  every tenth of the run (kB):");
  for (const long kb : samplesKb) std::printf(" %ld", kb);
  std::printf("\n");
  if (!check) return 0;
  const bool fine = failures == 0 && percentile(small, 0.99) < kGoalMilliseconds &&
                    static_cast<double>(endKb) <= kMemoryGrowth * static_cast<double>(halfKb);
  std::printf("  check: %s\n", fine ? "met" : "missed");
  return fine ? 0 : 1;
}
