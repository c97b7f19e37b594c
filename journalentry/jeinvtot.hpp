// The invoice total and the VAT check of a row of an invoice registration.
//
// A registration is the run of consecutive rows with the same key: the class
// of the row's causal (character 6 of its entry) + columns 22-34 (document
// letter, number and date); a row whose causal class is "0" belongs to the
// registration before it. Amounts in the working currency (WVATOP non-zero:
// Euro 94-103 and 104-113; 0: Lire 47-56 and 59-67). Rows of earlier pages
// are read from the journal (file 1) at PAGEIX(page) + row - 1; neither
// routine writes it.
#pragma once

namespace vardo {

// In: JEW1 (9 amount, 11 VAT, others), FIRMX2, PAGEROW, JPAGE1, JPAGE2,
// PAGEIX, WFIELD (the edited text), WSKEY (kind digit), SE, AUX2, WAUXInt.
// Out: MSG "Tot.fattura" + the total (shown unless JEW1 is 11), SE as on
// entry or VDOEUR's status.
void JEINVTOT();
// In: JEW1 (10 rate, 11 VAT), the row, WFIELD, WSKEY, WK1, KEY, CODETAB
// (1-2 code, 3-6 rate in hundredths, 7 "E"/"e" exempt), MSG (an invoice
// total of JEINVTOT). Out: WAUXDbl the row's VAT, SE, CURPOS, MSG shown on a
// wrong VAT, WKEY the rate entry used, WK2 -1.
void JEVATCHK();

}  // namespace vardo
