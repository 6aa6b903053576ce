// The standard series of preferred values (IEC 60063; design/parts/
// e_series.h has their lists and the rounding).
#ifndef FILTERCALC_DESIGN_VALUES_STANDARD_SERIES_H_
#define FILTERCALC_DESIGN_VALUES_STANDARD_SERIES_H_

namespace filtercalc {

enum class ESeries { kE6, kE12, kE24, kE48, kE96, kE192 };

inline constexpr ESeries kAllESeries[] = {ESeries::kE6,  ESeries::kE12, ESeries::kE24,
                                          ESeries::kE48, ESeries::kE96, ESeries::kE192};

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_VALUES_STANDARD_SERIES_H_
