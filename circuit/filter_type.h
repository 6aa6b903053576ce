// The four kinds of filter, as filtercalc-design and its circuits know them
// (the calculator's own record keeps its FilterKind numbers, 1 to 4):
// low-pass, high-pass, band-pass and band-reject, written LPF, HPF, BPF and
// BRF wherever a kind is named.
#ifndef FILTERCALC_CIRCUIT_FILTER_TYPE_H_
#define FILTERCALC_CIRCUIT_FILTER_TYPE_H_

#include <string>

namespace filtercalc {

enum class FilterType { kLowPass, kHighPass, kBandPass, kBandReject };

// "LPF", "HPF", "BPF" or "BRF".
const char* kindName(FilterType kind);

// The name with its article, for a sentence: "an LPF", "a BPF".
std::string kindWithArticle(FilterType kind);

// BPF and BRF: two edges to each band, a centre and a bandwidth.
constexpr bool isBandKind(FilterType kind) {
  return kind == FilterType::kBandPass || kind == FilterType::kBandReject;
}

}  // namespace filtercalc

#endif  // FILTERCALC_CIRCUIT_FILTER_TYPE_H_
