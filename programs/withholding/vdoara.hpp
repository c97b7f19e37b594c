// VDOARA: a withholding tax code checked against the suite's tax-code table
// VARDOARA, with the rate data and description in force at a date.
//
// VARDOARA (DATADIR + "VARDOARA", text lines of up to 64 characters): lines
// beginning with "*" or a digit are entries, all others comments.
//   1-4    tax code, or "*" in column 1 for every code
//   6-13   date (YYYYMMDD) from which 6-26 apply
//   15-16, 18-19   rate: whole percent and hundredths
//   21-23, 24-26   first and second factor (digit + two decimals; the second may be blank)
//   28-64  description
// Up to 20 entries, loaded at the first call of the run and kept.
//
// In: WFIELD = the code (up to 4 characters), optionally + " " + YYYYMMDD (13
// characters); without the date the system date counts; an empty code is
// "****". Out: WFIELD = code, the rate data in force (6-26: the last matching
// entry in force), the description (28-64: the last matching entry with one),
// trailing blanks removed; SE 0, or after its message and a 2-second wait:
//   310 "*Errore di lettura VARDOARA" + open status   the table cannot be opened
//   311 "*Ampiezza tabella VARDOARA insufficiente"    more than 20 entries
//   312 "*Cod.tributo " + code + " non valido"        no matching entry with a description
#pragma once

namespace vardo {

void VDOARA();

}  // namespace vardo
