// VDOFAT: the invoice-number tables of a firm and year.
//
// An invoice number may be registered only once per register and year, and
// the rows that carry it (the VAT row, the customer or supplier rows, rows of
// the other journal) must agree in account and date. VDOFAT keeps, per firm
// and year, index files that map each number to the journal rows that carry
// it, loads them from the journals when needed, records and removes rows, and
// answers questions about a number.
//
// Files, in the firm folder with the year's extension (FIRMDIR and YEAREXT
// for the installation's year, CA positions 28-29; the "P" folder with "." +
// yy for another year):
//   VARDOF + d + k   binary index of table d ("1" sales, "2" purchases),
//                    bucket k (the ten-thousands digit of the number):
//                    18-byte slots, number n at byte (n - 10000 k) * 18 + 1;
//                    a slot holds six entries of a 2-byte row number
//                    (negative: a row of the other journal; -32768: the
//                    number reserved, no row) and a 1-byte run count
//   VARDOFRE         marker: present = the indexes must be rebuilt
//   VARDOFAT         random 128: the rows found for one number, 114-123 the
//                    first 10 characters of their journal's folder, 124-125
//                    the start of its extension (blank for none), 126-127 the
//                    row number (2 bytes)
//   VARDOFVW         the same rows as formatted lines for the viewer
// The table year's journal is the one of its folder (channel 1 for the
// installation's year); the other journal, whose rows are recorded with
// negative numbers, is "INCOG1." + the previous year in the "P" folder, else
// the "E" folder's journal.
//
// Rows that enter table d with number n (columns 24-28): kind "F", state not
// "D", column 24 "0" or above; VAT mode (causal position 6) "1" or "2" for
// d = 1, "4" for d = 2, document year (33-34) = the table year. While a table
// is loaded, a row of another VAT mode whose debit or credit account begins
// with a customer letter (FIRM positions 198-199) counts for d = 1, with a
// supplier letter (203-204) for d = 2; in the first pass a later document
// year counts as the table year. Customer and supplier rows never take an
// empty first entry: it stays for the VAT row.
//
// VDOFAT(mode, key); the units digit of mode is the table d:
//   0, ""            deletes the invoice-number files of the firm (both
//                    folder kinds); the other caches stay
//   0, yy            loads tables 1 and 2 of that year
//   1, 2             reserves the number (an empty first entry gets -32768)
//   11, 12           removes the reservation (the slot is rebuilt)
//   -1, -2           mode = the row number of the slot's first entry (0 none)
//   -11, -12         the highest number: mode = its first entry's row number,
//                    key = yy + the number (5 digits), or yy + "0" when its
//                    first entry is empty
//   -21, -22         key = the first entry's row with its journal's folder at
//                    114-123 and extension at 124-126; mode = its row number
//   -31, -32         writes the rows of the number into VARDOFAT; mode = their count
//   -41, -42         the same, checks them and shows them in the viewer (the
//                    lines of VDORIGA, "*" at 9 for rows of the other journal)
//                    under the verdict or the count on the message line;
//                    mode = the verdict (0 agree, 1 accounts, 2 dates, 3 both)
//   -51, -52         conflict check of the row being entered at the position:
//                    mode = the row number of a VAT row standing elsewhere
//                    (key = that row), 0 when the rows follow each other and
//                    the position lies within or beside them (key = "");
//                    "-Fattura già registrata altrove in questa pagina" in
//                    MSG when all the rows lie on the position's page
//   -61, -62         checks the date and account given against the rows:
//                    mode = the verdict, key = the first row that differs
//                    (column 2 "x" when the slot holds only one row in its
//                    first entry, "y" when only one in its second), or ""
//   mode + 100       (keeping the sign) as mode; the index file is closed
//   n, a row         (key of more than 18 characters) the row is classified
//                    by its own document year: n > 0 records row n, n < 0
//                    removes row |n|, 0 reserves the number
// Keys: yy (2; blank = CA 28-29) + number (5); with -41, -42, -51 and -52 a
// position vvpprr may follow, with -61 and -62 the date (6, leading blanks
// dropped) and the account (5).
// A table is loaded when VARDOFRE exists, when the table is missing, and when
// another table than the last one is asked for ("Caricamento tabella numeri
// fattura..." on the message line meanwhile).
//
// Failures (SE): 801 journal, 802 index file, 805 VARDOFAT, 806 VARDOFVW with
// "*Controllo fatture impossibile Err=" + code + status for 10 seconds; a
// journal with more rows than 2-byte row numbers address (32,767) is refused
// with "*Controllo fatture impossibile" and 99; the other year's journal
// missing: "*Esercizio " + ext + " inesistente" (0 for a missing folder,
// else 99) or "... non disponibile Err=" + status and "*Controllo fatture " +
// ext + " inibito" (99). A slot whose six entries are all taken shows archive
// message 1431 once per call. An empty journal on channel 1 makes the call do
// nothing. JRREC is as it was on return.
#pragma once
#include <string>

namespace vardo {

void VDOFAT(int& mode, std::string& key);

}  // namespace vardo
