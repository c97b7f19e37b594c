// The entry-flow exits of the print manager's forms: where the cursor starts
// and goes, which fields are skipped, which follow-on form opens, the hints of
// the message line, and the mass print that hides the period fields it does
// not use.
//
// Group 5 runs when the interpreter chooses the field, group 6 before the
// field is edited, group 7 after editing. Every exit takes the interpreter's
// control arrays (wtked63.hpp). A quiet run is a re-run from the viewer
// (MI(478)), a repeat run (MI(479)) or a mass step without form (MI(480)).
#pragma once

#include "programs/printmgr/mapline.hpp"

namespace vardo {

// R5001, the cursor's place, for every field:
//   a mass step without form goes to the last field; when the form has just
//   been shown (MI(54) 0): under the inventory rows grid (MI(459) 122) field
//   15 next; in a mass print (every map with MI(513), else every map but
//   2701) a text with "%1", "%2", "%a" or "%b" skips field 1 and writes
//   "Stampa di massa" over its row from "Dal"; with MI(482) a text with "%3",
//   "%4" or "%b" skips field 2 and shows "??/??/??" after "alla data"; the
//   cursor starts on the parameter with the highest placeholder digit.
//   Then: field 7 of a map 31xx outside a reprint goes on to 8 when column
//   75 is blank and the key was not Up; Up or Down on an even field on the
//   row of the field before goes to that field; a pending MI(204) is taken.
void R5001(MapInts& MI, MapTexts& MS);

// R5003: with MI(490) every field skipped; at map start fields 1-4 whose
// firm text MS(90 + k) does not begin with the firm code MS(90) skipped.
void R5003(MapInts& MI, MapTexts& MS);

// R5007: at map start the last field rows MI(445), MI(448) := 21; with
// MI(529), field 4 left with Enter or go on moves to field 5; the field
// editor's list mode goes on once on field 1 (command -12) and off once on
// a later field (command -7).
void R5007(MapInts& MI, MapTexts& MS);

// R5012, the telematic customer/supplier list form: at map start the fields
// 5-53 opened, 20-25 or 29 skipped by columns 33 and 38, the cursor on the
// first empty field of 8-29 (60 when none); the hints of fields 9, 30, 32,
// 33 and 60.
void R5012(MapInts& MI, MapTexts& MS);

// R6007 and R6008: the follow-on form MI(451) that the field opens, by map
// and field (nothing in quiet runs). R6007 on map 122 then runs the
// inventory totals display.
void R6007(MapInts& MI, MapTexts& MS);
void R6008(MapInts& MI, MapTexts& MS);

// The inventory totals display that R6007 runs on map 122: INVTOTALS
// (invtotals.hpp).
using InventoryTotals = void (*)(MapInts& MI, MapTexts& MS);
extern InventoryTotals inventory_totals;

// R6014: an enterable field gets field colour block 1 white on black from
// column 74, 3 wide.
void R6014(MapInts& MI, MapTexts& MS);

// R6015: the description of the payment-terms code in the field's columns
// of MS(7) on the message line.
void R6015(MapInts& MI, MapTexts& MS);

// R6021: archive message 1834.
void R6021(MapInts& MI, MapTexts& MS);

// R6902, hints and shading: in quiet runs the field is accepted unedited
// (KEY -4); the archive hints of maps 2102, 2801, 2901, 3001, 3101, 3102,
// 3201, 3202, 3502 and of the exit 7014; the shading of map 2501; the
// amount picture of maps 3101 and 3102. Unless MI(40) is -2 the hint is
// shown, or an old message cleared.
void R6902(MapInts& MI, MapTexts& MS);

// R7001: the value "A" with column 17 up to "C" becomes "M" there, shown at
// row 6, column 75; the field is refused.
void R7001(MapInts& MI, MapTexts& MS);

// R7008: a changed value keeps the cursor on the field and forgets the value
// before editing.
void R7008(MapInts& MI, MapTexts& MS);

}  // namespace vardo
