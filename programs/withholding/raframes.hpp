// Frames D and L of the withholding-tax return (VARDO37, REPKIND 1-3).
//
// During the print pass (rapasses.hpp) every document becomes one frame
// record of 109 characters in the frame work file "RWC" + the firm number
// (work folder, channel 3, created empty at the first row):
//   1 "W"; 2 " " once a payment row was seen, "*" while none was (and after a
//   frame D sweep printed it), "$" the placeholder; 3-6 competence MMYY;
//   7-10 tax code; 11 way of payment "B", "C", "P"; 12-18 receipt number;
//   19-24 payment date DDMMYY; 25 payee kind ("0" person, "1" company);
//   26-30 account; 31-32 rate; 33-86 taxable, not subject, VAT, gross,
//   withholding, net; 87-95 excluded part; 96-104 withholding paid (each in
//   the 9 characters of STZ code 409); 105-109 the date key of the latest
//   invoice row, as far as it fits.
// After the pass RAFRAMES sorts the records and prints them: frame D, one
// line a payee and rate on the pre-printed form, in sweeps of one form page
// (the person and company lines of a page are counted; what does not fit
// waits for the next sweep); frame L, one line a payment with page totals.
// Totals are running totals: never cleared between pages.
#pragma once
#include <string>

#include "programs/withholding/rapayee.hpp"

namespace vardo {

// The heading lines of the frames (RAHEAD): the firm's name, address and town
// field, and its header text.
void frame_headings(const wht::NameParts& firm, const std::string& header);
// The page hook's part for frame D: CHR(18) before every heading line of the first page only.
void frame_page();
// The frame record's part of a row of the print pass, and of a document's end.
void frame_row(const std::string& row, int rec, char type);
void frame_docend();

// For the tests: the payee line and the form line of a group of frame D
// (key: kind + account + rate) at level 1, section 1 mapped; the totals of
// level 2 mapped as section 2 onto the 76 columns after the form line.
void FRAMEPAYEE(const std::string& key);
void frame_totals();
// A frame L amount: value / UNITDIV truncated, right-aligned in 7 with a
// point before the last three digits of a number of 4 to 6 digits.
std::string frame_l_amount(double value);

}  // namespace vardo
