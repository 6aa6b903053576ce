// The file writer against real directories: what it leaves behind when it
// succeeds (the bytes, the mode, no temporary file) and when it fails (the
// old file untouched, no temporary file, one line saying why), and what it
// does with each kind of path: a file replaced, a link followed and kept,
// a device or FIFO written where it is. The device nodes are made in a
// temporary directory (c 1 3 behaves as /dev/null, c 1 7 as /dev/full), so
// that the tests never write to the system's own; the programs that write
// files through it are run onto the same nodes.
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/design_runs.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using filtercalc::writeFileAtomically;
using testing_support::readFile;

void writePlainly(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::set<std::string> namesIn(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Sets the umask for one test and restores it afterwards.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : old_(umask(mask)) {}
  ~ScopedUmask() { umask(old_); }

 private:
  mode_t old_;
};

TEST(AtomicFile, WritesTheBytesExactlyWithTheUsualMode) {
  const ScopedUmask umask(022);
  const struct {
    const char* what;
    std::string contents;
  } cases[] = {
      {"empty", ""},
      {"text", "<?xml version=\"1.0\"?>\n<svg/>\n"},
      {"any bytes", std::string("\0\xFF\r\n\x1A", 5)},
      {"a megabyte", std::string(1 << 20, 'x')},
  };
  for (const auto& c : cases) {
    testing_support::TemporaryDirectory scratch;
    const std::string path = scratch.file("plot.svg");
    std::string error;
    ASSERT_TRUE(writeFileAtomically(path, c.contents, error)) << c.what << ": " << error;
    EXPECT_EQ(readFile(path), c.contents) << c.what;
    EXPECT_EQ(namesIn(scratch.path()), std::set<std::string>{"plot.svg"})
        << "a temporary file is left";
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u) << c.what;
  }
}

// A reader that opened the old file keeps reading the old bytes: the new
// file replaces it by rename instead of being written into it.
TEST(AtomicFile, ReplacesAnExistingFileWithoutTouchingItsBytes) {
  testing_support::TemporaryDirectory scratch;
  const std::string path = scratch.file("out.csv");
  writePlainly(path, "old contents\n");
  std::ifstream reader(path, std::ios::binary);
  std::string error;
  ASSERT_TRUE(writeFileAtomically(path, "new\n", error)) << error;
  EXPECT_EQ(readFile(path), "new\n");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reader), {}), "old contents\n");
  EXPECT_EQ(namesIn(scratch.path()), std::set<std::string>{"out.csv"});
}

TEST(AtomicFile, WritesIntoTheWorkingDirectoryForABareName) {
  testing_support::TemporaryDirectory scratch;
  const fs::path before = fs::current_path();
  fs::current_path(scratch.path());
  std::string error;
  const bool written = writeFileAtomically("bare.txt", "bare\n", error);
  fs::current_path(before);
  ASSERT_TRUE(written) << error;
  EXPECT_EQ(readFile(scratch.file("bare.txt")), "bare\n");
  EXPECT_EQ(namesIn(scratch.path()), std::set<std::string>{"bare.txt"});
}

// Each failure keeps the old file and the directory as they were.
void expectCleanFailure(const std::string& path, const fs::path& directory,
                        const std::string& contents, const std::string& reason) {
  const std::set<std::string> namesBefore = namesIn(directory);
  const bool existed = fs::is_regular_file(path);
  const std::string oldContents = existed ? readFile(path) : "";
  std::string error;
  EXPECT_FALSE(writeFileAtomically(path, contents, error));
  EXPECT_EQ(error, reason);
  EXPECT_EQ(namesIn(directory), namesBefore) << "a temporary file is left";
  if (existed) {
    EXPECT_EQ(readFile(path), oldContents) << "the old file was changed";
  }
}

TEST(AtomicFile, FailsCleanlyWhereItCannotWrite) {
  testing_support::TemporaryDirectory scratch;
  fs::create_directory(scratch.path() / "a directory");
  writePlainly(scratch.file("kept.svg"), "kept\n");
  const struct {
    const char* what;
    std::string path;
    const char* reason;
  } cases[] = {
      {"no such directory", scratch.file("missing/plot.svg"), "No such file or directory"},
      {"a directory in the way", scratch.file("a directory"), "Is a directory"},
      {"a directory's name", scratch.file("a directory/"), "Is a directory"},
      {"a file as the directory", scratch.file("kept.svg/plot.svg"), "Not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expectCleanFailure(c.path, scratch.path(), "new\n", c.reason);
  }
  EXPECT_EQ(readFile(scratch.file("kept.svg")), "kept\n");
}

// Permissions do not hold the superuser back; /sys refuses even it.
TEST(AtomicFile, FailsCleanlyInAnUnwritableDirectory) {
  testing_support::TemporaryDirectory scratch;
  if (geteuid() == 0) {
    if (!fs::is_directory("/sys")) GTEST_SKIP() << "running as root and no /sys to fail in";
    expectCleanFailure("/sys/plot.svg", "/sys", "new\n", "Permission denied");
    return;
  }
  const std::string path = scratch.file("plot.svg");
  writePlainly(path, "old\n");
  fs::permissions(scratch.path(), fs::perms::owner_read | fs::perms::owner_exec);
  expectCleanFailure(path, scratch.path(), "new\n", "Permission denied");
}

// A write that stops halfway (here at the file size limit) leaves neither
// the half-written temporary file nor a changed destination.
TEST(AtomicFile, FailsCleanlyWhenTheWriteStopsHalfway) {
  testing_support::TemporaryDirectory scratch;
  const std::string path = scratch.file("plot.svg");
  writePlainly(path, "old\n");
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  small.rlim_cur = 4096;
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  expectCleanFailure(path, scratch.path(), std::string(100000, 'x'), "File too large");
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, oldHandler);
}

// ---- what the path is --------------------------------------------------

// A reader of a FIFO or a pipe on a thread of its own: it takes up to
// `limit` bytes, then closes its end, so that a writer can also meet a
// reader that goes away. Its end is open (without waiting) before the
// write starts, as a reader's would be.
class PipeReader {
 public:
  PipeReader(int fd, size_t limit) : fd_(fd), thread_([this, limit] { run(limit); }) {}
  ~PipeReader() { finish(); }
  PipeReader(const PipeReader&) = delete;
  PipeReader& operator=(const PipeReader&) = delete;

  // What it took, once its end is closed.
  const std::string& received() {
    finish();
    return bytes_;
  }

 private:
  void run(size_t limit) {
    std::vector<char> buffer(1 << 16);
    while (bytes_.size() < limit) {
      // Until the writer's end opens, nothing is readable; a writer that
      // never comes lets the test fail after 20 s instead of hanging.
      pollfd ready{fd_, POLLIN, 0};
      if (poll(&ready, 1, 20000) <= 0) break;
      const ssize_t n = read(fd_, buffer.data(), std::min(buffer.size(), limit - bytes_.size()));
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (n <= 0) break;  // the writer closed its end
      bytes_.append(buffer.data(), static_cast<size_t>(n));
    }
    close(fd_);
  }
  void finish() {
    if (thread_.joinable()) thread_.join();
  }

  int fd_;
  std::string bytes_;
  std::thread thread_;  // last: it starts once the rest is made
};

// What a case set up beside the path it writes.
struct Scene {
  std::string skip;                              // why this machine cannot make the case
  std::unique_ptr<PipeReader> reader = nullptr;  // the reader of a FIFO or a pipe
  int heldOpen = -1;                             // a pipe's writing end, closed after the write
};

// Device nodes need CAP_MKNOD, and a file system mounted nodev refuses to
// open them: either way the case cannot be made here.
std::string makeDevice(const fs::path& path, unsigned major, unsigned minor) {
  if (mknod(path.c_str(), S_IFCHR | 0644, makedev(major, minor)) != 0) {
    return std::string("cannot make a device node (") + std::strerror(errno) +
           "); that needs root, or CAP_MKNOD";
  }
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    return std::string("cannot open a device node made here (") + std::strerror(errno) +
           "); its file system is mounted nodev";
  }
  close(fd);
  return "";
}

// The reading end of a new FIFO at `path`, open without waiting for a writer.
int fifoWithReaderEnd(const fs::path& path) {
  EXPECT_EQ(mkfifo(path.c_str(), 0644), 0) << std::strerror(errno);
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  EXPECT_GE(fd, 0) << std::strerror(errno);
  return fd;
}

void expectRegularFile(const fs::path& path, const std::string& contents, mode_t mode) {
  struct stat status {};
  ASSERT_EQ(lstat(path.c_str(), &status), 0) << path;
  EXPECT_TRUE(S_ISREG(status.st_mode)) << path;
  EXPECT_EQ(status.st_mode & 07777, mode) << path;
  EXPECT_EQ(readFile(path), contents) << path;
}

void expectLink(const fs::path& path, const fs::path& text) {
  ASSERT_TRUE(fs::is_symlink(path)) << path << " is no longer a link";
  EXPECT_EQ(fs::read_symlink(path), text);
}

void expectNode(const fs::path& path, mode_t type, dev_t device = 0) {
  struct stat status {};
  ASSERT_EQ(lstat(path.c_str(), &status), 0) << path;
  EXPECT_EQ(status.st_mode & S_IFMT, type) << path << " is no longer what it was";
  if (type == S_IFCHR) {
    EXPECT_EQ(status.st_rdev, device) << path;
  }
}

// Every name below `directory`, hidden ones included.
std::set<std::string> entriesBelow(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    names.insert(entry.path().lexically_relative(directory).string());
  }
  return names;
}

bool sigpipePending() {
  sigset_t pending;
  sigpending(&pending);
  return sigismember(&pending, SIGPIPE) == 1;
}

TEST(AtomicFile, WritesEachKindOfPathAsWhatItIs) {
  const ScopedUmask umask(022);
  // More than a pipe holds, so that writes to a FIFO wait for the reader
  // and come back short.
  std::string contents;
  for (int i = 0; contents.size() < 200000; ++i) contents += "line " + std::to_string(i) + "\n";
  using Dir = const fs::path&;
  const struct {
    const char* what;
    std::function<Scene(Dir)> make;
    std::string path;               // written, relative to the directory
    const char* failure;            // nullptr: the write succeeds
    std::set<std::string> created;  // the names the write adds
    std::function<void(Dir, Scene&)> expect;
  } cases[] = {
      {"a new file",
       [](Dir) { return Scene{}; },
       "new.txt",
       nullptr,
       {"new.txt"},
       [&](Dir d, Scene&) { expectRegularFile(d / "new.txt", contents, 0644); }},
      {"a read-only file keeps its mode",
       [](Dir d) {
         writePlainly(d / "ro.txt", "old\n");
         fs::permissions(d / "ro.txt", fs::perms(0444));
         return Scene{};
       },
       "ro.txt",
       nullptr,
       {},
       [&](Dir d, Scene&) { expectRegularFile(d / "ro.txt", contents, 0444); }},
      {"a file keeps its owner, group and mode",
       [](Dir d) {
         if (geteuid() != 0) return Scene{"only root can give a file to another owner"};
         writePlainly(d / "owned.txt", "old\n");
         EXPECT_EQ(chown((d / "owned.txt").c_str(), 4321, 8765), 0);
         EXPECT_EQ(chmod((d / "owned.txt").c_str(), 06751), 0);
         return Scene{};
       },
       "owned.txt",
       nullptr,
       {},
       [&](Dir d, Scene&) {
         expectRegularFile(d / "owned.txt", contents, 06751);
         struct stat status {};
         ASSERT_EQ(stat((d / "owned.txt").c_str(), &status), 0);
         EXPECT_EQ(status.st_uid, 4321u);
         EXPECT_EQ(status.st_gid, 8765u);
       }},
      {"an absolute link: its file is replaced, the link stays",
       [](Dir d) {
         writePlainly(d / "target.txt", "old\n");
         fs::permissions(d / "target.txt", fs::perms(0600));
         fs::create_symlink(d / "target.txt", d / "link");
         return Scene{};
       },
       "link",
       nullptr,
       {},
       [&](Dir d, Scene&) {
         expectLink(d / "link", d / "target.txt");
         expectRegularFile(d / "target.txt", contents, 0600);
       }},
      {"a relative link, read against its own directory",
       [](Dir d) {
         fs::create_directories(d / "sub");
         fs::create_directories(d / "real");
         writePlainly(d / "real/target.txt", "old\n");
         fs::create_symlink("../real/target.txt", d / "sub/link");
         return Scene{};
       },
       "sub/link",
       nullptr,
       {},
       [&](Dir d, Scene&) {
         expectLink(d / "sub/link", "../real/target.txt");
         expectRegularFile(d / "real/target.txt", contents, 0644);
       }},
      {"a chain of links, relative and absolute",
       [](Dir d) {
         fs::create_directories(d / "sub");
         writePlainly(d / "end.txt", "old\n");
         fs::create_symlink("../end.txt", d / "sub/last");
         fs::create_symlink(d / "sub/last", d / "middle");
         fs::create_symlink("middle", d / "first");
         return Scene{};
       },
       "first",
       nullptr,
       {},
       [&](Dir d, Scene&) {
         expectLink(d / "first", "middle");
         expectLink(d / "middle", d / "sub/last");
         expectLink(d / "sub/last", "../end.txt");
         expectRegularFile(d / "end.txt", contents, 0644);
       }},
      {"a link that ends nowhere: its file is made",
       [](Dir d) {
         fs::create_symlink("made.txt", d / "dangling");
         return Scene{};
       },
       "dangling",
       nullptr,
       {"made.txt"},
       [&](Dir d, Scene&) {
         expectLink(d / "dangling", "made.txt");
         expectRegularFile(d / "made.txt", contents, 0644);
       }},
      {"a loop of links",
       [](Dir d) {
         fs::create_symlink("there", d / "here");
         fs::create_symlink("here", d / "there");
         return Scene{};
       },
       "here",
       "Too many levels of symbolic links",
       {},
       [](Dir, Scene&) {}},
      {"a link to a directory",
       [](Dir d) {
         fs::create_directories(d / "folder");
         fs::create_symlink("folder", d / "link");
         return Scene{};
       },
       "link",
       "Is a directory",
       {},
       [](Dir d, Scene&) { expectLink(d / "link", "folder"); }},
      {"no such directory",
       [](Dir) { return Scene{}; },
       "missing/out.txt",
       "No such file or directory",
       {},
       [](Dir, Scene&) {}},
      {"a device that takes everything (c 1 3, as /dev/null)",
       [](Dir d) { return Scene{makeDevice(d / "null", 1, 3)}; },
       "null",
       nullptr,
       {},
       [](Dir d, Scene&) { expectNode(d / "null", S_IFCHR, makedev(1, 3)); }},
      {"a device that is full (c 1 7, as /dev/full)",
       [](Dir d) { return Scene{makeDevice(d / "full", 1, 7)}; },
       "full",
       "No space left on device",
       {},
       [](Dir d, Scene&) { expectNode(d / "full", S_IFCHR, makedev(1, 7)); }},
      {"a FIFO with a reader",
       [&](Dir d) {
         Scene scene;
         scene.reader = std::make_unique<PipeReader>(fifoWithReaderEnd(d / "fifo"), SIZE_MAX);
         return scene;
       },
       "fifo",
       nullptr,
       {},
       [&](Dir d, Scene& scene) {
         expectNode(d / "fifo", S_IFIFO);
         EXPECT_TRUE(scene.reader->received() == contents)
             << "the reader got " << scene.reader->received().size() << " bytes";
       }},
      {"a FIFO with no reader: no waiting for one",
       [](Dir d) {
         EXPECT_EQ(mkfifo((d / "fifo").c_str(), 0644), 0);
         return Scene{};
       },
       "fifo",
       "a FIFO with no reader",
       {},
       [](Dir d, Scene&) { expectNode(d / "fifo", S_IFIFO); }},
      {"a FIFO whose reader goes away: an error, not SIGPIPE",
       [](Dir d) {
         Scene scene;
         scene.reader = std::make_unique<PipeReader>(fifoWithReaderEnd(d / "fifo"), 10);
         return scene;
       },
       "fifo",
       "Broken pipe",
       {},
       [&](Dir d, Scene& scene) {
         expectNode(d / "fifo", S_IFIFO);
         EXPECT_EQ(scene.reader->received(), contents.substr(0, 10));
       }},
      {"a link to a pipe through /proc/self/fd, as /dev/stdout is",
       [](Dir d) {
         int ends[2];
         EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
         fcntl(ends[0], F_SETFL, O_NONBLOCK);
         fs::create_symlink("/proc/self/fd/" + std::to_string(ends[1]), d / "stdout");
         Scene scene;
         scene.reader = std::make_unique<PipeReader>(ends[0], SIZE_MAX);
         scene.heldOpen = ends[1];
         return scene;
       },
       "stdout",
       nullptr,
       {},
       [&](Dir d, Scene& scene) {
         ASSERT_TRUE(fs::is_symlink(d / "stdout"));
         EXPECT_TRUE(scene.reader->received() == contents)
             << "the reader got " << scene.reader->received().size() << " bytes";
       }},
  };
  std::vector<std::string> skipped;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TemporaryDirectory scratch;
    Scene scene = c.make(scratch.path());
    if (!scene.skip.empty()) {
      skipped.push_back(std::string(c.what) + ": " + scene.skip);
      continue;
    }
    std::set<std::string> expectedNames = entriesBelow(scratch.path());
    expectedNames.insert(c.created.begin(), c.created.end());
    std::string error;
    const bool written = writeFileAtomically(scratch.file(c.path), contents, error);
    if (scene.heldOpen >= 0) close(scene.heldOpen);
    if (c.failure == nullptr) {
      EXPECT_TRUE(written) << error;
    } else {
      EXPECT_FALSE(written);
      EXPECT_EQ(error, c.failure);
    }
    EXPECT_FALSE(sigpipePending());
    c.expect(scratch.path(), scene);
    EXPECT_EQ(entriesBelow(scratch.path()), expectedNames) << "a temporary file is left";
  }
  if (!skipped.empty()) {
    std::string reasons;
    for (const std::string& s : skipped) reasons += "\n  " + s;
    GTEST_SKIP() << "cases skipped:" << reasons;
  }
}

// The programs that write files, onto the same kinds of node: a full
// device is one line on standard error and exit status 1, a device that
// takes everything is a success, and each stays a device; a link to a
// read-only file gets the program's output in its file, which stays
// read-only.
TEST(AtomicFile, TheProgramsWriteOntoDevicesAndThroughLinks) {
  testing_support::TemporaryDirectory scratch;
  const fs::path d = scratch.path();
  for (const auto& [name, minor] : {std::pair{"full", 7u}, std::pair{"null", 3u}}) {
    const std::string skip = makeDevice(d / name, 1, minor);
    if (!skip.empty()) GTEST_SKIP() << skip;
  }
  ASSERT_EQ(mkfifo((d / "fifo").c_str(), 0644), 0);
  writePlainly(d / "ro.txt", "old\n");
  fs::permissions(d / "ro.txt", fs::perms(0444));
  fs::create_symlink("ro.txt", d / "link");
  const std::vector<std::string> design = {"lpf",      "--synthesise", "--impedance",   "50",
                                           "--ripple", "0.1",          "--attenuation", "40",
                                           "--pass",   "10",           "--stop",        "12"};
  const struct {
    std::vector<std::string> more;
    int status;
    const char* err;
  } cases[] = {
      {{"--plot", "full"}, 1, "filtercalc-design: error: --plot full: No space left on device\n"},
      {{"--output", "full"},
       1,
       "filtercalc-design: error: --output full: No space left on device\n"},
      {{"--output", "fifo"}, 1, "filtercalc-design: error: --output fifo: a FIFO with no reader\n"},
      {{"--output", "null"}, 0, ""},
      {{"--plot", "null"}, 0, ""},
      {{"--output", "link"}, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.more));
    const auto result = testing_support::runDesign(testing_support::joined(design, c.more), d);
    EXPECT_EQ(result.exitStatus, c.status);
    EXPECT_EQ(result.err, c.err);
    if (c.more.front() == "--output") {
      EXPECT_EQ(result.out, "");
    }
  }
  expectNode(d / "full", S_IFCHR, makedev(1, 7));
  expectNode(d / "fifo", S_IFIFO);
  expectLink(d / "link", "ro.txt");
  const auto printed = testing_support::runDesign(design, d);
  ASSERT_EQ(printed.exitStatus, 0) << printed.err;
  expectRegularFile(d / "ro.txt", printed.out, 0444);

  const auto table =
      testing_support::runProgram({FILTERCALC_TABLE_BINARY, "-o", "null"}, "", d, 120);
  EXPECT_EQ(table.exitStatus, 0) << table.err;
  expectNode(d / "null", S_IFCHR, makedev(1, 3));
  EXPECT_EQ(entriesBelow(d), (std::set<std::string>{"fifo", "full", "link", "null", "ro.txt"}));
}

}  // namespace
