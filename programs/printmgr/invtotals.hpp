// The inventory rows grid (map 122) under the rows: the target totals, the
// running totals and their differences, and the warnings about rows left
// incomplete.
#pragma once

#include "programs/printmgr/mapline.hpp"

namespace vardo {

// INVTOTALS, the totals display that R6007 runs before each field of map 122
// is edited: the first time the notice of archive message 1434 (and 1529
// with the accounts to balance when there are several, waiting for a key);
// until the amounts were first edited (MI(527)) the walk of all rows and the
// balance of the inventory accounts on row 24; every time the current row,
// TOTL and TOTE on row 22 and what is still missing on row 23; MS(2), the
// editor's recall value, the previous row's value of the field; then the
// walk up to the current row, its message shown.
void INVTOTALS(MapInts& MI, MapTexts& MS);

// R7027, after a field of the grid is edited (nothing on Esc, or Left or
// Backspace at the start): "-Dato mancante" for a field left empty while the
// row holds the data that needs it, "-Manca l'Unità di Misura" for a quantity
// without its unit, "-Manca la Quantità" for an amount without a quantity;
// MI(40) := the message line's status (0 when there is no warning).
void R7027(MapInts& MI, MapTexts& MS);

}  // namespace vardo
