#include "platform/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace filtercalc {
namespace {

// As the system counts them before it gives up with ELOOP (Linux's
// MAXSYMLINKS).
constexpr int kMostLinks = 40;

// The directory part of a path, "." when there is none.
std::string directoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A hidden name beside the destination for mkstemp: dir/.name.XXXXXX.
std::string temporaryPattern(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  return directory + "." + name + ".XXXXXX";
}

// The text of the link at `path`; nullopt, with errno, when it cannot be
// read. The size lstat gives is not to be trusted (0 for the links of
// /proc), so the buffer grows until the text fits.
std::optional<std::string> linkText(const std::string& path) {
  std::string text(256, '\0');
  for (;;) {
    const ssize_t length = readlink(path.c_str(), text.data(), text.size());
    if (length < 0) return std::nullopt;
    if (static_cast<size_t>(length) < text.size()) {
      text.resize(static_cast<size_t>(length));
      return text;
    }
    text.resize(text.size() * 2);
  }
}

// Where the chain of symbolic links that starts at `path` ends: the first
// path in it that is no link, or that does not exist. A relative link is
// read against the directory of the link itself ("../b" in dir/link is
// dir/../b), which the system resolves as it resolves the link. Only the
// last component is followed here; the system follows links in the
// directories on the way. nullopt with ELOOP for a chain that does not end.
std::optional<std::string> endOfLinks(const std::string& path) {
  std::string current = path;
  for (int links = 0; links <= kMostLinks; ++links) {
    struct stat status {};
    if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
    const std::optional<std::string> text = linkText(current);
    if (!text) return current;
    const size_t slash = current.rfind('/');
    current = text->starts_with('/') || slash == std::string::npos
                  ? *text
                  : current.substr(0, slash + 1) + *text;
  }
  errno = ELOOP;
  return std::nullopt;
}

// Writes all of `contents`; false with `error` at the first failure. A
// write that takes nothing is a failure too, not a loop.
bool writeAll(int fd, std::string_view contents, std::string& error) {
  const size_t total = contents.size();
  while (!contents.empty()) {
    const ssize_t written = write(fd, contents.data(), contents.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      return false;
    }
    if (written == 0) {
      error = "only " + std::to_string(total - contents.size()) + " of " + std::to_string(total) +
              " bytes taken";
      return false;
    }
    contents.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

mode_t currentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// Makes the rename itself durable. Some file systems cannot sync a
// directory; the file is complete all the same, so that is no failure.
void syncDirectory(const std::string& directory) {
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// While it lives, the calling thread holds back every signal that could end
// the process from outside (SIGINT, SIGTERM, SIGHUP, SIGQUIT, ...): one that
// arrives meanwhile is delivered once the temporary file is renamed or
// removed, so that no signal leaves it behind. The signals of a fault in
// the program itself stay deliverable, as blocking them would not stop
// them. (SIGKILL cannot be held back by any program.)
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigfillset(&held);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) {
      sigdelset(&held, fault);
    }
    pthread_sigmask(SIG_BLOCK, &held, &earlier_);
  }
  ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &earlier_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t earlier_;
};

// While it lives, a write to a pipe or FIFO whose reader has gone fails
// with EPIPE instead of ending the process: SIGPIPE is held back for the
// calling thread, and the one such a write raises is taken back before it
// is let through again. One that was pending before stays pending. The
// other signals stay deliverable, so that a write that waits for its
// reader can still be stopped.
class PipeSignalTaken {
 public:
  PipeSignalTaken() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_, &earlier_);
    sigset_t pending;
    sigpending(&pending);
    pendingBefore_ = sigismember(&pending, SIGPIPE) == 1;
  }
  ~PipeSignalTaken() {
    if (!pendingBefore_) {
      const timespec now{0, 0};
      while (sigtimedwait(&pipe_, nullptr, &now) == SIGPIPE) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &earlier_, nullptr);
  }
  PipeSignalTaken(const PipeSignalTaken&) = delete;
  PipeSignalTaken& operator=(const PipeSignalTaken&) = delete;

 private:
  sigset_t pipe_, earlier_;
  bool pendingBefore_ = false;
};

bool failWith(int code, std::string& error) {
  error = std::strerror(code);
  return false;
}

// The temporary file beside `target`, renamed over it. `existing`: the
// file there now, whose mode, owner and group the new one takes.
bool replaceAtomically(const std::string& target, const struct stat* existing,
                       std::string_view contents, std::string& error) {
  const SignalsHeld held;
  std::string temporary = temporaryPattern(target);
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return failWith(errno, error);

  bool written = writeAll(fd, contents, error);
  if (written && existing != nullptr) {
    // The owner first: a change of owner clears the set-user-ID bits that
    // the mode then sets again. Where the process may not give the file
    // away, it keeps at least the group where it may.
    if (fchown(fd, existing->st_uid, existing->st_gid) != 0) {
      [[maybe_unused]] const int ignored = fchown(fd, static_cast<uid_t>(-1), existing->st_gid);
    }
  }
  // mkstemp creates the file for its owner only.
  const mode_t mode = existing != nullptr ? existing->st_mode & 07777 : 0666 & ~currentUmask();
  if (written && (fchmod(fd, mode) != 0 || fsync(fd) != 0)) written = failWith(errno, error);
  const bool closed = close(fd) == 0;
  if (written && !closed) written = failWith(errno, error);
  if (written && rename(temporary.c_str(), target.c_str()) != 0) written = failWith(errno, error);
  if (!written) {
    unlink(temporary.c_str());
    return false;
  }
  syncDirectory(directoryOf(target));
  return true;
}

// What cannot be replaced, written where it is. O_NONBLOCK only for the
// open: a FIFO then opens at once or, with no reader, fails with ENXIO; the
// writes that follow wait as writes do. A device or a FIFO has nothing to
// truncate; a regular file here (one reached only through a link of /proc
// that names no path, such as a deleted file's) starts empty.
bool writeDirectly(const std::string& path, const struct stat& status, std::string_view contents,
                   std::string& error) {
  const PipeSignalTaken pipeSignal;
  const int flags =
      O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | (S_ISREG(status.st_mode) ? O_TRUNC : 0);
  const int fd = open(path.c_str(), flags);
  if (fd < 0) {
    if (errno == ENXIO && S_ISFIFO(status.st_mode)) {
      error = "a FIFO with no reader";
      return false;
    }
    return failWith(errno, error);
  }
  const int openFlags = fcntl(fd, F_GETFL);
  bool written = openFlags != -1 && fcntl(fd, F_SETFL, openFlags & ~O_NONBLOCK) != -1;
  if (!written) failWith(errno, error);
  written = written && writeAll(fd, contents, error);
  // A device may report a failed write only at the close (a file system
  // behind it, a printer): that is the write's failure too.
  const bool closed = close(fd) == 0;
  if (written && !closed) written = failWith(errno, error);
  return written;
}

}  // namespace

bool writeFileAtomically(const std::string& path, std::string_view contents, std::string& error) {
  if (path.empty() || path.back() == '/') return failWith(EISDIR, error);
  struct stat followed {};
  if (stat(path.c_str(), &followed) != 0) {
    // Nothing there, or a link that ends nowhere: a new file where the
    // chain of links ends. Any other reason (ENOTDIR, EACCES, ELOOP) is
    // the failure.
    if (errno != ENOENT) return failWith(errno, error);
    const std::optional<std::string> target = endOfLinks(path);
    if (!target) return failWith(errno, error);
    return replaceAtomically(*target, nullptr, contents, error);
  }
  if (S_ISDIR(followed.st_mode)) return failWith(EISDIR, error);
  if (!S_ISREG(followed.st_mode)) return writeDirectly(path, followed, contents, error);
  // A regular file is replaced where its chain of links ends; a chain
  // whose text does not lead to the file stat found (/proc/self/fd/N of a
  // deleted file) leaves no name to rename over.
  const std::optional<std::string> target = endOfLinks(path);
  if (!target) return failWith(errno, error);
  struct stat last {};
  if (lstat(target->c_str(), &last) != 0 || !S_ISREG(last.st_mode) ||
      last.st_dev != followed.st_dev || last.st_ino != followed.st_ino) {
    return writeDirectly(path, followed, contents, error);
  }
  return replaceAtomically(*target, &followed, contents, error);
}

}  // namespace filtercalc
