// The atomic file writer against real directories: what it leaves behind
// when it succeeds (the bytes, the mode, no temporary file) and when it
// fails (the old file untouched, no temporary file, one line saying why).
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using filtercalc::writeFileAtomically;
using testing_support::readFile;

void writePlainly(const std::string& path, const std::string& bytes) {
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

}  // namespace
