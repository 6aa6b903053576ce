// Filters that several end-to-end tests design: what is asked for (kind,
// impedance, ripple, attenuation, edges), as the calculator's scripted
// answers and as filtercalc-design's command line.
#ifndef FILTERCALC_TESTS_SUPPORT_FILTER_REQUIREMENTS_H_
#define FILTERCALC_TESTS_SUPPORT_FILTER_REQUIREMENTS_H_

#include <optional>
#include <string>
#include <vector>

#include "design/values/filter_design.h"

namespace testing_support {

enum Kind { kLpf = 1, kHpf, kBpf, kBrf };

struct Requirements {
  const char* name;
  Kind kind;
  int ohms;
  int rippleChoice;  // the menu answer: 1 0.05 dB, 2 0.1, 3 0.5, 4 1.0
  int attenuation;
  std::vector<float> edgesMhz;  // in the order the calculator asks them
};

// The ripple of each menu answer, as the program holds it.
inline constexpr float kRippleOfChoice[] = {0, 0.05f, 0.1f, 0.5f, 1.0f};

// Band edges placed geometrically symmetric about `centre`, for a pass
// width and a stop width, in the order the calculator asks them.
std::vector<float> bandEdges(Kind kind, double centre, double passWidth, double stopWidth);

// The answers of the calculator's dialogue, on one line.
std::string answersFor(const Requirements& asked);

// filtercalc-design's arguments for the same answers (after the program's
// name): the kind, --impedance, --ripple, --attenuation, --pass and --stop,
// the edges written so that they read back as the same floats.
std::vector<std::string> designArguments(const Requirements& asked);

// Designs `asked` in this process by filtercalc-design's own computation
// (the calculator's search and synthesis, through its adapter) on the
// table at `tablePath`, with `extra` options such as "--meet-edges". The
// calculator's record holds the result too. None, with a test failure for a
// refused command line, when no design comes out.
std::optional<filtercalc::FilterDesign> designInProcess(const Requirements& asked,
                                                        const std::string& tablePath,
                                                        const std::vector<std::string>& extra = {});

// The typical designs of every kind and a few at the edges of the table:
// low k, high attenuation, 1 dB, a wide band and a narrow one at 145 MHz.
const std::vector<Requirements>& typicalRequirements();

// One of them by name ("BRF typical", "BPF near the lower k limit", ...).
const Requirements& requirementsNamed(const std::string& name);

}  // namespace testing_support

#endif  // FILTERCALC_TESTS_SUPPORT_FILTER_REQUIREMENTS_H_
