// The register line of the statutory books (register layout).
#pragma once

namespace vardo::books {

// The register line in WLINE (129 columns; 7-23 set by ROWPROC) for the row
// in JRREC: line number, document number and date, taxable, rate and VAT
// with the reversal marks, the label or the receipts/payments text, and the
// customer's or supplier's name, never before column 73. Adds the line's
// taxable and VAT into the month totals; WK5 is 0 on return.
void REGLINE();

}  // namespace vardo::books
