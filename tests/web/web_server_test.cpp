// filtercalc-web as its clients meet it: the real program on a free port,
// spoken to over a socket. Its answers are filtercalc-design's bytes, run
// in the same directory with the same options; its refusals carry the
// companion's messages; it takes only requests meant for it, reads no file
// a request names, bounds the trials, and stops heavy work when its client
// goes away, when the run is cancelled, and at its end.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "design/writers/json_writer.h"
#include "tests/support/design_runs.h"
#include "tests/support/json_reader.h"
#include "tests/support/run_program.h"
#include "tests/support/web_process.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;
using Clock = std::chrono::steady_clock;

constexpr char kTypicalBpf[] =
    R"("impedance": 50, "ripple": 0.1, "attenuation": 40,
       "pass": ["9.51249218", "10.5124922"], "stop": [9.23194885, 10.8319492])";
const std::vector<std::string> kTypicalBpfArguments = {"--impedance",   "50",
                                                       "--ripple",      "0.1",
                                                       "--attenuation", "40",
                                                       "--pass",        "9.51249218,10.5124922",
                                                       "--stop",        "9.23194885,10.8319492"};

std::string errorBody(const std::string& message) {
  return "{\n  \"error\": " + filtercalc::quoted(message) + "\n}\n";
}

void expectNoForeignOrigin(const HttpReply& reply, const std::string& what) {
  EXPECT_EQ(reply.headers.count("access-control-allow-origin"), 0u) << what;
}

// The progress of a run, as the board answers.
std::string progressOf(int port, const std::string& run) {
  const HttpReply r = getPath(port, "/api/progress?run=" + run);
  return r.status == 200 ? r.body : "(" + std::to_string(r.status) + ")";
}

// Waits until the progress of `run` holds `text`; false after `seconds`.
bool waitForProgress(int port, const std::string& run, const std::string& text, double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) {
    if (progressOf(port, run).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

class WebServer : public testing::Test {
 protected:
  void start(const std::vector<std::string>& arguments = {"--jobs", "2"}) {
    server_ = std::make_unique<WebServerProcess>(arguments, dir_.path());
    ASSERT_TRUE(server_->started());
    port_ = server_->port();
  }
  RunResult companion(const std::vector<std::string>& arguments) {
    return runDesign(arguments, dir_.path(), 300);
  }

  TemporaryDirectory dir_;
  std::unique_ptr<WebServerProcess> server_;
  int port_ = 0;
};

// A long run: the tuned trials of the typical BPF, 10^5 of them.
std::string longRun() {
  return std::string("{\"kind\": \"bpf\", ") + kTypicalBpf +
         R"(, "tolerance": 1, "tuned": true, "trials": 100000, "seed": 1})";
}

TEST_F(WebServer, AnswersWithTheCompanionsBytes) {
  start();
  EXPECT_EQ(server_->firstLine(), "filtercalc-web: listening on " + server_->url());
  const std::vector<std::string> lpfTable = {"lpf", "--impedance",   "50",  "--ripple",
                                             "0.5", "--attenuation", "20",  "--pass",
                                             "10",  "--stop",        "20.5"};
  const std::string lpfTableJson =
      R"("kind": "lpf", "impedance": 50, "ripple": 0.5, "attenuation": 20, "pass": 10, "stop": 20.5)";
  const auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    return joined(std::move(a), b);
  };
  const struct {
    std::string body;
    std::vector<std::string> arguments;
    std::string contentType;
  } cases[] = {
      {"{" + lpfTableJson + ", \"format\": \"text\"}", lpfTable, "text/plain; charset=utf-8"},
      {"{" + lpfTableJson + "}", join(lpfTable, {"--format", "json"}), "application/json"},
      {"{" + lpfTableJson + ", \"format\": \"csv\"}", join(lpfTable, {"--format", "csv"}),
       "text/csv; charset=utf-8"},
      {"{" + lpfTableJson + R"(, "format": "spice", "from": 1, "to": 30, "points": 7})",
       join(lpfTable, {"--format", "spice", "--from", "1", "--to", "30", "--points", "7"}),
       "text/plain; charset=utf-8"},
      {"{" + lpfTableJson + R"(, "format": "touchstone"})",
       join(lpfTable, {"--format", "touchstone"}), "text/plain; charset=utf-8"},
      {R"({"kind": "lpf", "synthesise": true, "impedance": 50, "ripple": 0.1, "attenuation": 60,
          "pass": [10], "stop": [11], "format": "text"})",
       {"lpf", "--synthesise", "--impedance", "50", "--ripple", "0.1", "--attenuation", "60",
        "--pass", "10", "--stop", "11"},
       "text/plain; charset=utf-8"},
      {std::string(R"({"kind": "bpf", "synthesise": true, "dual": true, "series": "E24", )") +
           kTypicalBpf + "}",
       join(join({"bpf", "--synthesise", "--dual", "--series", "E24"}, kTypicalBpfArguments),
            {"--format", "json"}),
       "application/json"},
      {R"({"kind": "brf", "meet-edges": true, "impedance": 50, "ripple": 0.1, "attenuation": 40,
          "pass": [9, 11], "stop": [9.5, 10.5], "format": "text"})",
       {"brf", "--meet-edges", "--impedance", "50", "--ripple", "0.1", "--attenuation", "40",
        "--pass", "9,11", "--stop", "9.5,10.5"},
       "text/plain; charset=utf-8"},
      {R"({"kind": "hpf", "synthesise": true, "approximation": "legendre", "impedance": 75.5,
          "load": 150, "ripple": 0.25, "attenuation": 33.3, "pass": 12, "stop": 7,
          "format": "spice"})",
       {"hpf", "--synthesise", "--approximation", "legendre", "--impedance", "75.5", "--load",
        "150", "--ripple", "0.25", "--attenuation", "33.3", "--pass", "12", "--stop", "7",
        "--format", "spice"},
       "text/plain; charset=utf-8"},
      {std::string(R"({"kind": "bpf", "q-inductor": 150, "q-capacitor": 800, "format": "text", )") +
           kTypicalBpf + "}",
       join(join({"bpf", "--q-inductor", "150", "--q-capacitor", "800"}, kTypicalBpfArguments), {}),
       "text/plain; charset=utf-8"},
      // Heavy: a long sweep waits its turn; the trials run on the server's
      // threads, with the same figures.
      {"{" + lpfTableJson + R"(, "format": "touchstone", "points": 20001})",
       join(lpfTable, {"--format", "touchstone", "--points", "20001"}),
       "text/plain; charset=utf-8"},
      {std::string(R"({"kind": "bpf", "tolerance": 0.2, "tuned": true, "trials": 300, "seed": 7,
                       "distribution": "normal", "format": "csv", )") +
           kTypicalBpf + "}",
       join(join({"bpf", "--tolerance", "0.2", "--tuned", "--trials", "300", "--seed", "7",
                  "--distribution", "normal", "--format", "csv"},
                 kTypicalBpfArguments),
            {}),
       "text/csv; charset=utf-8"},
      {R"({"kind": "lpf", "impedance": 50, "ripple": 0.1, "attenuation": 40, "pass": 10,
          "stop": 12, "yield": 50, "tolerance": 5, "trials": 300, "seed": 1, "format": "text"})",
       {"lpf", "--impedance", "50", "--ripple", "0.1", "--attenuation", "40", "--pass", "10",
        "--stop", "12", "--yield", "50", "--tolerance", "5", "--trials", "300", "--seed", "1"},
       "text/plain; charset=utf-8"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.body);
    const RunResult expected = companion(k.arguments);
    ASSERT_EQ(expected.exitStatus, 0) << expected.err;
    const HttpReply reply = postDesign(port_, k.body);
    ASSERT_TRUE(reply.answered);
    EXPECT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.header("content-type"), k.contentType);
    EXPECT_TRUE(reply.body == expected.out) << "the bytes differ from filtercalc-design's";
    expectNoForeignOrigin(reply, k.body);
  }
}

// The pictures: in the envelope beside the output, or alone; each the
// file filtercalc-design writes for --plot and --schematic.
TEST_F(WebServer, ThePicturesAreTheCompanionsFiles) {
  start();
  const std::string plot = dir_.file("plot.svg");
  const std::string schematic = dir_.file("schematic.svg");
  const RunResult expected =
      companion(joined(joined({"bpf", "--series", "E12"}, kTypicalBpfArguments),
                       {"--format", "json", "--plot", plot, "--schematic", schematic}));
  ASSERT_EQ(expected.exitStatus, 0) << expected.err;
  const std::string body = std::string(R"({"kind": "bpf", "series": "E12", )") + kTypicalBpf;
  const HttpReply both = postDesign(port_, body + R"(, "plot": true, "schematic": true})");
  ASSERT_EQ(both.status, 200) << both.body;
  EXPECT_EQ(both.header("content-type"), "application/json");
  const JsonValue envelope = parseJson(both.body);
  EXPECT_EQ(envelope.members.size(), 4u);
  EXPECT_EQ(envelope["format"].text, "json");
  EXPECT_TRUE(envelope["output"].text == expected.out);
  EXPECT_TRUE(envelope["plot"].text == readFile(plot));
  EXPECT_TRUE(envelope["schematic"].text == readFile(schematic));

  const HttpReply text = postDesign(port_, body + R"(, "schematic": true, "format": "text"})");
  const JsonValue textEnvelope = parseJson(text.body);
  EXPECT_EQ(textEnvelope["format"].text, "text");
  EXPECT_FALSE(textEnvelope.has("plot"));
  EXPECT_TRUE(textEnvelope["output"].text ==
              companion(joined({"bpf", "--series", "E12"}, kTypicalBpfArguments)).out);

  for (const auto& [which, file] : {std::pair{"plot", plot}, std::pair{"schematic", schematic}}) {
    const HttpReply alone =
        postDesign(port_, body + ", \"" + which + "\": true, \"format\": \"svg\"}");
    EXPECT_EQ(alone.status, 200);
    EXPECT_EQ(alone.header("content-type"), "image/svg+xml");
    EXPECT_TRUE(alone.body == readFile(file)) << which;
  }
}

// A request the companion refuses gets its message: 400 for a bad command
// line (status 2), 422 where no design fits or the design is refused
// (status 1).
TEST_F(WebServer, RefusalsCarryTheCompanionsMessage) {
  start();
  const struct {
    const char* body;
    std::vector<std::string> arguments;
    int status;
  } cases[] = {
      {R"({"kind": "lpf", "impedance": 50, "ripple": 0.2, "attenuation": 40, "pass": 10, "stop": 12})",
       {"lpf", "--impedance", "50", "--ripple", "0.2", "--attenuation", "40", "--pass", "10",
        "--stop", "12"},
       400},
      {R"({"kind": "lpf", "impedance": 50, "ripple": 0.1, "attenuation": 40, "pass": 12, "stop": 10})",
       {"lpf", "--impedance", "50", "--ripple", "0.1", "--attenuation", "40", "--pass", "12",
        "--stop", "10"},
       400},
      {R"({"kind": "lpf", "synthesise": true, "impedance": 50, "ripple": 0.1, "attenuation": 40,
          "pass": 10, "stop": 12, "meet-edges": true, "yield": 90, "tolerance": 1})",
       {"lpf", "--synthesise", "--impedance", "50", "--ripple", "0.1", "--attenuation", "40",
        "--pass", "10", "--stop", "12", "--meet-edges", "--yield", "90", "--tolerance", "1"},
       400},
      {R"({"kind": "lpf", "impedance": 50, "ripple": 0.1, "attenuation": 200, "pass": 10, "stop": 12})",
       {"lpf", "--impedance", "50", "--ripple", "0.1", "--attenuation", "200", "--pass", "10",
        "--stop", "12"},
       422},
      {R"({"kind": "lpf", "synthesise": true, "approximation": "chebyshev", "impedance": 50,
          "ripple": 0.5, "attenuation": 40, "pass": 10, "stop": 20, "order": 4})",
       {"lpf", "--synthesise", "--approximation", "chebyshev", "--impedance", "50", "--ripple",
        "0.5", "--attenuation", "40", "--pass", "10", "--stop", "20", "--order", "4"},
       422},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.body);
    const RunResult expected = companion(k.arguments);
    EXPECT_EQ(expected.exitStatus, k.status == 400 ? 2 : 1);
    const std::string prefix = "filtercalc-design: error: ";
    ASSERT_EQ(expected.err.rfind(prefix, 0), 0u) << expected.err;
    const std::string message =
        expected.err.substr(prefix.size(), expected.err.size() - prefix.size() - 1);
    const HttpReply reply = postDesign(port_, k.body);
    EXPECT_EQ(reply.status, k.status);
    EXPECT_EQ(reply.header("content-type"), "application/json");
    EXPECT_EQ(reply.body, errorBody(message));
  }
}

TEST_F(WebServer, RefusesWhatItDoesNotServe) {
  start();
  const std::string mebibyte(1 << 20, ' ');
  const struct {
    std::string raw;
    int status;
    std::string message;
    std::string allow;
  } cases[] = {
      {httpRequest(port_, "POST", "/api/design", "{\"kind\": "), 400,
       "the request is not JSON: parse error at line 1, column 10: syntax error while parsing "
       "value - unexpected end of input; expected '[', '{', or a literal",
       ""},
      {httpRequest(port_, "POST", "/api/design", R"({"ripple": true})"), 400,
       "--ripple: must be a number or a string, not true or false", ""},
      {httpRequest(port_, "POST", "/api/design", R"({"wattage": 5})"), 400,
       "unknown option \"wattage\" (GET /api/options lists them)", ""},
      {httpRequest(port_, "POST", "/api/design", R"({"impedance": 1e999})"), 400,
       "the request is not JSON: number overflow parsing '1e999'", ""},
      {httpRequest(port_, "POST", "/api/design",
                   R"({"kind": "lpf", "impedance": 1e308, "ripple": 0.1, "attenuation": 40,
                       "pass": 10, "stop": 12, "trials": 99999999999999999999})"),
       400,
       "--impedance 1e+308: must be a whole number of ohms above 0; --synthesise designs any "
       "impedance above 0",
       ""},
      {httpRequest(port_, "POST", "/api/design", "{}" + mebibyte), 413,
       "the request is larger than 1 MiB", ""},
      {httpRequest(port_, "POST", "/api/design", mebibyte.substr(2) + "[]"), 400,
       "the request must be a JSON object of options, such as {\"kind\": \"lpf\", ...}", ""},
      {httpRequest(port_, "GET", "/nothing"), 404, "no such page or interface", ""},
      {httpRequest(port_, "GET", "/index.html"), 404, "no such page or interface", ""},
      {httpRequest(port_, "GET", "/api/design/1"), 404, "no such page or interface", ""},
      {httpRequest(port_, "POST", "/nothing", "{}"), 404, "no such page or interface", ""},
      {httpRequest(port_, "GET", "/api/design"), 405, "GET is not allowed here (POST)", "POST"},
      {httpRequest(port_, "DELETE", "/"), 405, "DELETE is not allowed here (GET, HEAD)",
       "GET, HEAD"},
      {httpRequest(port_, "PUT", "/api/options", "{}"), 405, "PUT is not allowed here (GET, HEAD)",
       "GET, HEAD"},
      {httpRequest(port_, "OPTIONS", "/api/design", "",
                   {"Origin: http://127.0.0.1:" + std::to_string(port_)}),
       405, "OPTIONS is not allowed here (POST)", "POST"},
      {httpRequest(port_, "POST", "/api/progress?run=x", "{}"), 405,
       "POST is not allowed here (GET, HEAD)", "GET, HEAD"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.raw.substr(0, 80));
    const HttpReply reply = httpExchange(port_, k.raw);
    ASSERT_TRUE(reply.answered);
    EXPECT_EQ(reply.status, k.status);
    EXPECT_EQ(reply.header("content-type"), "application/json");
    EXPECT_EQ(reply.body, errorBody(k.message));
    if (!k.allow.empty()) {
      EXPECT_EQ(reply.header("allow"), k.allow);
    }
    expectNoForeignOrigin(reply, k.raw);
  }
}

// Against DNS rebinding and other sites' pages: the Host must name the
// server, an Origin must be its own; no answer lets another origin read it.
TEST_F(WebServer, TakesOnlyRequestsMeantForIt) {
  start();
  const std::string port = std::to_string(port_);
  const std::string design = std::string(R"({"kind": "bpf", )") + kTypicalBpf + "}";
  const struct {
    std::vector<std::string> headers;
    int status;
  } cases[] = {
      {{"Host: 127.0.0.1:" + port}, 200},
      {{"Host: localhost:" + port}, 200},
      {{"Host: LOCALHOST:" + port}, 200},
      {{"Host: [::1]:" + port}, 200},
      {{"Host: rebound.example:" + port}, 403},
      {{"Host: localhost.rebound.example:" + port}, 403},
      {{"Host: 127.0.0.1"}, 403},
      {{"Host: 127.0.0.1:" + std::to_string(port_ + 1)}, 403},
      {{"Host: 127.0.0.1:" + port + "@rebound.example"}, 403},
      {{"Host: 10.0.0.1:" + port}, 403},
      {{"Host: "}, 403},
      {{"Host: 127.0.0.1:" + port, "Origin: http://127.0.0.1:" + port}, 200},
      {{"Host: 127.0.0.1:" + port, "Origin: http://localhost:" + port}, 200},
      {{"Host: 127.0.0.1:" + port, "Origin: http://rebound.example"}, 403},
      {{"Host: 127.0.0.1:" + port, "Origin: null"}, 403},
      {{"Host: 127.0.0.1:" + port, "Origin: https://127.0.0.1:" + port}, 403},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.headers.back());
    for (const std::string& target : {std::string("/"), std::string("/api/options")}) {
      const HttpReply get = getPath(port_, target, k.headers);
      EXPECT_EQ(get.status, k.status) << target;
      expectNoForeignOrigin(get, target);
    }
    const HttpReply post = postDesign(port_, design, k.headers);
    EXPECT_EQ(post.status, k.status);
    expectNoForeignOrigin(post, "post");
    if (k.status == 403) {
      EXPECT_NE(post.body.find("\"error\""), std::string::npos);
    }
  }
  const HttpReply noHost = httpExchange(port_, "GET / HTTP/1.0\r\n\r\n");
  EXPECT_EQ(noHost.status, 403);
}

// No request reaches a file by its path: not the page's paths, not the
// options that name files.
TEST_F(WebServer, ReadsNoFileARequestNames) {
  writeFile(dir_.path() / "secret.txt", "the secret\n");
  writeFile(dir_.path() / "flda.c", "not a table\n");
  start();
  for (const std::string target :
       {"/secret.txt", "/../secret.txt", "/%2e%2e/%2e%2e/etc/passwd", "/..%2fsecret.txt",
        "/./secret.txt", "//etc/passwd", "/api/../secret.txt", "/etc/passwd"}) {
    const HttpReply reply = getPath(port_, target);
    EXPECT_EQ(reply.status, 404) << target;
    EXPECT_EQ(reply.body.find("secret"), std::string::npos) << target;
    EXPECT_EQ(reply.body.find("root:"), std::string::npos) << target;
  }
  const std::string lpf =
      R"("kind": "lpf", "impedance": 50, "ripple": 0.1, "attenuation": 40, "pass": 10, "stop": 12)";
  for (const std::string file : {"secret.txt", "/etc/passwd"}) {
    for (const std::string key : {"table", "output", "parts", "plot", "schematic"}) {
      const HttpReply reply = postDesign(port_, "{" + lpf + ", \"" + key + "\": \"" + file + "\"}");
      EXPECT_EQ(reply.status, 400) << key;
      EXPECT_EQ(reply.body.find("the secret"), std::string::npos);
    }
  }
  EXPECT_EQ(fileNamesIn(dir_.path()).size(), 3u) << "nothing written beside them";
}

TEST_F(WebServer, BoundsTheTrialsOfARequest) {
  start({"--jobs", "2", "--max-trials", "500"});
  const std::string bpf =
      std::string(R"({"kind": "bpf", "seed": 2, "tolerance": 1, )") + kTypicalBpf;
  EXPECT_EQ(postDesign(port_, bpf + R"(, "trials": 500})").status, 200);
  const HttpReply over = postDesign(port_, bpf + R"(, "trials": 501})");
  EXPECT_EQ(over.status, 400);
  EXPECT_EQ(over.body, errorBody("--trials 501: more than the 500 trials a request may run on "
                                 "this server (filtercalc-web --max-trials)"));
  const HttpReply byDefault = postDesign(port_, bpf + "}");
  EXPECT_EQ(byDefault.status, 400);
  EXPECT_EQ(byDefault.body, errorBody("--trials: the default of 1000 trials is more than the 500 "
                                      "a request may run on this server (filtercalc-web "
                                      "--max-trials); give fewer"));
  EXPECT_EQ(postDesign(port_, bpf + R"(, "jobs": 64, "trials": 10})").status, 400);
}

// A heavy run shows its progress, and stops when it is cancelled or its
// client goes away; the server then takes the next.
TEST_F(WebServer, AHeavyRunStopsWhenCancelledOrAbandoned) {
  start({"--jobs", "1"});
  OpenRequest cancelled(
      port_, httpRequest(port_, "POST", "/api/design", longRun(), {"X-Filtercalc-Run: first-run"}));
  ASSERT_TRUE(waitForProgress(port_, "first-run", "\"stage\": \"trials\"", 120))
      << progressOf(port_, "first-run");
  const JsonValue running = parseJson(progressOf(port_, "first-run"));
  EXPECT_EQ(running["state"].text, "running");
  EXPECT_EQ(running["total"].text, "100000");
  const HttpReply cancel =
      httpExchange(port_, httpRequest(port_, "POST", "/api/cancel?run=first-run"));
  EXPECT_EQ(cancel.status, 200) << cancel.body;
  const HttpReply answer = cancelled.answer(60);
  EXPECT_EQ(answer.status, 409);
  EXPECT_EQ(answer.body, errorBody("the run first-run was cancelled"));
  EXPECT_NE(progressOf(port_, "first-run").find("\"state\": \"stopped\""), std::string::npos);

  OpenRequest abandoned(port_, httpRequest(port_, "POST", "/api/design", longRun(),
                                           {"X-Filtercalc-Run: second-run"}));
  ASSERT_TRUE(waitForProgress(port_, "second-run", "\"stage\": \"trials\"", 120));
  abandoned.close();
  EXPECT_TRUE(waitForProgress(port_, "second-run", "\"state\": \"stopped\"", 30))
      << progressOf(port_, "second-run");

  EXPECT_EQ(httpExchange(port_, httpRequest(port_, "POST", "/api/cancel?run=no-such-run")).status,
            404);
  EXPECT_EQ(getPath(port_, "/api/progress?run=bad%20name").status, 400);
  const HttpReply badName = postDesign(port_, longRun(), {"X-Filtercalc-Run: a/b"});
  EXPECT_EQ(badName.status, 400);
}

// One heavy request runs, eight wait; the tenth is turned away with
// Retry-After; those that go away leave the queue.
TEST_F(WebServer, TurnsAwayHeavyRequestsBeyondTheQueue) {
  start({"--jobs", "1"});
  std::vector<std::unique_ptr<OpenRequest>> open;
  for (int i = 0; i < 9; ++i) {
    const std::string run = "run-" + std::to_string(i);
    open.push_back(std::make_unique<OpenRequest>(
        port_, httpRequest(port_, "POST", "/api/design", longRun(), {"X-Filtercalc-Run: " + run})));
    ASSERT_TRUE(waitForProgress(port_, run,
                                i == 0 ? "\"state\": \"running\"" : "\"state\": \"queued\"", 120))
        << progressOf(port_, run);
  }
  EXPECT_NE(progressOf(port_, "run-8").find("\"ahead\": 8"), std::string::npos)
      << progressOf(port_, "run-8");
  const HttpReply busy = postDesign(port_, longRun());
  EXPECT_EQ(busy.status, 503);
  EXPECT_EQ(busy.header("retry-after"), "5");
  EXPECT_EQ(busy.body, errorBody("the server is busy: 8 requests with trials wait already; try "
                                 "again shortly"));
  // A light request is not held up by them.
  EXPECT_EQ(postDesign(port_, std::string(R"({"kind": "bpf", )") + kTypicalBpf + "}").status, 200);
  for (auto& request : open) request->close();
  for (int i = 0; i < 9; ++i) {
    EXPECT_TRUE(waitForProgress(port_, "run-" + std::to_string(i), "\"state\": \"stopped\"", 30))
        << i;
  }
}

// SIGTERM: no new connection is taken, the running request gets its 2 s
// of grace and is then stopped, and the program ends with status 0.
TEST_F(WebServer, EndsCleanlyAtSigterm) {
  start({"--jobs", "1"});
  OpenRequest running(
      port_, httpRequest(port_, "POST", "/api/design", longRun(), {"X-Filtercalc-Run: last-run"}));
  ASSERT_TRUE(waitForProgress(port_, "last-run", "\"stage\": \"trials\"", 120));
  std::thread reader;
  HttpReply answer;
  reader = std::thread([&] { answer = running.answer(30); });
  double took = 0;
  const int port = port_;
  EXPECT_EQ(server_->end(SIGTERM, 30, &took), 0) << server_->errors();
  reader.join();
  EXPECT_LT(took, 10.0) << "the grace is 2 s";
  EXPECT_TRUE(answer.status == 503 || !answer.answered) << answer.status;
  if (answer.answered) {
    EXPECT_EQ(answer.body, errorBody("filtercalc-web is stopping"));
  }
  EXPECT_FALSE(getPath(port, "/").answered) << "nothing listens any more";
}

TEST_F(WebServer, ServesItsPageAndTheTableOfOptions) {
  start();
  const HttpReply options = getPath(port_, "/api/options");
  EXPECT_EQ(options.status, 200);
  EXPECT_EQ(options.header("content-type"), "application/json");
  EXPECT_TRUE(options.body == companion({"--options", "json"}).out);
  const struct {
    const char* path;
    const char* type;
    const char* holds;
  } files[] = {{"/", "text/html; charset=utf-8", "<form id=\"requirement\""},
               {"/?kind=lpf&ripple=0.1", "text/html; charset=utf-8", "<form id=\"requirement\""},
               {"/app.js", "text/javascript; charset=utf-8", "/api/design"},
               {"/style.css", "text/css; charset=utf-8", "#requirement"}};
  for (const auto& f : files) {
    const HttpReply page = getPath(port_, f.path);
    EXPECT_EQ(page.status, 200) << f.path;
    EXPECT_EQ(page.header("content-type"), f.type);
    EXPECT_NE(page.body.find(f.holds), std::string::npos) << f.path;
    EXPECT_NE(page.header("content-security-policy").find("default-src 'none'"), std::string::npos);
    EXPECT_EQ(page.header("x-content-type-options"), "nosniff");
  }
  // Nothing the page loads comes from elsewhere.
  for (const char* path : {"/", "/app.js", "/style.css"}) {
    const std::string body = getPath(port_, path).body;
    EXPECT_EQ(body.find("http://"), std::string::npos) << path;
    EXPECT_EQ(body.find("https://"), std::string::npos) << path;
    EXPECT_EQ(body.find("//cdn"), std::string::npos) << path;
  }
}

TEST(WebCommandLine, RefusesABadCommandLineOnOneLine) {
  TemporaryDirectory dir;
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"--port", "65536"}, "--port 65536: must be a whole number from 0 (a free port) to 65535"},
      {{"--port=-1"}, "--port -1: must be a whole number from 0 (a free port) to 65535"},
      {{"--bind", "localhost"},
       "--bind localhost: must be an IPv4 or IPv6 address, such as "
       "127.0.0.1, 0.0.0.0 or ::1"},
      {{"--jobs", "0"}, "--jobs 0: must be a whole number from 1 to 1024"},
      {{"--max-trials", "1000001"},
       "--max-trials 1000001: must be a whole number from 1 to 1000000"},
      {{"--port"}, "--port: needs a value"},
      {{"--port", "1", "--port", "2"}, "--port: given more than once"},
      {{"--verbose"}, "unknown option --verbose (see --help)"},
      {{"serve"}, "unexpected argument 'serve' (see --help)"},
      {{"--version=1"}, "--version: takes no value"},
  };
  for (const auto& k : cases) {
    std::vector<std::string> argv = {filtercalcWebBinary()};
    argv.insert(argv.end(), k.arguments.begin(), k.arguments.end());
    const RunResult run = runProgram(argv, "", dir.path());
    EXPECT_EQ(run.exitStatus, 2) << k.message;
    EXPECT_EQ(run.err, "filtercalc-web: error: " + k.message + "\n");
    EXPECT_EQ(run.out, "");
  }
  const RunResult help =
      runProgram({filtercalcWebBinary(), "--port", "x", "--help"}, "", dir.path());
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_EQ(help.out.rfind(
                "usage: filtercalc-web [--bind ADDR] [--port N] [--jobs N] [--max-trials N]\n", 0),
            0u);
  const RunResult version = runProgram({filtercalcWebBinary(), "--version"}, "", dir.path());
  EXPECT_EQ(version.out, "filtercalc-web 1.0 (filtercalc-design 1.0)\n");
}

TEST(WebCommandLine, APortInUseIsAFailureOfOneLine) {
  TemporaryDirectory dir;
  WebServerProcess first({}, dir.path());
  ASSERT_TRUE(first.started());
  const std::string port = std::to_string(first.port());
  const RunResult second = runProgram({filtercalcWebBinary(), "--port", port}, "", dir.path());
  EXPECT_EQ(second.exitStatus, 1);
  EXPECT_EQ(second.err, "filtercalc-web: error: cannot listen on 127.0.0.1:" + port +
                            ": Address already in use\n");
  EXPECT_EQ(second.out, "");
}

}  // namespace
