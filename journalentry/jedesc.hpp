// The description field of a journal row (row columns 68-93): the share of a
// rectification or payment read back from it, and the private-customer tag.
//
// Descriptions of rectifications and payments begin with the referenced
// causal ("5" or "6", two digits, a blank); columns 72-80 and 82-90 hold the
// share not charged to costs or revenues, Lire in one area and Euro (with ","
// at the area's seventh column) in the other. Customer invoices to private
// persons carry "IXX " in front of the description.
#pragma once

namespace vardo {

// Edits the description of WROW (WLINE its causal entry, WSKEY the kind
// digit, FLDROW the screen row, WVATCOL 0 or above: the 13-character form at
// column 68, else 26 characters at 55). Rectifications go to JERECTIFY,
// withholding payments to JEWHTPAID. An accepted edit is checked against the
// supplier-invoice table (VDOFFR: a refusal edits again) and the
// deductibility tags ("I50", "I" + two digits) against the causal.
// Out: WFIELD the description to store (26 characters), CHGFLAG, WK1 (-1 a
// rectification or an earlier year's document), WK2 (-1 the latter), KEY.
void JEDESC();

// The payment data of a withholding tax: channel at 68 ("B", "C", "P"), ABI
// code, form or collector number (MUTAB08) at 69-73, "-" at 74, date DDMMYY
// at 75-80 and, in the 26-character form, a text at 82-93. WPATH holds the
// previous payment text offered to the recall key. Out: WFIELD (68-93).
void JEWHTPAID();

// The referenced causal at 68-70 (checked against the row's causal), the
// share not charged to costs or revenues at 72-80 (WK2: a document of an
// earlier year) and an additional text. Out: WFIELD (68-93).
void JERECTIFY();

// Removes the entry of WROW from the supplier-invoice table.
void JEFFRDEL();

// The share of the description in WROW: WAUX (WAUXDbl) the Lire share, WOUT
// the working currency's share right-aligned over "_________" (LIB WVATOP
// not 0: Euro), WK5 -1 when a share was found (WK4, WK6 scratch: the Lire and
// the Euro area valid). A share given in one currency only is converted.
void JEQUOTA();

// The private-customer tag of a customer invoice (WLINE character 6 "1",
// WROW column 57 not "E"): from the customer's account record in
// PAGEROW(27), "IXX " is put in front of WROW's description or taken away.
// In the 13-character form (WVATCOL 0 or above) columns 81-93 of WROW go to
// the page row too.
void JEPRIVINV();

}  // namespace vardo
