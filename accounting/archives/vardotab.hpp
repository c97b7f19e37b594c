// The suite's table file VARDOTAB (80-byte records) as the menu hands it to
// the programs: the causal entries in CAUSAL() and the VAT rate and
// exemption codes in CODETAB().
//
// Records read (column 1 "T"; other records are not tables):
//   column 9 a digit  causal record: 9-11 the causal number, 12-80 its entry
//   column 9 "A"      rate or exemption code: 10-11 the code, 12-13 the rate,
//                     76-77 a lump-sum code (blank = none)
// CAUSAL(n) = columns 12-80 of the causal record numbered n; elements of
// numbers without a record are empty; the array reaches the highest number.
// CODETAB(0) = the table year (two characters); CODETAB(k), one for each code
// record in file order: the code (2) + the rate in hundredths of a percent
// (4 digits, "2200") + "+" for a lump-sum code, "E" for an exemption code (a
// code beginning with a letter), else a blank + the record number as a
// packed 2-byte integer.
#pragma once
#include <string>
#include <vector>

namespace vardo {

struct SuiteTables {
  std::vector<std::string> causal;
  std::vector<std::string> codetab;
};

// `bytes` is the whole file; a trailing piece shorter than 80 is not a record.
SuiteTables tables_from_vardotab(const std::string& bytes, const std::string& year);

// Whether tables read from VARDOTAB can be computed with: at least one causal
// entry that is not blank and at least one rate or exemption code. An empty,
// zeroed or garbage file gives neither, and must never read as "no VAT".
bool tables_usable(const std::vector<std::string>& causal, const std::vector<std::string>& codetab);

// The name of the table file of a table year inside the suite folder:
// "VARDOTAB." + yy.
std::string vardotab_name(const std::string& year);

}  // namespace vardo
