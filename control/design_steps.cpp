#include "control/design_steps.h"

#include "control/design_state.h"

float hertzFromMegahertz(float megahertz) { return megahertz * kHertzPerMegahertz; }

void fillZeroElements() {
  for (int k = 1; k <= 7; ++k) {
    if (design.C[k] == 0.0f) design.C[k] = 1.0f;
  }
  for (int k = 1; k <= 6; ++k) {
    if (design.L[k] == 0.0f) design.L[k] = 1.0f;
  }
  for (int k = 2; k <= 3; ++k) {
    if (design.w[k] == 0.0f) design.w[k] = 1.0f;
  }
}

bool designFound() { return design.w[1] != 0.0f; }
