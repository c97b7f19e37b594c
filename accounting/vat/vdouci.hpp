// VDOUCI: the history of the prior-year VAT credit up to a settlement date:
// the credit, every use of it (VDOCR's rows), and the periodic settlements
// of the year that drew on it, with the running balances and the checks for
// over-use; printed, or only the amount still available.
//
// VDOUCI(date, credit, lines, pagelen):
//   date     DDMMYY, the settlement date (its month and year are used)
//   credit   in: the credit the caller's settlement shows; out, when pagelen
//            is 0: the amount used and still available
//   lines    the caller's line counter, increased by the lines printed
//   pagelen  0 = do not print; otherwise the page length for the page break
//
// The table (128-column lines, columns 1-104 printed):
//   1-8 date DD/MM/YY, 10-57 description, 58-72 amount, 74-88 used and still
//   available ("Utilizzato --disponibile--"), 90-104 not yet used ("Non
//   ancora --utilizzato---"), 105-112 sort key YYYYMMDD, 113 line type ("0"
//   the credit, "1" a use in a settlement, "7" an offset of other taxes, "9" a
//   periodic settlement), 114-126 the amount as a sign + 12 digits.
// Amounts: "ZZZ.ZZZ.ZZ9,99-" for Euro firms, else "ZZ.ZZZ.ZZZ.ZZ9-".
//
// The settlement lines are the cells of VARDOFCN after a new computation
// (VDOIVA on FIRM(1) with the date's MMYY; when FIRM(1) 256-259 hold the
// period computed, its 256-295 take the results); a cell of the date's month
// still blank after a second computation gives "*VARDOFCN accesso inibito
// Err=-2" (SE -2) and no settlement lines. A use beyond the credit shows
// message 1307 when printing. Printing goes through WTKED141 (SE 101 first;
// each line trimmed and ended by CR LF; a WLINE of 2 to 10 blanks on entry is
// an indent for every line); it stops when the driver's status rises above
// 101. A failure of VDOCR ends the procedure with its SE, printing nothing.
//
// At the end channel 1 is the firm's journal again (FIRMDIR + "INCOG1" +
// YEAREXT), whatever the settlement left on it.
#pragma once
#include <string>

namespace vardo {

void VDOUCI(const std::string& date, double& credit, int& lines, int pagelen);

}  // namespace vardo
