// Cost of the table search as tables grow, beside the stream-based search it
// replaced and beside the least that reading the numbers can cost.
//
//   filtercalc_table_bench [--check] [largest [repetitions]]
//
// For 10^3, 10^4, ... records up to `largest` (default 10^6) it writes a
// table of the shipped kind in a scratch directory, shaped so that the
// search reads it all: every record has the demanded ripple and enough
// attenuation but too small a k, its element values are never equal to the
// ripple, and only the last record fits. For each size it measures
//   - the calculator's search (readFilterTable),
//   - the stream-based search that read every number with fscanf, kept as
//     the reference of the tests (what the search cost before),
//   - a bare loop that reads the same numbers with fscanf("%f") and sums
//     them, the least the stream-based search could cost,
//   - a bare loop that reads the file in blocks of the search's size and
//     converts the same numbers with std::from_chars, the least the block
//     reader can cost.
// The two searches run in child processes of their own, each beside its
// bare loop, so that each child's peak resident set, taken after its first
// search, shows what that search holds in memory at that size. Times are the
// best of `repetitions` runs (by default enough for about a million records
// per row). The exit status is 1 when a search did not select the last
// record, and with --check 2 when the search is less than 5 times faster
// than the stream-based one or takes more than 1.5 times the bare
// from_chars loop (a sanitized or debug build is no measure of speed).
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "control/design_state.h"
#include "table/filter_table.h"
#include "table/table_numbers.h"
#include "tests/support/reference_table_scan.h"

namespace {

constexpr double kRequiredSpeedUp = 5.0;
constexpr double kAcceptableRatio = 1.5;

// The demand of every search, and the record that alone meets it.
constexpr float kRipple = 0.5f;
constexpr int kGuarantee = 40;
constexpr float kRequired = 0.9f;
constexpr int kLastOrder = 5;
constexpr float kLastK = 0.95f;

// What a child measured: the best times of its search and of its bare
// loop, the count of numbers the loop read, and the peak resident set after
// the first search.
struct Measurement {
  double searchSeconds;
  double bareSeconds;
  long numbers;
  long peakKibibytes;
  bool lastRecordSelected;
};

// Element values of the shipped table's kind: eight significant digits,
// zeros where a lower order has no element; never 0.5.
void writeRecord(std::FILE* table, float ripple, int attenuation, int order, float k, long serial) {
  std::fprintf(table, "%g %d %d %g", static_cast<double>(ripple), attenuation, order,
               static_cast<double>(k));
  const int count = order == 4 || order == 6 ? 10 : 13;
  const int used = count * order / 7;
  for (int i = 0; i < count; ++i) {
    const long step = (serial * 13 + i * 7) % 1000;
    const double value = i < used ? 0.6 + static_cast<double>(step) * 0.0523417 : 0.0;
    std::fprintf(table, " %.8g", value);
  }
  std::fputc('\n', table);
}

// Returns the count of numbers in the table.
long writeTable(const std::string& path, long records) {
  std::FILE* table = std::fopen(path.c_str(), "w");
  if (table == nullptr) {
    std::perror(path.c_str());
    std::exit(3);
  }
  long numbers = 0;
  for (long serial = 0; serial + 1 < records; ++serial) {
    const int order = 3 + static_cast<int>(serial % 5);
    writeRecord(table, kRipple, 60, order, 0.6f, serial);
    numbers += order == 4 || order == 6 ? 14 : 17;
  }
  writeRecord(table, kRipple, 60, kLastOrder, kLastK, records);
  std::fclose(table);
  return numbers + 17;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

using Search = void (*)();

double timeSearch(Search search, bool& lastRecordSelected) {
  design = DesignState{};
  design.rippleDb = kRipple;
  design.guaranteeAttenuation = kGuarantee;
  design.kRequired = kRequired;
  const auto start = std::chrono::steady_clock::now();
  search();
  const double seconds = secondsSince(start);
  lastRecordSelected = design.order == kLastOrder && design.tableK == kLastK && design.w[1] != 0.0f;
  return seconds;
}

volatile float bareSink;

// The same numbers, each read with "%f" and summed, nothing else.
long bareStreamLoop() {
  std::FILE* table = std::fopen("flda.c", "r");
  float value = 0.0f;
  float sum = 0.0f;
  long numbers = 0;
  while (std::fscanf(table, "%f", &value) == 1) {
    sum += value;
    ++numbers;
  }
  std::fclose(table);
  bareSink = sum;
  return numbers;
}

bool isSpace(char c) { return c == ' ' || c == '\n'; }

// The same numbers converted with from_chars from blocks of the search's
// size and summed; a number that runs to a block's end moves to the front
// of the next block.
char bareBlock[TableNumbers::kBlockSize];

long bareFromCharsLoop() {
  const int fd = open("flda.c", O_RDONLY);
  float sum = 0.0f;
  long numbers = 0;
  std::size_t kept = 0;
  for (ssize_t got = 1; got > 0;) {
    got = read(fd, bareBlock + kept, sizeof bareBlock - kept);
    const char* end = bareBlock + kept + std::max<ssize_t>(got, 0);
    const char* next = bareBlock;
    for (;;) {
      while (next < end && isSpace(*next)) ++next;
      if (next == end) break;
      float value = 0.0f;
      const auto [after, error] = std::from_chars(next, end, value);
      if (after == end && got > 0) break;
      if (error != std::errc{}) {
        got = -1;  // not a number of this table: the count shows it
        numbers = -1;
        break;
      }
      next = after;
      sum += value;
      ++numbers;
    }
    kept = static_cast<std::size_t>(end - next);
    std::memmove(bareBlock, next, kept);
  }
  close(fd);
  bareSink = sum;
  return numbers;
}

// Reads the file once, so that it is in the page cache for every run.
void warmPageCache() {
  const int fd = open("flda.c", O_RDONLY);
  char buffer[1 << 16];
  while (read(fd, buffer, sizeof buffer) > 0) {
  }
  close(fd);
}

long peakKibibytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Runs in the child: the search's messages go to /dev/null.
Measurement measure(Search search, long (*bareLoop)(), int repetitions) {
  const int null = open("/dev/null", O_WRONLY);
  std::fflush(stdout);
  dup2(null, STDOUT_FILENO);
  close(null);
  warmPageCache();
  Measurement best{1e300, 1e300, 0, 0, true};
  for (int i = 0; i < repetitions; ++i) {
    bool selected = false;
    best.searchSeconds = std::min(best.searchSeconds, timeSearch(search, selected));
    best.lastRecordSelected = best.lastRecordSelected && selected;
    if (i == 0) best.peakKibibytes = peakKibibytes();
    const auto start = std::chrono::steady_clock::now();
    best.numbers = bareLoop();
    best.bareSeconds = std::min(best.bareSeconds, secondsSince(start));
  }
  return best;
}

// Measures in a child process of its own, in the scratch directory.
bool measureInChild(const std::string& scratch, Search search, long (*bareLoop)(), int repetitions,
                    Measurement& m) {
  int channel[2];
  if (pipe(channel) != 0) return false;
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    if (chdir(scratch.c_str()) != 0) _exit(3);
    const Measurement result = measure(search, bareLoop, repetitions);
    const ssize_t written = write(channel[1], &result, sizeof result);
    _exit(written == static_cast<ssize_t>(sizeof result) ? 0 : 3);
  }
  close(channel[1]);
  const ssize_t got = read(channel[0], &m, sizeof m);
  close(channel[0]);
  int childStatus = 0;
  waitpid(child, &childStatus, 0);
  return got == static_cast<ssize_t>(sizeof m) && WIFEXITED(childStatus) &&
         WEXITSTATUS(childStatus) == 0;
}

double nanosecondsPerRecord(double seconds, long records) {
  return seconds * 1e9 / static_cast<double>(records);
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  long largest = 1000000;
  int fixedRepetitions = 0;
  int position = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--check") {
      check = true;
    } else if (position++ == 0) {
      largest = std::atol(argv[i]);
    } else {
      fixedRepetitions = std::atoi(argv[i]);
    }
  }

  char pattern[] = "/tmp/filtercalc-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    std::perror("mkdtemp");
    return 3;
  }
  const std::string scratch = pattern;
  const std::string tablePath = scratch + "/flda.c";

  std::printf("%9s %8s | %10s %10s %8s | %10s %10s %7s %7s | %10s %10s\n", "", "", "stream",
              "search", "", "fscanf", "from_chars", "stream/", "search/", "stream", "search");
  std::printf("%9s %8s | %10s %10s %8s | %10s %10s %7s %7s | %10s %10s\n", "records", "file MiB",
              "ns/rec", "ns/rec", "speed-up", "ns/rec", "ns/rec", "fscanf", "f_chars", "RSS KiB",
              "RSS KiB");
  int status = 0;
  for (long records = 1000; records <= largest; records *= 10) {
    const long numbers = writeTable(tablePath, records);
    const int repetitions =
        fixedRepetitions > 0 ? fixedRepetitions : static_cast<int>(std::max(3L, 1000000 / records));
    Measurement stream{};
    Measurement search{};
    if (!measureInChild(scratch, reference_scan::readFilterTable, bareStreamLoop, repetitions,
                        stream) ||
        !measureInChild(scratch, readFilterTable, bareFromCharsLoop, repetitions, search)) {
      std::fprintf(stderr, "the measurement of %ld records failed\n", records);
      return 3;
    }
    if (stream.numbers != numbers || search.numbers != numbers) {
      std::fprintf(stderr, "the bare loops read %ld and %ld of %ld numbers\n", stream.numbers,
                   search.numbers, numbers);
      return 3;
    }
    std::FILE* table = std::fopen(tablePath.c_str(), "r");
    std::fseek(table, 0, SEEK_END);
    const double mebibytes = static_cast<double>(std::ftell(table)) / (1 << 20);
    std::fclose(table);
    const double speedUp = stream.searchSeconds / search.searchSeconds;
    const double ratio = search.searchSeconds / search.bareSeconds;
    std::printf("%9ld %8.1f | %10.1f %10.1f %8.2f | %10.1f %10.1f %7.2f %7.2f | %10ld %10ld\n",
                records, mebibytes, nanosecondsPerRecord(stream.searchSeconds, records),
                nanosecondsPerRecord(search.searchSeconds, records), speedUp,
                nanosecondsPerRecord(stream.bareSeconds, records),
                nanosecondsPerRecord(search.bareSeconds, records),
                stream.searchSeconds / stream.bareSeconds, ratio, stream.peakKibibytes,
                search.peakKibibytes);
    std::fflush(stdout);
    if (!search.lastRecordSelected || !stream.lastRecordSelected) {
      std::fprintf(stderr, "a search of %ld records did not select the last one\n", records);
      status = 1;
    } else if (check && (speedUp < kRequiredSpeedUp || ratio > kAcceptableRatio) && status == 0) {
      status = 2;
    }
  }
  unlink(tablePath.c_str());
  rmdir(scratch.c_str());
  if (status == 2) {
    std::printf(
        "the search is less than %.0f times faster than the stream-based one, or slower "
        "than %.1f times the bare from_chars loop\n",
        kRequiredSpeedUp, kAcceptableRatio);
  }
  return status;
}
