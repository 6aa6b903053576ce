#include "web/design_answer.h"

#include "design/program/command_line.h"
#include "design/writers/json_writer.h"
#include "design/writers/output_formats.h"
#include "design/writers/report_schematic.h"
#include "design/writers/response_plot.h"
#include "design/writers/svg_plot.h"
#include "design/yield/yield_settings.h"

namespace filtercalc {
namespace {

constexpr int kBadRequest = 400;
constexpr int kUnprocessable = 422;

const char* contentTypeOf(OutputFormat format) {
  switch (format) {
    case OutputFormat::kCsv:
      return "text/csv; charset=utf-8";
    case OutputFormat::kJson:
      return kJsonType;
    case OutputFormat::kText:
    case OutputFormat::kSpice:
    case OutputFormat::kTouchstone:
      break;
  }
  return "text/plain; charset=utf-8";
}

std::optional<std::string> refusedTrials(const DesignRequest& request, const DesignLimits& limits) {
  if (!request.runsTrials()) return std::nullopt;
  const int trials = yieldSettingsOf(request, 0).trials;
  if (trials <= limits.maxTrials) return std::nullopt;
  const std::string most = std::to_string(limits.maxTrials);
  if (request.tolerance.trials) {
    return "--trials " + std::to_string(trials) + ": more than the " + most +
           " trials a request may run on this server (filtercalc-web --max-trials)";
  }
  return "--trials: the default of " + std::to_string(trials) + " trials is more than the " + most +
         " a request may run on this server (filtercalc-web --max-trials); give fewer";
}

}  // namespace

WebAnswer errorAnswer(int status, const std::string& message) {
  JsonWriter j;
  j.field("error", message);
  return {status, kJsonType, j.finish()};
}

std::variant<DesignRequest, WebAnswer> requestOf(const DesignQuery& query,
                                                 const DesignLimits& limits) {
  if (query.format == "svg" && query.plot == query.schematic) {
    return errorAnswer(kBadRequest,
                       "--format svg: needs \"plot\": true or \"schematic\": true, one of them");
  }
  ParsedCommandLine parsed = parseArguments(query.arguments);
  if (parsed.action != ParsedCommandLine::Action::kDesign) {
    return errorAnswer(kBadRequest, parsed.error);
  }
  DesignRequest request = std::move(parsed.request);
  if (const auto refused = refusedTrials(request, limits))
    return errorAnswer(kBadRequest, *refused);
  request.tolerance.jobs = limits.jobs;
  request.output.plot = query.plot;
  return request;
}

WebAnswer answerOf(const DesignQuery& query, const DesignRequest& request,
                   const DesignOutcome& outcome) {
  if (!outcome.report) {
    return errorAnswer(outcome.failureStatus == 2 ? kBadRequest : kUnprocessable, outcome.failure);
  }
  const DesignReport& report = *outcome.report;
  std::string plot;
  if (query.plot) {
    std::string error;
    const std::optional<std::string> svg = responsePlotSvg(responsePlotOf(report), error);
    if (!svg) return errorAnswer(kUnprocessable, "--plot: cannot draw the response: " + error);
    plot = *svg;
  }
  const std::string schematic = query.schematic ? reportSchematicSvg(report) : std::string();
  if (query.format == "svg") return {200, "image/svg+xml", query.plot ? plot : schematic};

  const OutputFormat format = request.output.format;
  const std::string output = formatReport(report, format);
  if (!query.plot && !query.schematic) return {200, contentTypeOf(format), output};
  JsonWriter j;
  j.field("format", query.format);
  j.field("output", output);
  if (query.plot) j.field("plot", plot);
  if (query.schematic) j.field("schematic", schematic);
  return {200, kJsonType, j.finish()};
}

WebAnswer answerDesign(std::string_view body, const DesignLimits& limits,
                       const DesignMonitor& monitor) {
  std::variant<DesignQuery, std::string> query = readDesignQuery(body);
  if (const std::string* refused = std::get_if<std::string>(&query)) {
    return errorAnswer(kBadRequest, *refused);
  }
  const DesignQuery& q = std::get<DesignQuery>(query);
  std::variant<DesignRequest, WebAnswer> request = requestOf(q, limits);
  if (WebAnswer* refused = std::get_if<WebAnswer>(&request)) return std::move(*refused);
  const DesignRequest& r = std::get<DesignRequest>(request);
  return answerOf(q, r, designFilter(r, monitor));
}

}  // namespace filtercalc
