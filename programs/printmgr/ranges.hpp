// The selection-range exits of the print manager's entry forms (group 7, run
// after a field was edited; a result MI(40) above 2 edits the field again):
// account lists, the account range of the balance forms, causal-code and
// register-code ranges and the chapter/page range of a document.
//
// Every exit takes the interpreter's control arrays (wtked63.hpp). A refusal
// leaves MI(40) 99 (or the code of the message shown); a message left for
// the message line (an archive message number in MSG) comes with MI(40) -1.
// Values written into MS(7) and the layout lines keep their lengths.
#pragma once

#include "programs/printmgr/mapline.hpp"

namespace vardo {

// R7019: a list of group (3 digits) and account (5 digits) codes, single or
// as ranges "a-b", separated by ","; every "," is kept as "/" in MS(1). A code
// missing from the chart, one named twice (as a code, inside a range of its
// length, or as another range's end) or, on map 2601, an automatic customer
// or supplier group or account refuses the list with its message and the
// cursor at the code (MI(30) := MI(22) + position - 1); so does any other
// fault ("*Errore di impostazione"). Nothing for a blank value, F5 or Esc.
void R7019(MapInts& MI, MapTexts& MS);

// R7011, the balance forms: the account range (fields 3 and 4, the other end
// in MS(7) 31-35 / 39-43), the range kind (column 79, field 10), field 12
// after the kind, the currency form (field 7, column 62) and field 9 (column 74).
void R7011(MapInts& MI, MapTexts& MS);

// R7016: the causal range (fields 3 and 4, MS(7) 31-33 / 35-37, mode letter
// 49), the register-code range (fields 5 and 6, 39-40 / 42-43) and the whole
// range on field 8. A refusal shows the old value again with the refusal tone.
void R7016(MapInts& MI, MapTexts& MS);

// R7026: the register range X01-X99 (fields 7 and 8, MS(7) 55-57 / 59-61; X
// is "E" above regime 2, else "G"); an invalid code resets the range.
void R7026(MapInts& MI, MapTexts& MS);

// R7018: a chapter ("CAP." + 1-2 digits, optionally "." + 1-2) or page
// ("PAG." + 1-3 digits) range on fields 1 and 2, brought to that form.
void R7018(MapInts& MI, MapTexts& MS);

}  // namespace vardo
