// VDOIVI: the ventilation of retail takings. A retailer records its takings
// gross; their VAT is worked out from the year's purchases of goods for
// resale: the takings are split over the VAT rates in the proportions of the
// purchases at each rate, and the VAT contained in each share is taken out.
//
// A step machine without arguments: the caller puts an operation code into
// WVATOP, calls VDOIVI, and reads WVATOP, TOTL, TOTE, SE and MSG.
//   0             reset: the tables, every flag, the year, month and last-row month
//   -9999..-13    year yy := the last two digits of the code
//   -12..-1       month mm := the code's value (12: a December computation)
//   1..3          quarterly settlement (row months become the last month of their quarter)
//   7, 8          keep the registers separate (one table per register)
//   9             rows come in WROW instead of JRREC
//   11..18        n := code - 10 ventilation registers
//   19            take one journal row: WVATOP 0 not a ventilation row, 40
//                 (purchase) or 41 (takings) not counted, 50 or 51 counted
//   20..28        print the ventilation report of register table code - 20
//                 (20 = all registers): WVATOP := minus the lines printed
//   30..38        totals of register table code - 30: TOTL taxable, TOTE VAT;
//                 in a December computation the year's VAT at the year's
//                 proportions minus the VAT already settled
//   39            print the transfer list for the VAT in TOTE (WFIELD: 5
//                 characters the VAT account, 10 the VAT and sales accounts)
//   90            amounts are Euro cents
// Other codes do nothing. SE is 0 after every call, or the print status of
// the report codes (101 when all was printed), or an error 210-215 with its
// text in MSG; the tables stay as they are after an error.
//
// Inputs besides the rows: CAUSAL (VAT mode and direction of the causals),
// CODETAB (the rates, read at the first row) and the table VARDOIVI in the
// suite folder DATADIR, read at the first row of a reset cycle:
//   a line beginning "-" opens a section, column 14 "c" causals or "a" rates;
//   data lines: column 1 "A" purchases or "V" takings, 10-11 the year yy or
//   "**"; a section's lines are taken up to the first one of exactly the
//   computation's year;
//   causal lines: from column 14 groups of 8 characters "NNN-NNN " (causal
//   ranges; 500-599 count as 100-199), up to a group not beginning with a digit;
//   rate lines: from column 14, 22 fields of 3 characters; field i the
//   two-digit rate code that rate index i stands for (00: not ventilated).
// The report and the transfer list go through the print driver WTKED141 on
// the report the caller started; each line ends with CR LF. A WLINE of 2 to
// 10 blanks at the first report call of a reset cycle is put in front of
// every line.
//
// Program-lifetime state, reset at every program start.
#pragma once

namespace vardo {

void VDOIVI();

}  // namespace vardo
