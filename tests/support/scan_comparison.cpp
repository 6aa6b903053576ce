#include "tests/support/scan_comparison.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tests/support/reference_table_scan.h"

namespace scan_comparison {
namespace {

// Standard output goes to a memory file while a search runs.
int captureFile() {
  static const int fd = memfd_create("table-scan-output", MFD_CLOEXEC);
  return fd;
}

template <typename Search>
ScanOutcome runCaptured(const DesignState& start, Search search) {
  ScanOutcome outcome{};
  const int capture = captureFile();
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  if (capture < 0 || saved < 0 || ftruncate(capture, 0) != 0 || lseek(capture, 0, SEEK_SET) != 0 ||
      dup2(capture, STDOUT_FILENO) < 0) {
    std::perror("capturing the search's output");
    std::abort();
  }
  std::memcpy(&design, &start, sizeof design);
  outcome.result = search();
  std::memcpy(&outcome.design, &design, sizeof design);
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  char buffer[512];
  for (off_t at = 0;;) {
    const ssize_t got = pread(capture, buffer, sizeof buffer, at);
    if (got <= 0) break;
    outcome.printed.append(buffer, static_cast<std::size_t>(got));
    at += got;
  }
  return outcome;
}

std::string hexOf(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", static_cast<double>(value));
  return text;
}

std::string printable(const std::string& bytes) {
  std::string text;
  for (const unsigned char c : bytes) {
    char escaped[8];
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      text += static_cast<char>(c);
    } else {
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      text += escaped;
    }
  }
  return text;
}

void compareFloats(std::string& report, const char* name, const float* a, const float* b,
                   int count) {
  for (int i = 0; i < count; ++i) {
    if (std::memcmp(&a[i], &b[i], sizeof a[i]) == 0) continue;
    report += name;
    if (count > 1) report += std::to_string(i);
    report += ": " + hexOf(a[i]) + " (calculator), " + hexOf(b[i]) + " (reference)\n";
  }
}

}  // namespace

ScanOutcome runCalculatorSearch(const DesignState& start, const ScanCall& call) {
  return runCaptured(start, [&call] {
    if (!call.calculator) return searchFilterTable(call.path, call.kTolerance);
    readFilterTable();
    return TableSearchResult::kNoMatch;
  });
}

ScanOutcome runReferenceSearch(const DesignState& start, const ScanCall& call) {
  return runCaptured(start, [&call] {
    if (!call.calculator) return reference_scan::searchFilterTable(call.path, call.kTolerance);
    reference_scan::readFilterTable();
    return TableSearchResult::kNoMatch;
  });
}

std::string differences(const ScanOutcome& calculator, const ScanOutcome& reference) {
  std::string report;
  if (calculator.printed != reference.printed) {
    report += "printed: \"" + printable(calculator.printed) + "\" (calculator), \"" +
              printable(reference.printed) + "\" (reference)\n";
  }
  if (calculator.result != reference.result) {
    report += "result: " + std::to_string(static_cast<int>(calculator.result)) + " (calculator), " +
              std::to_string(static_cast<int>(reference.result)) + " (reference)\n";
  }
  const DesignState& a = calculator.design;
  const DesignState& b = reference.design;
  if (std::memcmp(&a, &b, sizeof a) == 0) return report;
  compareFloats(report, "tableAttenuation", &a.tableAttenuation, &b.tableAttenuation, 1);
  if (a.order != b.order) {
    report += "order: " + std::to_string(a.order) + " (calculator), " + std::to_string(b.order) +
              " (reference)\n";
  }
  compareFloats(report, "tableK", &a.tableK, &b.tableK, 1);
  compareFloats(report, "C", a.C, b.C, 8);
  compareFloats(report, "L", a.L, b.L, 7);
  compareFloats(report, "w", a.w, b.w, 4);
  if (report.empty()) report = "the design records differ outside the table's fields\n";
  return report;
}

}  // namespace scan_comparison
