#include "design/yield/trial_stream.h"

#include <cstddef>

namespace filtercalc {
namespace {

constexpr std::uint64_t kMultiplier0 = 0xD2E7470EE14C6C93u;
constexpr std::uint64_t kMultiplier1 = 0xCA5A826395121157u;
// The Weyl increments of the key: the golden ratio and sqrt(3) - 1, as
// 64-bit fractions.
constexpr std::uint64_t kKeyStep0 = 0x9E3779B97F4A7C15u;
constexpr std::uint64_t kKeyStep1 = 0xBB67AE8584CAA73Bu;
constexpr int kRounds = 10;

// GCC's 128-bit integer, which -Wpedantic would otherwise flag.
__extension__ typedef unsigned __int128 Unsigned128;

struct Product {
  std::uint64_t high, low;
};

Product multiply(std::uint64_t a, std::uint64_t b) {
  const Unsigned128 product = static_cast<Unsigned128>(a) * b;
  return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
}

}  // namespace

PhiloxCounter philox4x64(PhiloxCounter c, PhiloxKey key) {
  for (int round = 0; round < kRounds; ++round) {
    if (round > 0) {
      key[0] += kKeyStep0;
      key[1] += kKeyStep1;
    }
    const Product p0 = multiply(kMultiplier0, c[0]);
    const Product p1 = multiply(kMultiplier1, c[2]);
    c = {p1.high ^ c[1] ^ key[0], p1.low, p0.high ^ c[3] ^ key[1], p0.low};
  }
  return c;
}

std::uint64_t TrialStream::nextWord() {
  if (used_ == 4) {
    words_ = philox4x64({block_++, trial_, 0, 0}, key_);
    used_ = 0;
  }
  return words_[static_cast<std::size_t>(used_++)];
}

}  // namespace filtercalc
