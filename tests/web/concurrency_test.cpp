// Designs made at once on many threads, as the server makes them: each
// answer must be the answer the same request gets alone. The requests
// cover every path to a design: the calculator's table (its one record,
// serialised by the adapter), the engine's approximations (their cached
// zeros), standard parts, real parts, the tolerance trials and the design
// for yield, each on threads of its own. Run under the sanitizers (the
// preset "sanitize"), a data race that corrupts memory shows there; a race
// that only changes a figure shows as an answer that differs.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/web_process.h"
#include "web/design_answer.h"

namespace {

using namespace filtercalc;

const std::string kLpf = R"("kind": "lpf", "impedance": 50, "ripple": 0.1, "pass": 10)";
const std::string kBpf = R"("kind": "bpf", "impedance": 50, "ripple": 0.1, "attenuation": 40,
                            "pass": [9.51249218, 10.5124922], "stop": [9.23194885, 10.8319492])";

// Requests that run no trials, and one that is refused.
std::vector<std::string> lightRequests() {
  return {
      "{" + kLpf + R"(, "attenuation": 40, "stop": 12})",
      "{" + kBpf + R"(, "series": "E24", "format": "text"})",
      R"({"kind": "brf", "impedance": 75, "ripple": 0.5, "attenuation": 30, "pass": [9, 11],
          "stop": [9.5, 10.5], "meet-edges": true, "format": "csv"})",
      R"({"kind": "lpf", "impedance": 50, "ripple": 3, "attenuation": 20, "pass": 10, "stop": 30,
          "synthesise": true, "approximation": "bessel", "format": "spice"})",
      "{" + kLpf + R"(, "attenuation": 40, "stop": 12, "synthesise": true,
                      "approximation": "legendre", "order": 9})",
      "{" + kLpf + R"(, "attenuation": 60, "stop": 15, "synthesise": true,
                      "approximation": "inverse-chebyshev", "dual": true})",
      "{" + kBpf + R"(, "synthesise": true, "q-inductor": 120, "plot": true, "schematic": true})",
      "{" + kLpf + R"(, "attenuation": 40, "stop": 12, "ripple": 0.3})",
  };
}

// Requests with trials on threads of their own.
std::vector<std::string> heavyRequests() {
  return {
      "{" + kBpf + R"(, "tolerance": 0.5, "tuned": true, "trials": 64, "seed": 11})",
      "{" + kLpf + R"(, "attenuation": 20, "stop": 20, "yield": 50, "tolerance": 5, "trials": 100,
                      "seed": 3, "format": "text"})",
  };
}

TEST(WebConcurrency, DesignsMadeAtOnceAreTheDesignsMadeAlone) {
  testing_support::TemporaryDirectory scratch;  // a table of the working directory would be used
  std::vector<std::string> requests = lightRequests();
  for (const std::string& r : heavyRequests()) requests.push_back(r);
  const DesignLimits limits{100000, 2};
  std::vector<WebAnswer> alone;
  for (const std::string& r : requests) alone.push_back(answerDesign(r, limits));
  for (size_t i = 0; i < alone.size(); ++i) {
    EXPECT_EQ(alone[i].status, i == 7 ? 400 : 200) << requests[i] << alone[i].body;
  }

  constexpr int kThreads = 8;
  constexpr int kRounds = 1;
  std::atomic<int> differing{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        for (size_t k = 0; k < requests.size(); ++k) {
          const size_t i =
              (k + static_cast<size_t>(t) * 3 + static_cast<size_t>(round)) % requests.size();
          const WebAnswer a = answerDesign(requests[i], limits);
          if (a.status != alone[i].status || a.body != alone[i].body) ++differing;
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(differing.load(), 0);
}

// The same through the real server: clients at once on connections of
// their own, each answer the one it gets alone; a few of them send the
// heavy requests too (fewer than the queue holds).
TEST(WebConcurrency, TheServerAnswersClientsAtOnceAsAlone) {
  testing_support::TemporaryDirectory dir;
  testing_support::WebServerProcess server({"--jobs", "2"}, dir.path());
  ASSERT_TRUE(server.started());
  std::vector<std::string> requests = lightRequests();
  const size_t light = requests.size();
  for (const std::string& r : heavyRequests()) requests.push_back(r);
  std::vector<testing_support::HttpReply> alone;
  for (const std::string& r : requests)
    alone.push_back(testing_support::postDesign(server.port(), r));
  constexpr int kClients = 24;
  std::atomic<int> differing{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      const size_t count = c < 3 ? requests.size() : light;
      for (size_t k = 0; k < count; ++k) {
        const size_t i = (k + static_cast<size_t>(c)) % count;
        const testing_support::HttpReply r =
            testing_support::postDesign(server.port(), requests[i]);
        if (!r.answered || r.status != alone[i].status || r.body != alone[i].body) ++differing;
      }
    });
  }
  for (std::thread& t : clients) t.join();
  EXPECT_EQ(differing.load(), 0);
  EXPECT_EQ(server.end(SIGTERM, 30), 0) << server.errors();
}

}  // namespace
