// VDORIGA and VDORIGADES: the standard 80-column line of a journal row.
//
// Line (WLINE):
//   1-2   row number in its page (row 13-14)
//   3     "b" the row held Lire and Euro amounts, "e" only Euro, blank otherwise
//   4-8   date DD/MM (row 15-18), 10-13 causal (row 19-22), 14-18 document
//         number without leading zeros, 20-27 document date DD/MM/YY,
//   29-30 register, 32-36 debit account, 38-42 credit account
//   to 53 the amount: Lire digits ending at 53; Euro whole part ending at 50,
//         "," at 51, cents at 52-53; thousands separated by "." (WK1 -1 = none)
//   WVATCOL 0 or more: 55-56 rate, the VAT ending at 66 (Euro: ",cc" at
//         64-66), 68-80 the first 13 characters of the description;
//   WVATCOL negative: 55-80 the long description (VDORIGADES)
// A row of kind "H" is a line of 79 "-"; a blanked row ("D" or "t" in column
// 2) shows its row number only.
//
// Inputs: WROW (the row; completed in both currencies by VDOEUR, and a "0"
// day of the date and of the document date becomes a blank), WVATOP (0 Lire
// amounts, else Euro), WVATCOL, WAUX (non-zero: no separators), CAUSAL.
// Outputs: WLINE, WK1 (-1 when the separators were left out), SE 0.
#pragma once
#include <string>

namespace vardo {

void VDORIGA();

// The 26-character description of the row in WROW: a description shorter than
// 23 characters of a row whose state is below "N" is completed in front with
// the causal's text (CAUSAL from position 20, capitalised, cut before a
// CHR(255)), the blanks squeezed by STA.
std::string VDORIGADES();

}  // namespace vardo
