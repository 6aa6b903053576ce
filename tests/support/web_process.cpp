#include "tests/support/web_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

#include "tests/support/run_program.h"

namespace testing_support {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string filtercalcWebBinary() { return FILTERCALC_WEB_BINARY; }

WebServerProcess::WebServerProcess(const std::vector<std::string>& arguments,
                                   const fs::path& directory) {
  errorFile_ = directory / ("web-" + std::to_string(getpid()) + "-" +
                            std::to_string(Clock::now().time_since_epoch().count()) + ".err");
  int out[2];
  if (pipe(out) != 0) {
    ADD_FAILURE() << "pipe failed";
    return;
  }
  std::vector<std::string> argv = {filtercalcWebBinary(), "--port", "0"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  pid_ = fork();
  if (pid_ == 0) {
    if (chdir(directory.c_str()) != 0) _exit(127);
    const int err = open(errorFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    dup2(out[1], 1);
    dup2(err, 2);
    ::close(out[0]);
    ::close(out[1]);
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  ::close(out[1]);
  // The first line, within a minute (a sanitized build starts slowly).
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  std::string text;
  while (text.find('\n') == std::string::npos && Clock::now() < deadline) {
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char buffer[256];
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(out[0]);
  firstLine_ = text.substr(0, text.find('\n'));
  const size_t colon = firstLine_.rfind(':');
  if (firstLine_.rfind("filtercalc-web: listening on http://", 0) == 0 &&
      colon != std::string::npos) {
    port_ = std::atoi(firstLine_.c_str() + colon + 1);
  }
  if (port_ <= 0) ADD_FAILURE() << "filtercalc-web did not start: " << firstLine_ << errors();
}

WebServerProcess::~WebServerProcess() {
  if (pid_ > 0) end(SIGTERM, 10);
  std::error_code ignored;
  fs::remove(errorFile_, ignored);
}

std::string WebServerProcess::url() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

std::string WebServerProcess::errors() const {
  std::error_code missing;
  return fs::exists(errorFile_, missing) ? readFile(errorFile_) : std::string();
}

int WebServerProcess::end(int signal, double timeoutSeconds, double* tookSeconds) {
  if (pid_ <= 0) return -1;
  const auto start = Clock::now();
  kill(pid_, signal);
  int status = 0;
  while (true) {
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) break;
    if (std::chrono::duration<double>(Clock::now() - start).count() > timeoutSeconds) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      pid_ = -1;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
  if (tookSeconds) *tookSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

namespace {

int connectTo(int port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(s);
    return -1;
  }
  return s;
}

bool sendAll(int s, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(s, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

HttpReply readReply(int s, int timeoutSeconds) {
  HttpReply reply;
  std::string text;
  size_t headerEnd = std::string::npos;
  size_t wanted = std::string::npos;
  const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
  while (Clock::now() < deadline) {
    if (headerEnd != std::string::npos && wanted != std::string::npos &&
        text.size() >= headerEnd + 4 + wanted) {
      break;
    }
    pollfd p{s, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[65536];
    const ssize_t n = recv(s, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    if (headerEnd == std::string::npos &&
        (headerEnd = text.find("\r\n\r\n")) != std::string::npos) {
      size_t at = text.find("\r\n") + 2;
      while (at < headerEnd) {
        const size_t end = text.find("\r\n", at);
        const std::string line = text.substr(at, end - at);
        const size_t colon = line.find(':');
        std::string name = line.substr(0, colon);
        reply.headerNames.push_back(name);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        reply.headers[name] = value;
        at = end + 2;
      }
      if (reply.headers.count("content-length"))
        wanted = std::stoul(reply.headers["content-length"]);
    }
  }
  if (headerEnd == std::string::npos) return reply;
  const std::string statusLine = text.substr(0, text.find("\r\n"));
  if (statusLine.size() > 12) reply.status = std::atoi(statusLine.c_str() + 9);
  reply.body = text.substr(headerEnd + 4);
  reply.answered = wanted == std::string::npos || reply.body.size() == wanted;
  if (wanted != std::string::npos && reply.body.size() > wanted) reply.body.resize(wanted);
  return reply;
}

}  // namespace

HttpReply httpExchange(int port, const std::string& raw, int timeoutSeconds) {
  const int s = connectTo(port);
  if (s < 0) return {};
  HttpReply reply;
  if (sendAll(s, raw)) reply = readReply(s, timeoutSeconds);
  ::close(s);
  return reply;
}

std::string httpRequest(int port, const std::string& method, const std::string& target,
                        const std::string& body, const std::vector<std::string>& headers) {
  std::string raw = method + " " + target + " HTTP/1.1\r\n";
  const bool namesHost = std::any_of(headers.begin(), headers.end(), [](const std::string& h) {
    return h.size() >= 5 && (h.compare(0, 5, "Host:") == 0 || h.compare(0, 5, "host:") == 0);
  });
  if (!namesHost) raw += "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
  for (const std::string& h : headers) raw += h + "\r\n";
  if (!body.empty() || method == "POST")
    raw += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  raw += "Connection: close\r\n\r\n" + body;
  return raw;
}

HttpReply postDesign(int port, const std::string& body, const std::vector<std::string>& headers) {
  return httpExchange(port, httpRequest(port, "POST", "/api/design", body, headers));
}

HttpReply getPath(int port, const std::string& target, const std::vector<std::string>& headers) {
  return httpExchange(port, httpRequest(port, "GET", target, "", headers));
}

OpenRequest::OpenRequest(int port, const std::string& raw) : socket_(connectTo(port)) {
  if (socket_ < 0 || !sendAll(socket_, raw)) ADD_FAILURE() << "cannot send to port " << port;
}

OpenRequest::~OpenRequest() { close(); }

HttpReply OpenRequest::answer(int timeoutSeconds) {
  if (socket_ < 0) return {};
  HttpReply reply = readReply(socket_, timeoutSeconds);
  close();
  return reply;
}

void OpenRequest::close() {
  if (socket_ >= 0) ::close(socket_);
  socket_ = -1;
}

}  // namespace testing_support
