// The field checks of the print parameter forms (group 8): the general check
// of one item of the print's parameter text (R8001), the option fields that
// fit an account range (OPTFIELDS), the switch between a date range and a
// range of months of the balance forms (R8002) and the stamp-duty field of
// the balance and inventory prints (R8006).
//
// The parameter text MS(7) is a list of items separated by ",": the item's
// current value, then its limits or its allowed values, and a marker "%" +
// a letter. Field k of a form is item k of the text. Every change to MS(7)
// and to a layout line keeps the text's length (BASIC's MID$ rule).
#pragma once

#include "programs/printmgr/mapline.hpp"

namespace vardo {

// R8001: checks the value MS(1) of field MI(52) against item MI(52) of the
// item table, which is built from MS(7) whenever MI(460) differs from the
// map MI(16) (MI(460) := MI(16)): at most 31 items, right-trimmed, the first
// six characters of a date item (letters "1234abe") turned to YYMMDD. An item
// past the 31st, and a range partner or previous item outside the table,
// count as missing.
//   letter "s"  the destination: a warning when the page length before "%q"
//               ("%r") is not 50, 66, 70 or 84 (unless MI(43) is 10)
//   letter "r"  the page length: 36-84 ending in a digit, else refused; a
//               warning outside 49 50 66 69 70 72 78 84; below 66 refused on
//               a map of class 37 (MI(140))
//   "1"-"6", "a", "b", "e"  dates (compared as DATEKEY, shown DD/MM/YY) and
//               accounts ("5", "6", compared as texts) within the limits of
//               their range pair (a missing lower limit is zeros, a missing
//               upper one nines) and, for the closing letters "346be", not
//               below the opening value; with PRTCODE 3501 a date still inside
//               the VAT periods of the limits is only a warning
//   others      option lists: L-character slots after the value; "_" slots
//               are empty, a lower-case slot is "not yet available"
// The message goes to the message line; MI(40) := SE unless MI(437) is set.
// An accepted value (MI(40) below 3) is written into MS(7) at MI(180) and, on
// class 32, OPTFIELDS runs. F9 asks for a repeat run (MI(479) := -1), or is
// Enter in a mass print (MI(480), MI(481)); Up on the destination is key 18.
void R8001(MapInts& MI, MapTexts& MS);

// OPTFIELDS, after an accepted field 3 or 4 (the account range at columns
// 31-35 and 40-44 of MS(7)): options 6 and 7 are skipped (position words
// negative) for a range of one account; otherwise option 6 is skipped for a
// range inside the customer and supplier letters of the firm (status
// positions 198-199 and 203-204, swapped when the customers come after the
// suppliers) and option 7 kept only for a range that touches them (no firm
// test in a mass print). With MI(141) 1, option 8 follows status position
// 237 "D" outside a mass print, and options 6-8 are shown as "[x]" at their
// column - 1: active ones white on black with their letter, skipped ones
// grey with "_" (6, 7) or "S" (8).
void OPTFIELDS(MapInts& MI, MapTexts& MS);

// R8002, the balance forms (fields 1-2 a date range, fields 3-6 a range of
// months): leaving the dates downwards blanks them (MS(7) 1-6, 16-21) and
// brings the months back from their kept copies (38-41 to 34-37, 52-55 to
// 48-51), going back up does the reverse with the dates kept at 7-12 and
// 22-27 (YYMMDD); the rows are repainted and MI(205) names the next field.
// Any other movement is checked by R8001. The rows and columns of fields 1,
// 2, 3 and 5 are taken from their position words once per program run.
void R8002(MapInts& MI, MapTexts& MS);

// R8006, the stamp-duty field of 2801, 2802 and 2901 (two digits, the lines
// per page on plain paper, or "B1"-"B3", a bound paper form): below "66" and
// other values refused without a message; a bound paper form refused with the
// map's message when the options exclude it; on 2901 the next field follows
// the choice. A refused value shows the old one again (in light red; "66"
// when the old one is no number); an accepted one goes to R8001, and a change
// between plain and bound paper goes on at field 17 (class 28) or 10 (29).
void R8006(MapInts& MI, MapTexts& MS);

}  // namespace vardo
