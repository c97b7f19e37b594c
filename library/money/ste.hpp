// STE: an amount text of a kind of firm data, in the current firm's currency
// of account (Euro cents for a Euro firm, whole Lire for a Lire firm).
//
// The currency letters come from element 1 of FIRM: position 365 is the firm's
// currency of account ("E" Euro, else Lire); 361, 362 and 366 those of data
// kinds 1, 2 and any other kind. A blank data letter in a Euro firm counts as
// "E". Amounts in the other currency are converted with EURO or LIRA.
#pragma once
#include <string>

namespace vardo {

double STE(const std::string& amount, int kind);

}  // namespace vardo
