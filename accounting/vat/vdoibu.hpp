// VDOIBU: the used-goods margin scheme. A dealer in used goods pays VAT on
// the margin between selling and buying price; three regimes work the margin
// out, each tied to a kind of VAT register:
//   analytic  register "R7": the margin of each article (a sale row with
//             accounts, followed by its linked cost rows without accounts)
//   flat-rate numeric registers 01-99: the register number is the margin's
//             percentage of the sales
//   global    register "R8": one margin per month from all sales and purchases;
//             a negative margin is carried into the next month
//
// A step machine without arguments: the caller puts an operation code into
// WVATOP, calls VDOIBU, and reads WVATOP, TOTL, TOTE, WAUX, SE and MSG.
//   0          reset: the tables, every flag, the month and the carries
//   -12..-1    month mm; a different month set before is closed first
//   1          quarterly settlement
//   2..8       combination digit (2 analytic, 3 flat-rate, 4 global, 5 analytic
//              + flat-rate, 6 analytic + global, 7 flat-rate + global, 8 all):
//              sets the regimes and starts afresh (the machine is active again)
//   9          rows come in WROW instead of JRREC
//   10         classify one row: WVATOP := its code
//   11         classify and count one row: WVATOP := its code
//   12..15     close the month and print the report of the analytic,
//              flat-rate, global regime or all three: WVATOP := minus the
//              lines printed; totals as for 19
//   18         close the month as 19 does; WVATOP := the combination digit of
//              the regimes with lines (0 none)
//   19         close the month: TOTL the sales of the three regimes, TOTE =
//              WAUX the VAT in their margins
//   90         amounts are Euro cents
// Row codes: 20 purchase and 30 sale in a margin-scheme register, 31 a linked
// row (causal position 15 a class digit); for the current month in a register
// of an active regime: 27 (R7) and 28 (R8) purchases without a "U" rate code,
// 33 an opening or cost row of class 0, 34 and 35 the cost and repair rows of
// an analytic article, 36 (flat-rate), 37 (analytic) and 38 (global) sales at a
// used-goods rate "U"k. A caller skips the ordinary VAT posting of every row
// with a code above 19.
//
// The used-goods classes come from the table file VARDOTAB in the suite
// folder (read once after a reset, up to the first table above "A"): a "T"
// record with "U" at column 10 and the class digit k at 11 gives class k the
// rate code of its columns 21-22.
//
// Every call starts with SE 0. Errors 210-214 leave their text in MSG and
// turn the machine inactive (rows classify as 0) until the next combination
// code. The reports go through the print driver WTKED141 on the report the
// caller started; each line ends with CR LF. A WLINE of 2 to 10 blanks at the
// first report call after a reset is put in front of every line.
//
// Program-lifetime state, reset at every program start.
#pragma once

namespace vardo {

void VDOIBU();

}  // namespace vardo
