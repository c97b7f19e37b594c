// The document-type label of a VAT row, and the rate-and-accounts default of
// its causal.
#pragma once
#include <string>

namespace vardo::books {

// WK6 not 0, label mode: DOCLABEL (41) from the causal text of the row in
// JRREC (causal number CAUSALNO), adjusted for "DETR" under INDETR, variation
// notes ("$" tags), reversals (causal above 599) and register "R9".
// WK6 0, marker mode: WKEY (13) := the causal's rate and accounts (47-59), an
// account asked for with "*" or "-" (or, by TDOCOLD, a blank row account of a
// causal flagged "8") taken from the causal whose number the description
// begins with; that number replaces CAUSALNO.
void VDOTDOC();

// The label of the VAT register summaries (program 35), the same routine in
// its shorter form: the causal text 20-49 of `row` (causal number at 19-21)
// in 31 characters; a "$NA" or "$N.A" tag followed by a two-digit year below
// "50" and not before the invoice year (33-34) reads "NOTA VARIAZIONE " + the
// year and sets `variation`; another such tag turns a label beginning "FATT."
// into "N.ACCR." + the rest; causals from 600 on read "STORNO " + the label.
// In the EU registers (register R9 and above) the import words become EU
// purchase words, and `shows` (the label goes into the line's note, causal
// position 3 above "0") is set for a label naming an import or a sale.
struct RegisterLabel {
  std::string text;        // 31 characters
  bool variation = false;  // a variation note of the year in the tag
  bool shows = false;      // causal position 3 above "0", or made so
};
RegisterLabel register_label(const std::string& row);

// Marker mode's rule for fiscal years ending in years "12" or lower: a causal
// flagged "8" on the side of a blank row account asks for the other causal's
// account. d and a are the debit and credit requests (0, 1, 2).
void TDOCOLD(int& d, int& a);

}  // namespace vardo::books
