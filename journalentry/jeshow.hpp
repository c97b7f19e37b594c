// Row display and page upkeep of the journal-entry page.
//
// JESHOWROW paints one journal row (WROW) on screen row FLDROW with its coded
// description tags in colour and finds malformed tags; JETOTROW keeps the
// running-totals row after the last used row; JESTATUS paints the firm's
// name, regime and currency on the message line; JEBALMSG words the
// unbalanced-journal warning; JEPAGESTEP moves the page index; JEPAGETRIM
// empties deleted and totals rows at the end of the last page and shortens
// the journal when they are its last records.
//
// Description tags (only with the VAT column, WVATCOL 0 or more), in line
// columns from the zone start (68, or 72 after a causal reference of a firm
// of a simplified or professional regime):
//   I tag  "I" + digit or "X", then a digit (after "X" also "A"-"X"), a
//          fourth digit only in "I100", "IX10", "IX11", "IX19", "IX21"-"IX25"
//   D tag  "D" + two digits, at the zone start or after the I tag (at most 5
//          columns from its start)
//   Y, Z   the first "Y" + digit / "Z" + digit 1-9 in columns 68-80, magenta
// An "O" in place of a zero, another four-character I tag, an I tag in a
// zone at 72 or after a leading D tag are coding errors: blinking, and
// "*Errore di codifica in descrizione".
#pragma once

namespace vardo {

// In: WROW, FLDROW, WK7 (keep the row number's colour), WK8, WVATCOL, WBG,
// WVATOP, WAUXInt, REGIME. Formats WROW into WLINE always; paints only when
// WK7 or WK8 is non-zero. Out: WLINE, MSG (a coding error), WBG 0.
void JESHOWROW();
// In: JEW3 (the page row that holds the running totals), JEW2, TOTL, TOTE,
// WK6, KEY.
void JETOTROW();
// In: JEW1, KEY, MSGROW, MSGCOL, MSGLEN, SE. Out: SHOWN 110, MSGLEN,
// SAVECALL (the firm name's length).
void JESTATUS();
// Out: P4 and MSG when SQCHK is not 0.
void JEBALMSG();
// In: FLDAUX (signed page step), JPAGE1-3. Out: FLDAUX the new page, WK4 -1
// when it moved.
void JEPAGESTEP();
// In/out: PAGEROW, JEW3, JEW2, FIRMX2, JEW1, HDRREC; writes file 1.
void JEPAGETRIM();

}  // namespace vardo
