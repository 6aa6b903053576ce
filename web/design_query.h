// A request of POST /api/design read into the companion's command line.
//
// The body is one JSON object whose keys are filtercalc-design's long
// options without their dashes, and "kind" for the filter kind:
//
//   {"kind": "lpf", "synthesise": true, "impedance": 50, "ripple": 0.1,
//    "attenuation": 60, "pass": [10], "stop": [11], "format": "text"}
//
// Each member becomes one argument "--name=value" (the kind stands alone,
// after "--", so that no kind is ever read as an option), in the order of
// the body, and the companion's own parser (design/program/command_line.h)
// reads them: its messages are the messages of this interface, and a value
// is accepted exactly where filtercalc-design accepts it. How a value is
// written into its argument:
//   - a flag (dual, synthesise, tuned, ...): true gives "--name", false
//     nothing;
//   - a number: its shortest text that reads back as the same double
//     (std::to_chars), an integer as its digits, so that the program
//     reads the very number the client wrote; a string is taken as typed;
//   - edges (pass, stop): an array of one or two numbers or strings of MHz,
//     joined by a comma, or a number or a string alone;
//   - a choice (format, approximation, series, distribution): a string.
// What the server takes in hand itself:
//   - "plot": true and "schematic": true add the pictures (design_answer.h),
//     and "format": "svg" asks for one of them alone;
//   - "format" is json unless given.
// What the server refuses (400), each for a reason:
//   - "output", "table" and "parts", which name files: a request names no path on
//     the server's machine, which reads only its own table and writes no
//     file (any page in a browser on the machine may send a request);
//   - "jobs": the threads of the trials are the server's, shared by all
//     requests (filtercalc-web --jobs);
//   - "help", "version", "options": GET /api/options answers those;
//   - a key that is no option, a key given twice, and a value of the wrong
//     JSON type.
#ifndef FILTERCALC_WEB_DESIGN_QUERY_H_
#define FILTERCALC_WEB_DESIGN_QUERY_H_

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace filtercalc {

struct DesignQuery {
  std::vector<std::string> arguments;  // for parseArguments
  std::string format = "json";         // as asked: a format of the companion's, or "svg"
  bool plot = false;                   // "plot": true
  bool schematic = false;              // "schematic": true
};

// The query, or the one-line message of why the body is refused.
std::variant<DesignQuery, std::string> readDesignQuery(std::string_view body);

// The shortest text of `value` that reads back as the same double.
std::string shortestText(double value);

}  // namespace filtercalc

#endif  // FILTERCALC_WEB_DESIGN_QUERY_H_
