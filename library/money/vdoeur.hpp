// VDOEUR: completes a journal row so that it holds both its Lire and its Euro
// amounts.
//
// Rows of kind "F" (column 2 not "D") and "H" are handled, any other row is
// left as it is. Fields (columns):
//   kind "F": Lire 47-56, Lire VAT 59-67, Euro 94-103, Euro VAT 104-113
//   kind "H": Lire 38-48, Lire second 50-60, Euro 94-103, Euro second 104-113
//   column 128: "L" completed from the Lire side, "E" from the Euro side,
//   blank when the row held both or neither.
// From Lire: the Euro amount is EURO of the amount and the Euro second amount
// EURO of the total less the Euro amount, so that the two add up to the
// converted total (an "H" row takes TOTL and TOTE for zero amounts). From
// Euro: each Lire amount is LIRA of its own Euro amount.
// A row whose converted amount would not fit its field is left unconverted.
//
// The first call of a program checks the rate with VDOVEL; when it is
// missing, this and every later call of the program change nothing.
#pragma once
#include <string>

namespace vardo {

void VDOEUR(std::string& row);

}  // namespace vardo
