#include "control/driver.h"

#include <cstdio>

#include "console/answer_reader.h"
#include "console/key_wait.h"
#include "control/derived_quantities.h"
#include "control/design_state.h"
#include "control/design_steps.h"
#include "sheets/result_sheet.h"
#include "synthesis/scale_elements.h"
#include "table/filter_table.h"

namespace {

// Every prompt is 62 bytes: a line feed and 61 characters, with the unit
// ending two spaces before the end, so the answer is typed on its line.
constexpr char kKindPrompt[] = "\n Kind of Filter       1)LPF    2)HPF    3)BPF    4)BRF       ";
constexpr char kImpedancePrompt[] =
    "\n Impedance                                              ohm  ";
constexpr char kRipplePrompt[] = "\n Inside Ripple        1)0.05dB  2)0.1dB  3)0.5dB  4)1.0dB    ";
constexpr char kAttenuationPrompt[] =
    "\n Guarantee Attenuation                                   dB  ";
constexpr char kCutoutPrompt[] = "\n Cutout Frequency                                       MHz  ";
constexpr char kBottomPrompt[] = "\n Bottom Frequency                                       MHz  ";
constexpr char kBottomMinusLPrompt[] =
    "\n Bottom Frequency -L                                    MHz  ";
constexpr char kCutoutMinusUPrompt[] =
    "\n Cutout Frequency -U                                    MHz  ";
constexpr char kCutoutPlusUPrompt[] =
    "\n Cutout Frequency +U                                    MHz  ";
constexpr char kBottomPlusLPrompt[] =
    "\n Bottom Frequency +L                                    MHz  ";

constexpr char kBanner[] = "               ****  Filter Calculate Program  ****\n\n";
constexpr char kLowerLimitMessage[] =
    "特性の傾斜(k)が下限範囲外です。(k)を増加した数値を再入力して下さい。";
constexpr char kUpperLimitMessage[] =
    "特性の傾斜(k)が上限範囲外です。(k)を減少した数値を再入力して下さい。\n\n\n\n";

// Prints the prompt until the answer is an integer; a refused token brings
// the same prompt back silently.
std::int32_t askInteger(const char* prompt) {
  std::int32_t answer = 0;
  do {
    std::fputs(prompt, stdout);
  } while (!readIntegerAnswer(answer));
  return answer;
}

// As askInteger, for a frequency in MHz; the answer is returned in Hz,
// the product rounded to a float.
float askFrequency(const char* prompt) {
  float megahertz = 0.0f;
  do {
    std::fputs(prompt, stdout);
  } while (!readRealAnswer(megahertz));
  return hertzFromMegahertz(megahertz);
}

void askKind() {
  do {
    design.kind = askInteger(kKindPrompt);
  } while (design.kind > BRF || design.kind < LPF);
}

// Zero gives infinite capacitors and a negative impedance negative parts.
void askImpedance() {
  do {
    design.impedance = askInteger(kImpedancePrompt);
  } while (design.impedance <= 0);
}

void askRipple() {
  design.rippleChoice = 0;
  do {
    design.rippleChoice = askInteger(kRipplePrompt);
  } while (design.rippleChoice > kRippleChoices || design.rippleChoice < 1);
  setRippleFromChoice();
}

void askAttenuation() { design.guaranteeAttenuation = askInteger(kAttenuationPrompt); }

// Each group is asked again, all its questions, until its edges are usable
// (frequenciesInOrder); the derived quantities are computed on every pass.
void askLowPassFrequencies() {
  do {
    design.cutoutFrequency = askFrequency(kCutoutPrompt);
    design.bottomFrequency = askFrequency(kBottomPrompt);
    deriveFrequencyQuantities();
  } while (!frequenciesInOrder());
}

void askHighPassFrequencies() {
  do {
    design.bottomFrequency = askFrequency(kBottomPrompt);
    design.cutoutFrequency = askFrequency(kCutoutPrompt);
    deriveFrequencyQuantities();
  } while (!frequenciesInOrder());
}

void askBandPassFrequencies() {
  do {
    design.bottomMinusL = askFrequency(kBottomMinusLPrompt);
    design.cutoutMinusU = askFrequency(kCutoutMinusUPrompt);
    design.cutoutPlusU = askFrequency(kCutoutPlusUPrompt);
    design.bottomPlusL = askFrequency(kBottomPlusLPrompt);
    deriveFrequencyQuantities();
  } while (!frequenciesInOrder());
}

void askBandRejectFrequencies() {
  do {
    design.cutoutMinusU = askFrequency(kCutoutMinusUPrompt);
    design.bottomMinusL = askFrequency(kBottomMinusLPrompt);
    design.bottomPlusL = askFrequency(kBottomPlusLPrompt);
    design.cutoutPlusU = askFrequency(kCutoutPlusUPrompt);
    deriveFrequencyQuantities();
  } while (!frequenciesInOrder());
}

// Only the frequencies are asked again; the earlier answers stay.
void askFrequenciesUntilSteepEnough() {
  design.kRequired = 1.0f;
  do {
    if (kRequiredBelowLimit()) std::fputs(kLowerLimitMessage, stdout);
    switch (design.kind) {
      case LPF:
        askLowPassFrequencies();
        break;
      case HPF:
        askHighPassFrequencies();
        break;
      case BPF:
        askBandPassFrequencies();
        break;
      case BRF:
        askBandRejectFrequencies();
        break;
    }
    if (design.kind == LPF || design.kind == HPF) setLowPassScales();
  } while (kRequiredBelowLimit());
}

}  // namespace

int runCalculation() {
  std::fputs(kBanner, stdout);
  askKind();
  askImpedance();
  askRipple();
  askAttenuation();
  askFrequenciesUntilSteepEnough();

  readFilterTable();
  fillZeroElements();
  if (designFound()) {
    scaleElements();
    printResultSheet();
  } else {
    std::fputs(kUpperLimitMessage, stdout);
  }
  return waitForKey();
}
