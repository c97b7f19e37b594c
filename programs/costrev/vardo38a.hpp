// VARDO38A: the record access of the cash-basis work table of professionals
// and the index of small invoice numbers into it.
//
// Work-table record (channel 3, record length 126):
//   1-4 invoice key (single: document year x 100000 + number), 5 side ("1"
//   costs, "2" revenues), 6-53 16 payment links of 3 bytes (2-byte first
//   detail record, 1-byte count; 0 free), 54-56 zero bytes, 57 state (" "
//   not paid, "*" paid, "+" conflict), 58-62 counterpart account, 63-70 sum
//   of the payments (double), 71-126 up to four groups of 14: code (3),
//   second part (3), amount (double).
//
// VARDO38T(record, n)
//   n < 0   opens `record` (the file name) on channel 3, emptied
//   n = 0   writes the current record back and closes channel 3
//   n > 0   makes record n current (writing the previous one back); a record
//           never written reads as blanks; a non-empty `record` is copied
//           over it from column 1 first; `record` returns it without
//           trailing blanks, its groups padded to whole 14-character groups
//
// VARDO38S(fiscalyy, side, docyy, recno, last, number)
//   the record of a small invoice number of the fiscal year or the year
//   before: a free entry takes last + 1 (returned in recno, the caller
//   creates it); a used one returns its record in recno and last. Other
//   years and numbers above their slot's limit change nothing.
#pragma once
#include <string>

namespace vardo::costrev {

constexpr int kWorkChannel = 3;
constexpr int kWorkRecord = 126;

void VARDO38T(std::string& record, int& n);
void VARDO38S(int& fiscalyy, int& side, int& docyy, int& recno, int& last, double& number);

}  // namespace vardo::costrev
