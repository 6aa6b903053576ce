#include "circuit/filter_type.h"

namespace filtercalc {

const char* kindName(FilterType kind) {
  switch (kind) {
    case FilterType::kHighPass:
      return "HPF";
    case FilterType::kBandPass:
      return "BPF";
    case FilterType::kBandReject:
      return "BRF";
    case FilterType::kLowPass:
      break;
  }
  return "LPF";
}

std::string kindWithArticle(FilterType kind) {
  // LPF and HPF begin with a vowel sound ("el", "aitch").
  const bool vowelSound = kind == FilterType::kLowPass || kind == FilterType::kHighPass;
  return std::string(vowelSound ? "an " : "a ") + kindName(kind);
}

}  // namespace filtercalc
