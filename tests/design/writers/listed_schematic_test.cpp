// The schematic of a circuit built of listed parts: every part of a pair,
// every self-resonance and every stray drawn as a part of its own, from the
// one circuit description.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/making/synthesised_design.h"
#include "design/parts/listed_parts.h"
#include "design/parts/parts_list_reader.h"
#include "design/parts/stray_capacitance.h"
#include "design/program/command_line.h"
#include "design/writers/schematic_svg.h"

namespace {

using namespace filtercalc;

TEST(ListedSchematic, DrawsEveryPartAndParasitic) {
  ParsedCommandLine parsed =
      parseArguments({"bpf", "--synthesise", "--impedance", "50", "--ripple", "0.1",
                      "--attenuation", "40", "--pass", "9.51249218,10.5124922", "--stop",
                      "9.23194885,10.8319492", "--stray-capacitance", "2"});
  ASSERT_EQ(parsed.action, ParsedCommandLine::Action::kDesign) << parsed.error;
  MadeDesign made = synthesiseDesign(parsed.request);
  ASSERT_TRUE(made.design) << made.failure;
  applyStrayCapacitance(parsed.request, *made.design);
  const PartsListReading list = readPartsList(
      "type,value,tolerance,q,q_at_mhz,srf_mhz,min,max\n"
      "L,E12,5,80,10,300,100n,100u\n"
      "C,E12,2,600,10,900,1p,10n\n",
      "drawers.csv");
  ASSERT_TRUE(list.list) << list.error;
  const ListedBuildResult built =
      buildFromList(made.design->circuit, made.design->circuit.values(), *list.list, true);
  ASSERT_TRUE(built.build) << built.error;
  const LadderCircuit& c = built.build->circuit;
  bool pair = false;
  for (const Part& part : c.parts) pair = pair || (!part.parasitic() && part.of >= 0);
  EXPECT_TRUE(pair) << "the list makes at least one pair of this design";
  const std::string svg = schematicSvg(c, partValueTexts(c), "listed parts");
  for (const Part& part : c.parts) {
    EXPECT_NE(svg.find("data-part=\"" + part.label + "\""), std::string::npos) << part.label;
  }
}

}  // namespace
