// filtercalc-table: writes the table of normalised elliptic ladder designs
// that the calculator reads as "flda.c".
//
//   filtercalc-table [-o FILE]
//   filtercalc-table --check FILE
//
// Writes the table to FILE, atomically, or to standard output without -o,
// and a summary to standard error: records written, designs left out as
// unrealisable (by ripple and order), and the worst verification margins. If
// any record fails its verification the program names it, writes no table
// and exits with 1.
//
// --check verifies every record of an existing table (one extended by hand,
// say) in the same way and names those that fail; exit status 1 if any does.
// A bad command line is one line on standard error and exit status 2.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "platform/atomic_file.h"
#include "platform/printable_text.h"
#include "tablegen/table_check.h"
#include "tablegen/table_command_line.h"
#include "tablegen/table_generator.h"

namespace {

using namespace filtercalc;

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int fail(int status, const std::string& message) {
  std::fprintf(stderr, "filtercalc-table: error: %s\n", message.c_str());
  return status;
}

void printSummary(const TableSummary& s) {
  std::fprintf(stderr, "filtercalc-table: %d records written, %d unrealisable designs left out\n",
               s.written, s.leftOut);
  for (std::size_t ri = 0; ri < kTableRipples.size(); ++ri)
    for (int order = kLowestOrder; order <= kHighestOrder; ++order) {
      const OrderCount& c = s.counts[ri][std::size_t(order - kLowestOrder)];
      if (c.leftOut > 0)
        std::fprintf(stderr, "  ripple %s dB, order %d: %d left out, the lowest at k = %.3f\n",
                     kTableRipples[ri].text, order, c.leftOut, c.lowestLeftOutK);
    }
  std::fprintf(
      stderr,
      "  worst pass-band excess over the ripple %.3g dB, worst stop-band margin over the attenuation %.3g dB,\n"
      "  loss at the trap frequencies at least %.1f dB above the attenuation, %d numbers moved for scan safety\n",
      s.worstRippleExcessDb, s.worstAttenuationMarginDb, s.lowestPoleHeightDb,
      s.movedForScanSafety);
}

// The whole file, or nullopt with `error` set (a directory opens, but
// does not read).
std::optional<std::string> readWhole(const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  std::string text;
  char block[1 << 16];
  for (size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) text.append(block, got);
  const bool failed = std::ferror(file) != 0;
  const int code = errno;
  std::fclose(file);
  if (failed) {
    error = std::strerror(code);
    return std::nullopt;
  }
  return text;
}

int checkFile(const std::string& path) {
  std::string error;
  const std::optional<std::string> text = readWhole(path, error);
  if (!text) return fail(kExitFailure, "--check " + printable(path) + ": " + error);
  const TableCheck check = checkTable(*text);
  for (const std::string& problem : check.problems)
    std::fprintf(stderr, "%s: %s\n", path.c_str(), problem.c_str());
  std::fprintf(stderr, "filtercalc-table: %s: %d records read, %zu problems\n", path.c_str(),
               check.records, check.problems.size());
  return check.problems.empty() ? 0 : kExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
  const TableCommandLine command = parseTableCommandLine(argc, argv);
  switch (command.action) {
    case TableCommandLine::Action::kHelp:
      std::fputs(tableUsageText(), stdout);
      return 0;
    case TableCommandLine::Action::kVersion:
      std::printf("filtercalc-table %s\n", FILTERCALC_VERSION);
      return 0;
    case TableCommandLine::Action::kError:
      return fail(kExitUsage, command.error);
    case TableCommandLine::Action::kCheck:
      return checkFile(command.checkPath);
    case TableCommandLine::Action::kGenerate:
      break;
  }
  GeneratedTable table;
  try {
    table = generateTable();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "filtercalc-table: %s\nfiltercalc-table: no table written\n", e.what());
    return kExitFailure;
  }
  if (command.outputPath) {
    std::string error;
    if (!writeFileAtomically(*command.outputPath, table.text, error)) {
      return fail(kExitFailure, "-o " + printable(*command.outputPath) + ": " + error);
    }
  } else if (std::fwrite(table.text.data(), 1, table.text.size(), stdout) != table.text.size() ||
             std::fflush(stdout) != 0) {
    return fail(kExitFailure, "cannot write the table to standard output");
  }
  printSummary(table.summary);
  return 0;
}
