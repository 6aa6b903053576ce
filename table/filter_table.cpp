#include "table/filter_table.h"

#include <cstdint>
#include <cstdio>

#include "control/design_state.h"
#include "table/table_numbers.h"

namespace {

constexpr char kTableFileName[] = "flda.c";
constexpr char kMissingMessage[] = "ﾃﾞｰﾀﾌｧｲﾙが見つかりません。--- FLDA.C \n";
constexpr char kDamagedMessage[] = "ﾃﾞｰﾀﾌｧｲﾙが壊れています。--- FLDA.C \n";
constexpr char kWaitingMessage[] = "\nしばらくお待ち下さい。　計算中です。!\n\n\n\n";

constexpr int kEvenLayoutCount = 10;
constexpr int kOddLayoutCount = 13;

bool isEvenLayout(std::int32_t order) { return order == 4 || order == 6; }

// Copies the element values, given in file order, into C, L and w.
void storeElements(const float* v) {
  if (isEvenLayout(design.order)) {
    design.L[1] = v[0];
    design.C[1] = v[1];
    design.C[2] = v[2];
    design.L[2] = v[3];
    design.w[1] = v[4];
    design.C[3] = v[5];
    design.C[4] = v[6];
    design.L[4] = v[7];
    design.w[2] = v[8];
    design.C[5] = v[9];
  } else {
    design.C[1] = v[0];
    design.C[2] = v[1];
    design.L[2] = v[2];
    design.w[1] = v[3];
    design.C[3] = v[4];
    design.C[4] = v[5];
    design.L[4] = v[6];
    design.w[2] = v[7];
    design.C[5] = v[8];
    design.C[6] = v[9];
    design.L[6] = v[10];
    design.w[3] = v[11];
    design.C[7] = v[12];
  }
}

// Reads the element values of the accepted candidate. Values cut short by
// the end of the file or by a bad token are not kept, so w1 stays zero, and
// the record counts as damaged either way.
TableRead readElements(TableNumbers& numbers) {
  const int count = isEvenLayout(design.order) ? kEvenLayoutCount : kOddLayoutCount;
  float values[kOddLayoutCount] = {};
  for (int i = 0; i < count; ++i) {
    if (numbers.readReal(values[i]) != TableRead::kNumber) return TableRead::kDamaged;
  }
  storeElements(values);
  return TableRead::kNumber;
}

// Scans for the first matching record: kNumber when one was stored, kEnd
// when the file ended first, kDamaged when the scan met text it cannot read.
TableRead scanCandidates(TableNumbers& numbers, double kTolerance) {
  // The end of the file is looked at only before a candidate's first
  // number; a read that meets the end stores nothing and ends the scan.
  while (!numbers.endSeen()) {
    bool isRipple = false;
    TableRead result = numbers.readRealEqualTo(design.rippleDb, isRipple);
    if (result != TableRead::kNumber) return result;
    if (!isRipple) continue;

    result = numbers.readReal(design.tableAttenuation);
    if (result != TableRead::kNumber) return result;
    if (static_cast<float>(design.guaranteeAttenuation) > design.tableAttenuation) continue;

    // k follows the order at once: an order written "5.0" reads as 5,
    // then ".0" as a k of 0.
    result = numbers.readOrder(design.order);
    if (result == TableRead::kNumber) result = numbers.readReal(design.tableK);
    if (result != TableRead::kNumber) return result;
    if (static_cast<double>(design.tableK) + kTolerance < static_cast<double>(design.kRequired)) {
      continue;
    }

    return readElements(numbers);
  }
  return TableRead::kEnd;
}

}  // namespace

void readFilterTable() {
  TableNumbers numbers;
  const bool opened = numbers.open(kTableFileName);
  if (!opened) std::fputs(kMissingMessage, stdout);
  std::fputs(kWaitingMessage, stdout);
  if (!opened) return;
  if (scanCandidates(numbers, kSearchKTolerance) == TableRead::kDamaged) {
    std::fputs(kDamagedMessage, stdout);
  }
}

TableSearchResult searchFilterTable(const char* path, double kTolerance) {
  TableNumbers numbers;
  if (!numbers.open(path)) return TableSearchResult::kMissing;
  switch (scanCandidates(numbers, kTolerance)) {
    case TableRead::kNumber:
      return TableSearchResult::kFound;
    case TableRead::kEnd:
      return TableSearchResult::kNoMatch;
    case TableRead::kDamaged:
      break;
  }
  return TableSearchResult::kDamaged;
}
