// filtercalc-web as its clients meet it: the real program started on a free
// port in a directory of the test's, and HTTP/1.1 spoken to it over a plain
// socket, byte for byte, so that a test can send what a browser, curl or an
// attacker would (any Host, any method, half a request) and read every
// header of the answer.
#ifndef FILTERCALC_TESTS_SUPPORT_WEB_PROCESS_H_
#define FILTERCALC_TESTS_SUPPORT_WEB_PROCESS_H_

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

std::string filtercalcWebBinary();

// A running filtercalc-web: started with `arguments` and --port 0 in
// `directory`, its first line read; ended (SIGTERM) at the end of its scope.
class WebServerProcess {
 public:
  explicit WebServerProcess(const std::vector<std::string>& arguments,
                            const std::filesystem::path& directory);
  ~WebServerProcess();
  WebServerProcess(const WebServerProcess&) = delete;
  WebServerProcess& operator=(const WebServerProcess&) = delete;

  bool started() const { return port_ > 0; }
  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  const std::string& firstLine() const { return firstLine_; }
  std::string url() const;  // "http://127.0.0.1:PORT/"
  // What it wrote on standard error so far.
  std::string errors() const;

  // Sends `signal` and waits for the end: the exit status (128 + a signal
  // that ended it), -1 when it did not end within `timeoutSeconds` (then
  // it is killed).
  int end(int signal, double timeoutSeconds, double* tookSeconds = nullptr);

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::string firstLine_;
  std::filesystem::path errorFile_;
};

struct HttpReply {
  bool answered = false;  // a whole answer came back
  int status = 0;
  std::map<std::string, std::string> headers;  // names in lower case; one value each
  std::vector<std::string> headerNames;        // every header as sent, in order
  std::string body;

  // A header's value; empty when it was not sent.
  std::string header(const std::string& lowerCaseName) const {
    const auto at = headers.find(lowerCaseName);
    return at == headers.end() ? std::string() : at->second;
  }
};

// Sends `raw` to 127.0.0.1:port and reads the answer until the server
// closes the connection or its Content-Length is complete.
HttpReply httpExchange(int port, const std::string& raw, int timeoutSeconds = 120);

// A request: Host 127.0.0.1:port unless `headers` names another, the
// body's Content-Length, Connection: close.
std::string httpRequest(int port, const std::string& method, const std::string& target,
                        const std::string& body = "", const std::vector<std::string>& headers = {});

// POST /api/design with this body.
HttpReply postDesign(int port, const std::string& body,
                     const std::vector<std::string>& headers = {});
HttpReply getPath(int port, const std::string& target,
                  const std::vector<std::string>& headers = {});

// A connection to the server that sends a request and is kept open (or
// closed, to go away) while the test watches the server.
class OpenRequest {
 public:
  OpenRequest(int port, const std::string& raw);
  ~OpenRequest();
  OpenRequest(const OpenRequest&) = delete;
  OpenRequest& operator=(const OpenRequest&) = delete;
  // Reads the answer to its end.
  HttpReply answer(int timeoutSeconds = 120);
  // Goes away without reading the answer.
  void close();

 private:
  int socket_ = -1;
};

}  // namespace testing_support

#endif  // FILTERCALC_TESTS_SUPPORT_WEB_PROCESS_H_
