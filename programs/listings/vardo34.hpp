// VARDO34, program 34: the chart of accounts ("P-CONTI"). Every account of
// the general archive, or of a range of codes, through the account key table:
// ledger group, type, code, name, address, town, fiscal code and VAT number;
// optionally under the ledger-group headings, with customers and suppliers in
// alphabetical order and with the personal data of the suppliers; the counts
// of general accounts, customers and suppliers at the end.
#pragma once
#include <string>

namespace vardo {

void VARDO34();

// The lookup of an account code in the key table: a code of digits among the
// accounts (key FIRMX * 200000 + its value), a code beginning with a letter
// among the ledger groups (key FIRMX * 200000 - 100000 + the value of its
// characters 2-5). SE 0 found, 99 not found, 98 an entry of kind "c" or
// above; WK12 the record number of the entry where the search stopped, which
// the result's `index` names.
struct ChartLookup {
  int index = 0;
  bool letter = false;
};
ChartLookup chart_lookup(const std::string& code);

}  // namespace vardo
