// The random numbers of one tolerance trial, from a stream of its own: the
// trial's draws depend only on the seed and the trial's index, so the
// trials can run on any number of threads, in any order, and give the same
// figures.
//
// The generator is Philox4x64-10, the counter-based generator of Salmon,
// Moraes, Dror and Shaw ("Parallel random numbers: as easy as 1, 2, 3",
// SC '11; the reference implementation is Random123's philox.h, whose
// known-answer vectors the tests check). It is a keyed bijection of a
// 256-bit counter: ten rounds, each two 64 x 64 -> 128-bit products of the
// counter words 0 and 2 with 0xD2E7470EE14C6C93 and 0xCA5A826395121157,
//
//     (c0, c1, c2, c3) -> (hi(M1 c2) ^ c1 ^ k0, lo(M1 c2), hi(M0 c0) ^ c3 ^ k1, lo(M0 c0)),
//
// with the key (k0, k1) raised by (0x9E3779B97F4A7C15, 0xBB67AE8584CAA73B)
// between rounds. Its authors found it to pass TestU01's BigCrush.
//
// The stream of trial t (counted from 0) under seed s is
//
//     key = (s, f),  counter of block b = (b, t, 0, 0),
//
// where f is the family of streams: 0 for the yield of --tolerance, 1 for
// the trials of the search of --yield, 2 for its final estimate, so that the
// final figure comes from draws the search never saw.
//
// and its draws are the four 64-bit words of block 0, then of block 1, and
// so on. Draw number k (from 0) is word k mod 4 of block k div 4, and it is
// mapped to [0, 1) as the top 53 bits times 2^-53: every double of that
// form is equally likely. Another program that evaluates Philox4x64-10 so
// reproduces every draw of every trial bit for bit.
#ifndef FILTERCALC_DESIGN_YIELD_TRIAL_STREAM_H_
#define FILTERCALC_DESIGN_YIELD_TRIAL_STREAM_H_

#include <array>
#include <cstdint>

namespace filtercalc {

using PhiloxCounter = std::array<std::uint64_t, 4>;
using PhiloxKey = std::array<std::uint64_t, 2>;

// Philox4x64 with ten rounds: the counter's image under the key.
PhiloxCounter philox4x64(PhiloxCounter counter, PhiloxKey key);

// The draws of one trial, in order.
class TrialStream {
 public:
  TrialStream(std::uint64_t seed, std::uint64_t trial, std::uint64_t family = 0)
      : key_{seed, family}, trial_(trial) {}

  // The next 64-bit word of the stream.
  std::uint64_t nextWord();
  // The next draw, uniform in [0, 1) with 53 bits.
  double nextUnit() {
    constexpr double kTwoToMinus53 = 1.0 / 9007199254740992.0;
    return static_cast<double>(nextWord() >> 11) * kTwoToMinus53;
  }

 private:
  PhiloxKey key_;
  std::uint64_t trial_;
  std::uint64_t block_ = 0;
  PhiloxCounter words_{};
  int used_ = 4;  // words of the current block already drawn
};

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_YIELD_TRIAL_STREAM_H_
