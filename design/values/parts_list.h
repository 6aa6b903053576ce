// A list of the parts a builder has (--parts), as a value: the rows read
// from its text (design/parts/parts_list_reader.h), its name and a digest
// of its bytes, so that every output can name the list it was made from.
// A request carries the list itself, not a path to it: the command line
// reads the file, another front end may take the text from elsewhere.
//
// A row is one part, or a whole E series of parts between two values (a
// drawer of E24 capacitors from 1 pF to 1 nF), each with the row's
// tolerance, Q and self-resonance.
#ifndef FILTERCALC_DESIGN_VALUES_PARTS_LIST_H_
#define FILTERCALC_DESIGN_VALUES_PARTS_LIST_H_

#include <optional>
#include <string>
#include <vector>

#include "circuit/ladder_circuit.h"
#include "design/values/standard_series.h"

namespace filtercalc {

struct ListedRow {
  int line = 0;  // in the list's text, from 1
  PartType type = PartType::kInductor;
  double value = 0.0;             // henries or farads; a series row's none
  std::optional<ESeries> series;  // the row stands for a series from minValue to maxValue
  double minValue = 0.0, maxValue = 0.0;
  double tolerancePercent = 0.0;
  double q = 0.0;  // at qAtHertz, by the fixed-resistance law
  double qAtHertz = 0.0;
  std::optional<double> srfHertz;  // its self-resonant frequency
  std::string name;                // free text: a part number
};

struct PartsList {
  std::string name;    // the file's name as given, or what a front end calls it
  std::string sha256;  // of its bytes, 64 lower-case hexadecimal digits
  std::vector<ListedRow> rows;
};

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_VALUES_PARTS_LIST_H_
