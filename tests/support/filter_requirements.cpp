#include "tests/support/filter_requirements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <utility>

#include "design/program/command_line.h"
#include "design/making/calculator_design.h"

namespace testing_support {
namespace {

std::string megahertzText(float megahertz) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(megahertz));
  return text;
}

}  // namespace

std::vector<float> bandEdges(Kind kind, double centre, double passWidth, double stopWidth) {
  const auto around = [centre](double width) {
    const double lower = (-width + std::sqrt(width * width + 4 * centre * centre)) / 2;
    return std::pair<float, float>(static_cast<float>(lower), static_cast<float>(lower + width));
  };
  const auto [pl, pu] = around(passWidth);
  const auto [sl, su] = around(stopWidth);
  if (kind == kBpf) return {sl, pl, pu, su};
  return {pl, sl, su, pu};
}

std::string answersFor(const Requirements& asked) {
  std::string answers = std::to_string(asked.kind) + " " + std::to_string(asked.ohms) + " " +
                        std::to_string(asked.rippleChoice) + " " +
                        std::to_string(asked.attenuation);
  for (float edge : asked.edgesMhz) answers += " " + megahertzText(edge);
  return answers + "\n";
}

std::vector<std::string> designArguments(const Requirements& asked) {
  static const char* const kKinds[] = {"", "lpf", "hpf", "bpf", "brf"};
  static const char* const kRipples[] = {"", "0.05", "0.1", "0.5", "1.0"};
  const std::vector<float>& e = asked.edgesMhz;
  std::string pass, stop;
  switch (asked.kind) {
    case kLpf:  // cutout, bottom
      pass = megahertzText(e[0]), stop = megahertzText(e[1]);
      break;
    case kHpf:  // bottom, cutout
      stop = megahertzText(e[0]), pass = megahertzText(e[1]);
      break;
    case kBpf:  // bottom -L, cutout -U, cutout +U, bottom +L
      pass = megahertzText(e[1]) + "," + megahertzText(e[2]);
      stop = megahertzText(e[0]) + "," + megahertzText(e[3]);
      break;
    case kBrf:  // cutout -U, bottom -L, bottom +L, cutout +U
      pass = megahertzText(e[0]) + "," + megahertzText(e[3]);
      stop = megahertzText(e[1]) + "," + megahertzText(e[2]);
      break;
  }
  return {kKinds[asked.kind],
          "--impedance",
          std::to_string(asked.ohms),
          "--ripple",
          kRipples[asked.rippleChoice],
          "--attenuation",
          std::to_string(asked.attenuation),
          "--pass",
          pass,
          "--stop",
          stop};
}

std::optional<filtercalc::FilterDesign> designInProcess(const Requirements& asked,
                                                        const std::string& tablePath,
                                                        const std::vector<std::string>& extra) {
  std::vector<std::string> arguments = designArguments(asked);
  arguments.insert(arguments.begin(), "filtercalc-design");
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  arguments.push_back("--table");
  arguments.push_back(tablePath);
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  const filtercalc::ParsedCommandLine parsed =
      filtercalc::parseCommandLine(static_cast<int>(argv.size()), argv.data());
  if (parsed.action != filtercalc::ParsedCommandLine::Action::kDesign) {
    ADD_FAILURE() << asked.name << ": " << parsed.error;
    return std::nullopt;
  }
  filtercalc::MadeDesign made = filtercalc::designFromTable(parsed.request);
  if (made.failureStatus == filtercalc::kRefusedRequest) {
    ADD_FAILURE() << asked.name << ": " << made.failure;
  }
  return std::move(made.design);
}

const std::vector<Requirements>& typicalRequirements() {
  static const std::vector<Requirements> requirements = {
      {"LPF typical", kLpf, 50, 2, 40, {10, 12}},
      {"LPF audio, 600 ohm", kLpf, 600, 1, 60, {0.003f, 0.0045f}},
      {"LPF near the lower k limit", kLpf, 50, 3, 20, {10, 20.5f}},
      {"LPF steep", kLpf, 75, 4, 30, {100, 104}},
      {"LPF high attenuation", kLpf, 50, 2, 65, {10, 14}},
      {"HPF typical", kHpf, 50, 2, 40, {10, 12}},
      {"HPF near the lower k limit", kHpf, 50, 1, 25, {1, 2.05f}},
      {"HPF 1 dB", kHpf, 300, 4, 55, {50, 60}},
      {"BPF typical", kBpf, 50, 2, 40, bandEdges(kBpf, 10, 1, 1.6)},
      {"BPF wide", kBpf, 50, 3, 35, bandEdges(kBpf, 10, 15, 30)},
      {"BPF near the lower k limit", kBpf, 75, 1, 30, bandEdges(kBpf, 145, 2, 4.15)},
      {"BPF steep", kBpf, 50, 4, 25, bandEdges(kBpf, 1, 0.2, 0.21)},
      {"BRF typical", kBrf, 50, 2, 40, bandEdges(kBrf, 10, 3, 1.8)},
      {"BRF wide", kBrf, 50, 3, 30, bandEdges(kBrf, 10, 30, 15)},
      {"BRF near the lower k limit", kBrf, 600, 1, 20, bandEdges(kBrf, 0.05, 0.02, 0.0096)},
  };
  return requirements;
}

const Requirements& requirementsNamed(const std::string& name) {
  for (const Requirements& asked : typicalRequirements()) {
    if (name == asked.name) return asked;
  }
  ADD_FAILURE() << "no requirements named " << name;
  return typicalRequirements().front();
}

}  // namespace testing_support
