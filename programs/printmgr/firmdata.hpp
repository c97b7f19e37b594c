// The date and amount exits of the print manager's entry forms (groups 3 and
// 4): the notes files a print may ask for, the year and month of a period,
// the debit and credit totals in Lire or Euro, the currency letter and the
// display of amounts.
//
// Every exit takes the interpreter's control arrays (wtked63.hpp); a field's
// value lies in the parameter text MS(7) from column MI(180) for MI(181)
// characters, and every change to MS(7) keeps its length. The once-per-run
// steps (R3023's first currency letter, R4004's opening position) start afresh
// at every run of the interpreter.
#pragma once

#include "programs/printmgr/mapline.hpp"

namespace vardo {

// R3007 (MI(19) := 1): a field "1" (the print asks for the notes) becomes "2"
// when the firm's notes file is missing (FIRMDIR + name + YEAREXT, "." for the
// current year): map 2901 VARDOTNI (whatever the value), 2801 VARDOTNB, 2802
// VARDOTNR on field 15 and VARDOTNL on field 16.
void R3007(MapInts& MI, MapTexts& MS);

// R3020 (R3001 first): field 1 the year of CA (positions 28-29, "20" in front
// below 50); a firm with a fiscal year keeps the next year when the field holds
// it, any other firm's field becomes display only (MI(174) := 0). Any other
// field the month: blank becomes "01"; outside a mass print the month of the
// firm's VAT period (FIRM(1) 256-257) in that year, capped at the journal date
// (104-109) and, for a quarterly firm (252 above "0"), moved to its quarter's end.
void R3020(MapInts& MI, MapTexts& MS);

// R3023 (MI(19) := 3): WAUX := the debit total (FIRM(1) 52-63) on field 6,
// else the credit total (64-75), shown (MS(5)) in the currency of MS(7)
// position 104, converted from the firm's own (361, blank = Lire); the first
// time in a run the letter is the firm's, or "E" for a calendar-year text
// ("0101" first) of the years 02-50; such a text zeroes the totals of a firm
// whose kind (251) is not 2, 3, 6 or 7. The letter goes back to position 104.
void R3023(MapInts& MI, MapTexts& MS);

// R3028 (MI(19) := 1), when no next field is pending (MI(204) 0): for a
// journal year (FIRM(1) 22-23) of 02-49 the field becomes "E" unless it is
// "A"; otherwise "L".
void R3028(MapInts& MI, MapTexts& MS);

// R4004 (MI(19) := 0, 3 on fields 3-5): field 3 reduced to digits and one ","
// (STO), stored when its display differs; fields 4 and 5 the amount WAUX
// (taken from the value in phase 4) in Lire or in Euro cents under their
// pictures, blank when empty, stored when changed. Once per run, with records
// on channel 6 (MI(158)), the form opens on the page of 15 rows that holds the
// last record.
void R4004(MapInts& MI, MapTexts& MS);

}  // namespace vardo
