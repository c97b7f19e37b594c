// The row processing of the statutory books and the journal-book line.
#pragma once
#include <string>

namespace vardo::books {

// Processes the row in JRREC under the print loop's mode flags (register
// pass for the run in register layout, posting pass for a posting row, the
// register call for the row printed as a register line): month totals at a
// month change, the settlement at the
// end sentinel (a posting row of blank kind), the label and rate line, the
// settlement accumulation, the tests that keep a row off the book (period,
// rows already bound, resume position), and the printed line(s) through the
// page-break writer, recorded by VDOBOL on final runs. SE above 101: the
// print stopped.
void ROWPROC();

// The journal-book line in WLINE (129 columns; 7-23 set by ROWPROC).
void JRNLINE();

// WFIELD := the document identity of JRREC: firm code, date and causal
// (15-19), document and register fields (23-46) with the register blanked
// and each account blanked unless it is a customer's or a supplier's.
void DOCKEY();

// Removes the first "$" tag of a line from column `from`: the "$", with
// "N.A" and the blanks after it, or two digits (optionally after "NA")
// before a character below "0" and the blanks after them. The line keeps
// its length.
void remove_tag(std::string& line, long from);

}  // namespace vardo::books
