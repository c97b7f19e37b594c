// The code-check exits of the print manager's entry forms (group 7, run after
// a field was edited; a result MI(40) above 2 edits the field again): fiscal
// codes and VAT numbers, payment-terms codes, the start date of an EU-format
// balance and e-mail addresses.
//
// Every exit takes the interpreter's control arrays (wtked63.hpp). R7006's
// values before editing start afresh at every run of the interpreter.
#pragma once

#include "programs/printmgr/mapline.hpp"

namespace vardo {

// R7006: a 1-character field takes only "L" or "E" (kept in MS(89)); a field
// of character class 9 is checked and laid out as a fiscal code or VAT number
// (WTKED634): an error shows "- Partita IVA non valida" (11) or "- Codice
// fiscale non valido" (12) with the cursor on it; on the form's last field a
// VAT number is wanted and its error refuses ("*", 99). Down on field 6 goes
// to field 8; Esc after a changed display shows the old value and stays.
void R7006(MapInts& MI, MapTexts& MS);

// R7020: a payment-terms code different from MS(9) shows its description (or
// "*Codice scadenza/pagamento non valido"), becomes MS(9) and is refused once;
// the value is always stored.
void R7020(MapInts& MI, MapTexts& MS);

// R7021: a start date (last 6 characters of the value) after the lower bound
// (MS(7) 7-12, year first) looks for the previous year's general archive:
// archive message 778 when it is there, else a warning that the field's
// second Enter confirms.
void R7021(MapInts& MI, MapTexts& MS);

// R7030: an e-mail address stored trimmed and in lower case (ASCII letters),
// shown over the field's picture; it needs one "@", not in first place.
void R7030(MapInts& MI, MapTexts& MS);

}  // namespace vardo
