// The inventory rows grid (map 122): the two amount columns of a row and the
// grid's keys.
//
// A row of VARDOTNR (80 characters): 1-52 the descriptive fields of the map,
// 53 the currency the user typed ("L", "E", blank), 54-66 the amount in Lire
// (13 digits), 68-79 the amount in Euro cents (12 digits). TOTL and TOTE hold
// the totals of all rows while the grid is open; MS(111)/MS(112) the balance
// of the inventory accounts (invcheck.hpp). Both exits take the interpreter's
// control arrays (wtked63.hpp); the current row is MI(51) + MI(159).
#pragma once

#include <string>

#include "programs/printmgr/mapline.hpp"

namespace vardo {

// R8011, after fields 4 (Lire) and 5 (Euro) of a row are edited: a total past
// the balance is a warning ("-Superato il saldo del conto Rimanenze");
// otherwise the other currency is completed (converted, or the exact rest of
// the balance when the typed amount closes it, or cleared with a blank
// value), shown, and the row written back with its currency letter; TOTL and
// TOTE follow. Esc clears the field (or steps back over a blank one). F5 with
// totals off the balance marks the detail incomplete (MI(523) -2). MI(529)
// -1 when the Euro amount was typed alone, 0 for the Lire one.
void R8011(MapInts& MI, MapTexts& MS);

// R9007, after a field of the grid is stored: the grid's keys (Ctrl+Home and
// Ctrl+End pages, Home, End, Down appending a row, Ins, Del twice to delete
// a row, F5 back to the balance form, Esc leaving the whole form), then the
// walk of the rows against the accounts (PAREGGIO). A deleted row is removed
// by writing the other rows whole to a work copy that then takes the file's
// place; a copy that fails is removed and the rows stay as they were.
void R9007(MapInts& MI, MapTexts& MS);

// The display form that R4004 gives an amount of field 4 (Lire) or 5 (Euro
// cents) of a row: `value` its digits, `amount` its number. The field's own
// cells (MI(52), MI(46), MS(1), MS(3), MS(5), WAUX) are as they were.
std::string amount_shown(MapInts& MI, MapTexts& MS, int field, const std::string& value, double amount);

}  // namespace vardo
