// A request body read into the companion's command line: what each JSON
// value becomes, in the order of the body, and what is refused, with which
// message; the server's own limits on the request that results.
#include "web/design_query.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "design/program/command_line.h"
#include "design/writers/json_writer.h"
#include "web/design_answer.h"

namespace {

using namespace filtercalc;
using Arguments = std::vector<std::string>;

Arguments argumentsOf(const std::string& body) {
  const auto read = readDesignQuery(body);
  if (const std::string* refused = std::get_if<std::string>(&read)) {
    ADD_FAILURE() << body << ": " << *refused;
    return {};
  }
  return std::get<DesignQuery>(read).arguments;
}

std::string refusalOf(const std::string& body) {
  const auto read = readDesignQuery(body);
  if (const std::string* refused = std::get_if<std::string>(&read)) return *refused;
  return "(taken)";
}

TEST(DesignQuery, EachValueBecomesTheArgumentTheCompanionReads) {
  const struct {
    const char* body;
    Arguments arguments;
  } cases[] = {
      {R"({"kind": "lpf", "synthesise": true, "impedance": 50, "ripple": 0.1, "attenuation": 60,
          "pass": [10], "stop": [11]})",
       {"--synthesise", "--impedance=50", "--ripple=0.1", "--attenuation=60", "--pass=10",
        "--stop=11", "--format=json", "--", "lpf"}},
      // Numbers in their shortest text that reads back, integers as digits,
      // strings as typed, false flags left out, the alias as spelt.
      {R"({"ripple": 0.30000000000000004, "seed": 18446744073709551615, "order": -3,
          "load": 1e-7, "tolerance": "2.50", "dual": false, "synthesize": true, "q-at": 1E2})",
       {"--ripple=0.30000000000000004", "--seed=18446744073709551615", "--order=-3", "--load=1e-07",
        "--tolerance=2.50", "--synthesize", "--q-at=100", "--format=json"}},
      // Edges: arrays of numbers or strings, or one alone; the format last.
      {R"({"format": "spice", "pass": [9.5, "10.50"], "stop": "9,11", "from": 12.25})",
       {"--pass=9.5,10.50", "--stop=9,11", "--from=12.25", "--format=spice"}},
      // A kind that looks like an option stays the kind.
      {R"({"kind": "--table=/etc/passwd"})", {"--format=json", "--", "--table=/etc/passwd"}},
      // The pictures are the server's: no arguments; svg is no format of the companion's.
      {R"({"plot": true, "schematic": false, "format": "svg"})", {}},
  };
  for (const auto& k : cases) EXPECT_EQ(argumentsOf(k.body), k.arguments) << k.body;
}

// Every double a client can write reaches the companion as that double.
TEST(DesignQuery, NumbersReadBackAsTheSameDouble) {
  for (const double x : {0.1, 1.0 / 3.0, 9.51249218, 1e-300, 4.9e-324, 1.7976931348623157e308,
                         123456789.123456789, 2.5e22}) {
    const std::string text = shortestText(x);
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), x) << text;
    const Arguments a = argumentsOf("{\"ripple\": " + text + "}");
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(std::strtod(a[0].c_str() + 9, nullptr), x) << a[0];
  }
}

TEST(DesignQuery, RefusesWhatIsNoRequestOfOptions) {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += '[';
  const struct {
    std::string body;
    std::string message;
  } cases[] = {
      {"",
       "the request is not JSON: parse error at line 1, column 1: syntax error while parsing "
       "value - unexpected end of input; expected '[', '{', or a literal"},
      {R"({"kind": "lpf",})",
       "the request is not JSON: parse error at line 1, column 16: syntax "
       "error while parsing object key - unexpected '}'; expected string literal"},
      {"[1, 2]", "the request must be a JSON object of options, such as {\"kind\": \"lpf\", ...}"},
      {"\"lpf\"", "the request must be a JSON object of options, such as {\"kind\": \"lpf\", ...}"},
      {R"({"ripple": 1e400})", "the request is not JSON: number overflow parsing '1e400'"},
      {deep,
       "the request is not JSON: parse error at line 1, column 100001: syntax error while "
       "parsing value - unexpected end of input; expected '[', '{', or a literal"},
      {"{\"kind\": \"\xff\"}",
       "the request is not JSON: parse error at line 1, column 11: syntax "
       "error while parsing value - invalid string: ill-formed UTF-8 byte; "
       "last read: '\"?'"},
      {R"({"ripple": 1, "ripple": 2})", "\"ripple\": given more than once"},
      {R"({"colour": "red"})", "unknown option \"colour\" (GET /api/options lists them)"},
      {R"({"ripple=1": 2})", "unknown option \"ripple=1\" (GET /api/options lists them)"},
      {R"({"": 2})", "unknown option \"\" (GET /api/options lists them)"},
      {"{\"a\\nb\": 2}", "unknown option \"a?b\" (GET /api/options lists them)"},
      {R"({"help": true})",
       "--help: not taken here (GET /api/options answers with the table of options)"},
      {R"({"output": "/tmp/x"})",
       "--output: not taken by filtercalc-web, which reads and writes no file a request names "
       "(the answer is the output)"},
      {R"({"table": "/etc/passwd"})",
       "--table: not taken by filtercalc-web, which reads and writes no file a request names "
       "(it designs from its own table)"},
      {R"({"parts": "parts.csv"})",
       "--parts: not taken by filtercalc-web, which reads and writes no file a request names"},
      {R"({"jobs": 4})",
       "--jobs: not taken by filtercalc-web, whose threads for the trials are "
       "shared by all requests (filtercalc-web --jobs)"},
      {R"({"kind": 1})", "kind: must be a string, lpf, hpf, bpf or brf, not a number"},
      {R"({"dual": "yes"})", "--dual: must be true or false, not a string"},
      {R"({"plot": 1})", "--plot: must be true or false, not a number"},
      {R"({"ripple": [0.1]})", "--ripple: must be a number or a string, not an array"},
      {R"({"ripple": null})", "--ripple: must be a number or a string, not null"},
      {R"({"seed": {"a": 1}})", "--seed: must be a number or a string, not an object"},
      {R"({"series": 24})", "--series: must be a string, not a number"},
      {R"({"pass": [10, [11]]})",
       "--pass: must be an array of numbers or strings of MHz, not an array in it"},
      {R"({"stop": true})",
       "--stop: must be MHz: a number, a string or an array of them, not true or false"},
  };
  for (const auto& k : cases) EXPECT_EQ(refusalOf(k.body), k.message) << k.body.substr(0, 60);
}

// The companion judges the values, with its own messages.
TEST(DesignQuery, TheCompanionJudgesTheValues) {
  const DesignLimits limits{100000, 2};
  const struct {
    const char* body;
    int status;
    std::string message;
  } cases[] = {
      {R"({"kind": "lpf", "impedance": 50, "ripple": 0.2, "attenuation": 40, "pass": 10, "stop": 12})",
       400,
       "--ripple 0.2: must be 0.05, 0.1, 0.5 or 1.0; --synthesise designs any ripple from 0.001 "
       "to 3 dB"},
      {R"({"kind": "bpf", "impedance": 50, "ripple": 0.1, "attenuation": 40, "pass": 10, "stop": 12})",
       400, "--pass 10: must be two edges, MHZ,MHZ for a BPF"},
      {R"({"impedance": 50})", 400, "no filter kind: give lpf, hpf, bpf or brf (see --help)"},
      {R"({"kind": "lpf", "impedance": 50, "ripple": 0.1, "attenuation": 40, "pass": 10,
           "stop": 12, "trials": 10})",
       400, "--trials: only with --tolerance or --parts"},
      {R"({"kind": "lpf", "impedance": 50, "ripple": 0.1, "attenuation": 40, "pass": 10,
           "stop": 12, "format": "pdf"})",
       400, "--format pdf: must be text, csv, json, spice or touchstone"},
      {R"({"kind": "lpf", "impedance": 50, "ripple": 0.1, "attenuation": 40, "pass": 10,
           "stop": 12, "format": "svg"})",
       400, "--format svg: needs \"plot\": true or \"schematic\": true, one of them"},
      {R"({"kind": "lpf", "impedance": 50, "ripple": 0.1, "attenuation": 40, "pass": 10,
           "stop": 12, "tolerance": 1, "trials": 100001})",
       400,
       "--trials 100001: more than the 100000 trials a request may run on this server "
       "(filtercalc-web --max-trials)"},
  };
  for (const auto& k : cases) {
    const WebAnswer a = answerDesign(k.body, limits);
    EXPECT_EQ(a.status, k.status) << k.body;
    EXPECT_EQ(a.contentType, "application/json");
    EXPECT_EQ(a.body, "{\n  \"error\": " + quoted(k.message) + "\n}\n") << k.body;
  }
}

// The default number of trials counts against the server's limit too:
// 1000 for --tolerance, 10000 for --yield's estimate.
TEST(DesignQuery, TheDefaultTrialsAreBoundedToo) {
  const std::string lpf = R"("kind": "lpf", "impedance": 50, "ripple": 0.1, "attenuation": 40,
                             "pass": 10, "stop": 12, "tolerance": 1)";
  const auto request = [](const std::string& body, int maxTrials) {
    const auto q = readDesignQuery(body);
    return requestOf(std::get<DesignQuery>(q), DesignLimits{maxTrials, 3});
  };
  const auto refused = request("{" + lpf + "}", 999);
  ASSERT_TRUE(std::holds_alternative<WebAnswer>(refused));
  EXPECT_NE(std::get<WebAnswer>(refused).body.find(
                "--trials: the default of 1000 trials is more than the 999 a request may run"),
            std::string::npos);
  const auto yield = request("{" + lpf + R"(, "yield": 90})", 9999);
  ASSERT_TRUE(std::holds_alternative<WebAnswer>(yield));
  EXPECT_NE(std::get<WebAnswer>(yield).body.find("the default of 10000 trials"), std::string::npos);
  const auto taken = request("{" + lpf + R"(, "trials": 999})", 999);
  ASSERT_TRUE(std::holds_alternative<DesignRequest>(taken));
  EXPECT_EQ(std::get<DesignRequest>(taken).tolerance.jobs, 3) << "the server's threads";
}

}  // namespace
