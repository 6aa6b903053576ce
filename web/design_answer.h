// The answers of POST /api/design: a query (design_query.h) judged as the
// companion judges its command line and by the server's own limits, then
// designed by the one entry (design/report/design_entry.h) and written by
// the companion's writers, so that the body is exactly what
// filtercalc-design prints for the same options.
//
//   200  the output in its format: text/plain (text, spice, touchstone),
//        text/csv, application/json; image/svg+xml for "format": "svg".
//        With "plot": true or "schematic": true and any other format, the
//        envelope, application/json, written by the companion's JSON writer:
//          {
//            "format": "json",
//            "output": "<the output's bytes, as a string>",
//            "plot": "<svg ...>",          (with "plot": true)
//            "schematic": "<svg ...>"      (with "schematic": true)
//          }
//   400  the options are refused (the companion's message, status 2), or
//        the body is (design_query.h), or "trials" (given, or the method's
//        default) is above the server's --max-trials
//   422  no design fits, or the design is refused (the companion's status 1)
// Every refusal is {"error": "<one line>"}, application/json.
#ifndef FILTERCALC_WEB_DESIGN_ANSWER_H_
#define FILTERCALC_WEB_DESIGN_ANSWER_H_

#include <string>
#include <string_view>
#include <variant>

#include "design/report/design_entry.h"
#include "design/values/design_request.h"
#include "web/design_query.h"

namespace filtercalc {

struct WebAnswer {
  int status = 200;
  std::string contentType;
  std::string body;
};

inline constexpr char kJsonType[] = "application/json";

// What the server allows a request.
struct DesignLimits {
  int maxTrials = 100000;  // the most trials of one request's report
  int jobs = 1;            // the threads of the trials
};

// {"error": message} with this status.
WebAnswer errorAnswer(int status, const std::string& message);

// The request the query asks for, or the answer that refuses it.
std::variant<DesignRequest, WebAnswer> requestOf(const DesignQuery& query,
                                                 const DesignLimits& limits);

// The answer of a design's outcome (one that was not stopped).
WebAnswer answerOf(const DesignQuery& query, const DesignRequest& request,
                   const DesignOutcome& outcome);

// Everything in one go, on the calling thread: for callers that queue
// nothing (the tests).
WebAnswer answerDesign(std::string_view body, const DesignLimits& limits,
                       const DesignMonitor& monitor = {});

}  // namespace filtercalc

#endif  // FILTERCALC_WEB_DESIGN_ANSWER_H_
