// VDOFFR: the supplier-invoice table of the current firm and year.
//
// Rows whose description carries an "FT" reference (WTKEDFFR) are kept in
// FIRMDIR + "VARDOFFR" + YEAREXT, 30-byte records on channel 5, sorted by
// their first 25 characters:
//   1-5   supplier account ("00000" when the row has none)
//   6-7   year of the document date
//   8-19  the reference after "FT" (or "FT."), left-aligned
//   20-25 journal position of the row (volume, page, row)
//   26    "f" a supplier invoice (causal class "4"), "m" another registration
//   27-28 CHR(48 + month), CHR(48 + day) of the document date
//   29-30 packed journal record number (32767 - r from 32768 on)
// The last record is the closing record, 25 "Z" and blanks. A table in an
// older layout (a blank, "f" or "m" at column 24 of record 1) is rebuilt.
//
// Checking a row: every entry of the same supplier, year and reference makes
// the check list; entries at adjacent journal positions form one
// registration. A payment needs an invoice registration; an invoice must
// not be registered twice (codes 90-95, shown on the message line; the same
// code reported twice in a row lets the row pass).
#pragma once
#include <string>

namespace vardo {

// record: the row's journal record number (its entry is updated after an
// accepted check), 0 to check only, -1 to remove the row's entry; set to 0
// when the row has no reference. row: the journal row with its new
// description. SE on return 0, a code 90-95 or a file error number. JRREC is
// restored; the table is closed.
void VDOFFR(int& record, std::string& row);

}  // namespace vardo
