// VDOCR: how much of the prior-year VAT credit has been used up to a month,
// and the rows that use it.
//
// The credit is FIRM(1) 339-350 (the amount at 31 December of the year at
// 337-338), read with data kind 2 (STE), 0 when negative. A credit-use row is
// a journal row of kind "F", state below "D", whose causal has at position 17
//   "1"  a use in a VAT settlement, or
//   "7"  an offset of other taxes;
// its amount is columns 47-56 (94-103 for a Euro firm) after VDOEUR, with the
// sign reversed when causal position 7 is "1" for a use in a settlement or
// "2" for an offset. Its month is columns 17-18.
//
// The cache VARDOFCR + YEAREXT (firm folder; "." appended when the name has
// none; random, 80-byte records) lists the numbers of the credit-use rows of
// the journal on channel 1, forty 2-byte integers a record in journal order,
// ended by the first 0. An empty file is not built yet: it is built from the
// journal ("Calcolo utilizzo del Credito Iva..." on the message line unless
// SE is -2 on entry). A build that fails leaves the file empty; a listed row
// that is no longer a credit-use row makes the cache rebuild once, a second
// time gives SE 110. The journal-entry side deletes the file when rows change.
//
// VDOCR(m): m = month "MM" + an optional mode digit, which is removed:
//   none or 0  the credit left after the uses in settlements up to month MM
//   1          the amount used in settlements up to MM
//   2          the amount used to offset other taxes up to MM
// A month of value 0 ("" or "00") returns the credit and sets m to the list
// (the 2-byte numbers of every record, concatenated).
// On failure SE is the error (110, or the cache's open error) and
// "*Calcolo Credito residuo non riuscito Err=" + SE is shown for 2 seconds;
// the result then counts only what was read. A Euro firm whose credit was
// entered in Lire (362 not "E") gets 0 instead of a result of exactly 1.
#pragma once
#include <string>

namespace vardo {

double VDOCR(std::string& m);

// The class ('1' or '7') of a credit-use row, '\0' for any other row.
char credit_use_class(const std::string& row);
// The signed amount of a credit-use row of class `cls` (the row is completed
// by VDOEUR on a copy).
double credit_use_amount(const std::string& row, char cls);

}  // namespace vardo
