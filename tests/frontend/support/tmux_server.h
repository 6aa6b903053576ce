// A tmux server of the test's own, as the terminal emulator a user sees:
// its own socket, no configuration file, UTF-8, a C.UTF-8 locale. Each
// pane runs one shell command and stays on screen after it ends, with its
// exit status. Every wait has a deadline.
#ifndef FILTERCALC_TESTS_FRONTEND_SUPPORT_TMUX_SERVER_H_
#define FILTERCALC_TESTS_FRONTEND_SUPPORT_TMUX_SERVER_H_

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace frontend_testing {

class TmuxServer {
 public:
  // The tmux program on PATH, or empty when there is none.
  static std::string program();

  TmuxServer();
  ~TmuxServer();
  TmuxServer(const TmuxServer&) = delete;
  TmuxServer& operator=(const TmuxServer&) = delete;

  // A new pane of `width` by `height` cells running `shellCommand` with
  // sh -c; returns its id.
  std::string openPane(const std::string& shellCommand, int width = 100, int height = 60);

  // The pane's text, its history included, one string per line, trailing
  // spaces kept.
  std::vector<std::string> screen(const std::string& pane);

  // Types `text` literally; `key` is a tmux key name (Enter, C-c).
  void type(const std::string& pane, const std::string& text);
  void press(const std::string& pane, const std::string& key);

  // A tmux format of the pane, such as "#{pane_tty}".
  std::string query(const std::string& pane, const std::string& format);

  // Waits until `done` holds for the screen; false (and the screen shown
  // in the failure) when `seconds` pass first.
  bool waitForScreen(const std::string& pane,
                     const std::function<bool(const std::vector<std::string>&)>& done, int seconds,
                     const std::string& what);

  // Waits until the pane's terminal is (or is no longer) in the
  // calculator's key mode: no canonical input and no echo.
  bool waitForKeyMode(const std::string& pane, bool keyMode, int seconds);

  struct End {
    int status = -1;  // exit status, or -1 when ended by a signal
    int signal = 0;   // the ending signal, or 0
  };
  // Waits until the pane's command has ended.
  std::optional<End> waitForEnd(const std::string& pane, int seconds);

 private:
  std::string tmux(const std::vector<std::string>& arguments);

  std::string socket_;
  int serverPid_ = 0;
};

// True when some line of the screen contains `text`.
bool screenShows(const std::vector<std::string>& screen, const std::string& text);

}  // namespace frontend_testing

#endif  // FILTERCALC_TESTS_FRONTEND_SUPPORT_TMUX_SERVER_H_
