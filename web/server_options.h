// The command line of filtercalc-web:
//
//   filtercalc-web [--bind ADDR] [--port N] [--jobs N] [--max-trials N]
//   filtercalc-web --help | --version
//
// Options take their value as the next argument or after "=". --help and
// --version win over any error; the first error found is the one reported.
#ifndef FILTERCALC_WEB_SERVER_OPTIONS_H_
#define FILTERCALC_WEB_SERVER_OPTIONS_H_

#include <string>
#include <vector>

namespace filtercalc {

struct ServerOptions {
  std::string bindAddress = "127.0.0.1";  // only this machine, unless asked
  int port = 8080;                        // 0: a free port
  int jobs = 0;                           // the trials' threads; 0: the processors
  int maxTrials = 100000;                 // the most trials of one request
};

struct ParsedServerLine {
  enum class Action { kServe, kHelp, kVersion, kError };
  Action action = Action::kServe;
  ServerOptions options;
  std::string error;  // kError: the message, without the program's prefix
};

ParsedServerLine parseServerLine(const std::vector<std::string>& arguments);

std::string serverUsage();

}  // namespace filtercalc

#endif  // FILTERCALC_WEB_SERVER_OPTIONS_H_
