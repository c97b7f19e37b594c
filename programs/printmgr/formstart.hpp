// The form-start exits of the print manager's entry maps (group 0): the run's
// shared state handed to the interpreter's cells, the inventory rows as data
// file 6, the arrows of the layout and the status row.
//
// Every exit takes the interpreter's control arrays (wtked63.hpp).
#pragma once

#include "programs/printmgr/mapline.hpp"

namespace vardo {

// R0001, on the map's first row: the cells of the run.
//   MI(35), MI(36)  message line row 1, column 33
//   MI(255)         monochrome: -1 for display letter "M" (CA position 33),
//                   else WTKED653's answer
//   MI(477) 0; MI(478) a re-run from the viewer (PRTCODE below -20000);
//   MI(479) a repeat run (KEY 9, no mass print, print code 2101-3999);
//   MI(480) a mass step without form (PRTCODE above 20000); MI(481) a mass
//   print runs (MASSCNT above 0); MI(482) and CA position 6 above "7";
//   MI(513) CA position 6 above "6"; MI(490) 0; MI(530) the year of CA
//   positions 28-29
//   MS(90)          firm code (FIRM(1) positions 1-6), "000000" without a firm
//   MS(91)-MS(94)   name, address, town, province of the firm heading in WSKEY
//   MS(95)-MS(100)  empty; MS(101) the heading's fiscal code
//   MS(102)         the fiscal year as two DDMMYY dates
//   MS(104)-MS(108) VAT period kind and period, customer and supplier
//                   letters, status positions 230 and 241 ("V" without a firm code)
//   MS(109), MS(110) the short print name and the print name P4
// Then a PRTCODE below -10000 becomes |PRTCODE| MOD 10000.
void R0001(MapInts& MI, MapTexts& MS);

// R0007: data file 6 is the firm's inventory rows (opened on a channel of
// their own when they are not open yet, invrows.hpp), read and written
// whole into MS(66); MI(6) 80; F1 and F2 (scan codes 59, 60) page too.
void R0007(MapInts& MI, MapTexts& MS);

// R0010, while the rows are read (phase 2): bytes 164 and 165 in the first
// 80 columns of the row MS(6) become the arrows 24 and 25.
void R0010(MapInts& MI, MapTexts& MS);

// R0016, outside phase 2 (MI(19) := 5): row 25 shows the first 80 columns of
// MS(6) in reversed colours, the key numbers (column 1, two characters at
// 8, 16 ... 64, three at 72) in the field colours MI(98)/MI(99); in
// monochrome the field foreground is 7.
void R0016(MapInts& MI, MapTexts& MS);

// R0019: MI(158) := the records of data file 6 (its length / 80, rounded).
void R0019(MapInts& MI, MapTexts& MS);

}  // namespace vardo
