// The document-type label of a VAT row, and the rate-and-accounts default of
// its causal.
#pragma once

namespace vardo::books {

// WK6 not 0, label mode: DOCLABEL (41) from the causal text of the row in
// JRREC (causal number CAUSALNO), adjusted for "DETR" under INDETR, variation
// notes ("$" tags), reversals (causal above 599) and register "R9".
// WK6 0, marker mode: WKEY (13) := the causal's rate and accounts (47-59), an
// account asked for with "*" or "-" (or, by TDOCOLD, a blank row account of a
// causal flagged "8") taken from the causal whose number the description
// begins with; that number replaces CAUSALNO.
void VDOTDOC();

// Marker mode's rule for fiscal years ending in years "12" or lower: a causal
// flagged "8" on the side of a blank row account asks for the other causal's
// account. d and a are the debit and credit requests (0, 1, 2).
void TDOCOLD(int& d, int& a);

}  // namespace vardo::books
