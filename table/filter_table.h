// The table file "flda.c" and its search.
//
// The file is plain text: decimal numbers separated by white space, nothing
// else. Line structure has no meaning; the sequence of numbers forms records
//
//   ripple  attenuation  order  k  elements...
//
// where the elements are, for order 4 or 6, the ten values
//   L1 C1 C2 L2 w1 C3 C4 L4 w2 C5
// and for any other order the thirteen values
//   C1 C2 L2 w1 C3 C4 L4 w2 C5 C6 L6 w3 C7
// (normalised to 1 ohm and a normalising angular frequency of 1; positions
// that a lower order does not use are still present).
//
// The search reads the numbers one by one and takes the first record whose
// ripple equals the chosen one (as 32-bit floats), whose attenuation is at
// least the guaranteed one and whose k is at least kRequired - 0.025. A
// rejected candidate is not skipped as a whole: the scan goes on with the
// next unread number, so every number of a rejected record is itself
// examined as a possible record start. Table files are laid out with this in
// mind; the order of records in the file is the order of preference.
//
// Each number means what the standard stream conversion makes of its text
// ("%f" for the reals, a decimal integer for the order); table_numbers.h
// reads them so from blocks of the file.
#ifndef FILTERCALC_TABLE_FILTER_TABLE_H_
#define FILTERCALC_TABLE_FILTER_TABLE_H_

// The calculator's search accepts a design up to this much less steep than
// demanded: its k may be kRequired - kSearchKTolerance.
inline constexpr double kSearchKTolerance = 0.025;

// The calculator's search: the table "flda.c" of the working directory,
// with the messages of the console (missing table, waiting, damaged table).
// Reads design.rippleDb, design.guaranteeAttenuation and design.kRequired;
// on a match writes design.tableAttenuation, order, tableK and the C, L, w
// values of the record. A zero w1 afterwards means that nothing matched.
void readFilterTable();

// The same search on the table at `path`, printing nothing: what it leaves
// in the design record is what readFilterTable leaves for that file, and
// the result says what readFilterTable would have reported. With a
// kTolerance other than kSearchKTolerance the k test becomes
// tableK + kTolerance >= kRequired (in double); 0 asks for a design at least
// as steep as demanded. kFound says only that a record passed the tests and
// was stored; as in the calculator, the caller's found test on w1 decides
// (a record whose w1 is zero counts as no match).
enum class TableSearchResult {
  kFound,    // a record matched; its numbers are in the design record
  kNoMatch,  // the table ended before any record matched
  kMissing,  // no regular file can be opened at `path`
  kDamaged,  // the scan met text it cannot read, or a record cut short
};
TableSearchResult searchFilterTable(const char* path, double kTolerance = kSearchKTolerance);

#endif  // FILTERCALC_TABLE_FILTER_TABLE_H_
