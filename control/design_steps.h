// The steps of a calculation that follow its answers, shared by the dialogue
// and filtercalc-design: the conversion of an entered frequency, the
// substitution of zeros after the table search, and the found test.
//
// A run, after the answers and the derived quantities (derived_quantities.h),
// is: the table search (table/filter_table.h), fillZeroElements(),
// designFound(), and when it holds scaleElements() (synthesis/scale_elements.h).
#ifndef FILTERCALC_CONTROL_DESIGN_STEPS_H_
#define FILTERCALC_CONTROL_DESIGN_STEPS_H_

// An entered frequency in Hz: the answer, read as a float in MHz, times
// kHertzPerMegahertz, the product rounded to a float.
float hertzFromMegahertz(float megahertz);

// Sets each of C1 to C7, L1 to L6, w2 and w3 that is 0.0 to 1.0, so that no
// element of the selected record (nor L3 and L5, which no record supplies)
// reaches a division as zero. w1 is left alone: a zero w1 is the sign that
// no record matched.
void fillZeroElements();

// The found test: the search reports a match only through the data, and a
// trap frequency w1 of zero, as the table left it (before any scaling),
// means that no record fitted.
bool designFound();

#endif  // FILTERCALC_CONTROL_DESIGN_STEPS_H_
