// Differential fuzz target of the table search: the calculator's block
// reader against the stream-based reference (tests/support), on any bytes
// as the table file and any demand. The reader is built here with blocks of
// 64 bytes, so that short inputs cross many block edges and hold tokens
// longer than a block.
//
// The first four bytes are the demand and the call:
//   byte 0, bits 0-1: the ripple choice (0.05, 0.1, 0.5, 1.0 dB)
//           bits 2-3: the call: 0 and 1 as the calculator makes it (the file
//                     "flda.c", with the messages), 2 silent with the
//                     calculator's tolerance of k, 3 silent with the
//                     tolerance of byte 3
//           bit 4:    the element values hold a previous design's numbers
//           bits 5-6: the ripple instead: 0, the smallest subnormal float
//                     or the largest float (a search outside the dialogue
//                     may ask for any)
//   byte 1: the guaranteed attenuation, a signed byte (dB)
//   byte 2: kRequired, 0.475 to 1 in 255 steps (the range the dialogue
//           lets through)
//   byte 3: a tolerance of k from -0.128 to 0.127
// The rest is the file. Both searches start from the same design record;
// any difference in what they leave there (every byte), in what they print
// or in their result aborts, with the differences on standard error.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "control/design_state.h"
#include "table/filter_table.h"
#include "tests/support/scan_comparison.h"

namespace {

constexpr std::size_t kHeaderSize = 4;
constexpr float kRippleOfChoice[] = {0.05f, 0.1f, 0.5f, 1.0f};
constexpr float kOtherRipple[] = {0.0f, std::numeric_limits<float>::denorm_min(),
                                  std::numeric_limits<float>::max()};
constexpr double kLowerKLimit = 0.475;

std::string scratch;
int scratchDirectory = -1;
int startDirectory = -1;

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "table scan differential fuzzer: %s\n", what);
  std::abort();
}

void removeScratch() {
  unlink((scratch + "/flda.c").c_str());
  rmdir(scratch.c_str());
}

void writeTable(const std::uint8_t* data, std::size_t size) {
  const int fd = open((scratch + "/flda.c").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  require(fd >= 0, "the table cannot be written");
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    require(written > 0, "the table cannot be written whole");
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  close(fd);
}

DesignState demandOf(const std::uint8_t* header) {
  DesignState start{};
  start.kind = LPF;
  start.impedance = 50;
  const unsigned otherRipple = (header[0] >> 5) & 3u;
  start.rippleChoice = static_cast<std::int32_t>(header[0] & 3u) + 1;
  start.rippleDb =
      otherRipple == 0 ? kRippleOfChoice[header[0] & 3u] : kOtherRipple[otherRipple - 1];
  start.guaranteeAttenuation = static_cast<std::int8_t>(header[1]);
  start.kRequired = static_cast<float>(kLowerKLimit + (1.0 - kLowerKLimit) * header[2] / 255.0);
  if (header[0] & 0x10u) {
    for (int i = 1; i < 8; ++i) start.C[i] = 0.25f * static_cast<float>(i);
    for (int i = 1; i < 7; ++i) start.L[i] = 0.5f * static_cast<float>(i);
    for (int i = 1; i < 4; ++i) start.w[i] = 1.5f * static_cast<float>(i);
  }
  return start;
}

scan_comparison::ScanCall callOf(const std::uint8_t* header) {
  switch ((header[0] >> 2) & 3u) {
    case 2:
      return {false, "flda.c", kSearchKTolerance};
    case 3:
      return {false, "flda.c", (static_cast<int>(header[3]) - 128) / 1000.0};
    default:
      return {true, nullptr, 0.0};
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  scratch = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  scratch += "/filtercalc-differential-XXXXXX";
  require(mkdtemp(scratch.data()) != nullptr, "no scratch directory");
  std::atexit(removeScratch);
  scratchDirectory = open(scratch.c_str(), O_RDONLY | O_DIRECTORY);
  startDirectory = open(".", O_RDONLY | O_DIRECTORY);
  require(scratchDirectory >= 0 && startDirectory >= 0, "the directories cannot be opened");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeaderSize) return 0;
  const DesignState start = demandOf(data);
  const scan_comparison::ScanCall call = callOf(data);
  writeTable(data + kHeaderSize, size - kHeaderSize);

  require(fchdir(scratchDirectory) == 0, "cannot enter the scratch directory");
  const auto calculator = scan_comparison::runCalculatorSearch(start, call);
  const auto reference = scan_comparison::runReferenceSearch(start, call);
  require(fchdir(startDirectory) == 0, "cannot return from the scratch directory");

  const std::string differences = scan_comparison::differences(calculator, reference);
  if (!differences.empty()) {
    std::fprintf(stderr, "the block reader and the stream differ:\n%s", differences.c_str());
    std::abort();
  }
  return 0;
}
