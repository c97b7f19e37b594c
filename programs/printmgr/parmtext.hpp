// The parameter-text exits of the print manager's entry maps (group 3): the
// print's parameter text loaded from CA into MS(7), the record of every
// parameter form, with the defaults of each map, and the small exits that
// complete single fields of it.
//
// Every exit takes the interpreter's control arrays (wtked63.hpp). Every
// change to the text is made by BASIC's MID$ rule: never past its end, and
// the text never grows.
#pragma once

#include "programs/printmgr/mapline.hpp"

namespace vardo {

// R3001 (MI(19) := 1), once per map number (kept in MI(526)):
//   MS(80) := "$" + the map number in four digits; MI(461)/MI(462) := the
//   position and length of that record's text in CA (up to the next "$",
//   less a final ","); MS(7) := the text prepared in MS(87) (then emptied),
//   else in a re-run PAGEROW(28) (then emptied), else the text of CA; then
//   the defaults of the map and the conversion of old records.
//   When CA holds no record of the map, MI(461) and MI(462) are 0 and MS(7)
//   is empty: nothing is loaded, so nothing is written back.
void R3001(MapInts& MI, MapTexts& MS);

// R3002: R3001, then positions 1-6 and 16-21 of MS(7) blank.
void R3002(MapInts& MI, MapTexts& MS);

// R3015 (MI(19) := 3): MS(5) := the value MS(1) without trailing blanks over
// a row of "_" of the display width MI(173), every "/" shown as ",".
void R3015(MapInts& MI, MapTexts& MS);

// R3017 (MI(19) := 1): outside a re-run, the field's character MI(180) of
// MS(7) := "N".
void R3017(MapInts& MI, MapTexts& MS);

// R3026 (MI(19) := 1): position 100 of MS(7) := "S".
void R3026(MapInts& MI, MapTexts& MS);

// R3030 (MI(19) := 1): on field 1, MS(7) := MS(87) and positions 537-544
// blank when they are "00000000".
void R3030(MapInts& MI, MapTexts& MS);

}  // namespace vardo
